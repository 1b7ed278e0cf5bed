#pragma once
#include <cstdint>

#include "Runtime/Loading/PreloadManagerOperation.h"

// Unloads the serialized files nothing uses on the loading thread, then the unused assets on the
// main thread. It does not run in parallel: loads queued after it wait until it has integrated.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(uint8_t mode) : m_Mode(mode) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool AllowParallelExecution() override { return false; }

    uint8_t GetMode() const { return m_Mode; }

private:
    uint8_t m_Mode;
};

// Queued on the preload manager; the caller owns the returned reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(uint8_t mode);
