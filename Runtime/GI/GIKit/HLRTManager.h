#pragma once
#include "Kits/GIKit/UpdateManager.h"

// The engine's GI update manager: the kit's manager, whose system factory makes the engine's
// systems. Made and freed through the kit's allocator.
class HLRTManager : public gikit::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const gikit::UpdateManagerProperties& properties);
    void Release() override;
    ~HLRTManager() override;
    void Update() override;

protected:
    gikit::CpuSystem* CreateSystem(const gikit::SystemData& data) override;
};

HLRTManager* CreateHLRTManager(const gikit::UpdateManagerProperties& properties);

// The property record the run-time manager makes its update manager with: its texture allocator
// and thread group, RGBM output in byte order 1 on a worker thread of the kit's own, no limiter.
gikit::UpdateManagerProperties MakeHLRTManagerProperties(gikit::IGpuTextureAllocator* textureAllocator,
                                                         gikit::IThreadGroup* threadGroup);
