#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"

// A recorded run of device commands (the command stream's encoding, ending with the end-of-list
// command) that the render worker replays as a nested stream. Each call in flight holds a
// reference, so the list outlives every replay even when its owner lets go at once.
class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // Allocated under label 23 "GfxDevice", 16-byte aligned; Release gives it back there.
    static ThreadedDisplayList* Create(const void* recordedBytes, size_t size);

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetSize() const { return m_Data.size(); }

private:
    ThreadedDisplayList(const void* recordedBytes, size_t size);
    void DeleteSelf() override;

    dynamic_array<uint8_t> m_Data;
};
