#pragma once
#include "Kits/GIKit/UpdateManager.h"

class GIKitRuntimeManager;

// The engine's GI update manager: the kit's manager, whose system factory makes the engine's
// atlased systems for the run-time manager that owns it. Made and freed through the kit's allocator.
class HLRTManager : public gikit::MultithreadCpuUpdateManager
{
public:
    HLRTManager(const gikit::UpdateManagerProperties& properties, GIKitRuntimeManager* owner);
    void Release() override;
    ~HLRTManager() override;
    void Update() override;

protected:
    gikit::CpuSystem* CreateSystem(const gikit::SystemData& data) override;

private:
    GIKitRuntimeManager* m_Owner;
};

// Without an owner (an update manager of its own) the systems keep their output in the kit's memory.
HLRTManager* CreateHLRTManager(const gikit::UpdateManagerProperties& properties, GIKitRuntimeManager* owner = nullptr);

// The property record the run-time manager makes its update manager with: its texture allocator
// and thread group, RGBM output in byte order 1 on a worker thread of the kit's own, no limiter.
gikit::UpdateManagerProperties MakeHLRTManagerProperties(gikit::IGpuTextureAllocator* textureAllocator,
                                                         gikit::IThreadGroup* threadGroup);
