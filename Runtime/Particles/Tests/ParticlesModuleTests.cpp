#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using particle_tests::ParticleWorld;

namespace
{
void StageFiller() {}

// Records the fences it is asked to wait for.
class FenceRecordingDevice : public RecordingGfxDevice
{
public:
    void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }
    std::vector<uint32_t> waited;
};
} // namespace

TEST(ParticlesModule, PublishedFromStartUpToShutDown)
{
    // The particles put their registration into the preparation list at static initialisation.
    EXPECT_TRUE(GetEngineModuleCallbacks().preparation.IsRegistered(&RegisterParticlesModuleCallbacks));

    IParticleSystem* const before = GetParticlesModule();
    SetParticlesModule(nullptr);
    EngineModuleCallbacks callbacks;
    RegisterParticlesModuleCallbacks(callbacks);
    EXPECT_EQ(callbacks.stage.count, 1u);
    EXPECT_EQ(GetParticlesModule(), nullptr) << "registration creates nothing";

    callbacks.initialize.Invoke();
    IParticleSystem* const module = GetParticlesModule();
    EXPECT_NE(dynamic_cast<ParticlesModule*>(module), nullptr);
    callbacks.initialize.Invoke();
    EXPECT_EQ(GetParticlesModule(), module) << "one module however often start-up runs";
    callbacks.stage.Invoke();

    callbacks.shutdown.Invoke();
    EXPECT_EQ(GetParticlesModule(), nullptr);
    SetParticlesModule(before);
}

TEST(ParticlesModule, AFullListRefusesTheSixtyFifthEntryWithALoggedError)
{
    EngineModuleCallbacks callbacks;
    for (int k = 0; k < kMaxCallback; ++k)
        callbacks.stage.Register(&StageFiller);
    LogCapture log;
    RegisterParticlesModuleCallbacks(callbacks);
    EXPECT_EQ(log.Count("Callback registration failed. Increase kMaxCallback."), 1);
    EXPECT_EQ(callbacks.stage.count, unsigned(kMaxCallback));
    // The other lists still take theirs.
    EXPECT_TRUE(callbacks.initialize.IsRegistered(&CreateParticlesModule));
    EXPECT_TRUE(callbacks.shutdown.IsRegistered(&DestroyParticlesModule));
}

TEST_F(ParticleWorld, SyncWaitsForTheRenderersFenceOnceAndDeactivationSyncs)
{
    FenceRecordingDevice device;
    SetGfxDevice(&device);
    ParticlesModule module;

    module.SyncJobs();
    EXPECT_TRUE(device.waited.empty()) << "no fence, no wait";
    ParticleSystem::SetRenderFence(7);
    module.SyncJobs();
    module.SyncJobs();
    EXPECT_EQ(device.waited, std::vector<uint32_t>{7});

    GameObject& gameObject = MakeGameObject();
    ParticleSystem& system = AddSystem(gameObject);
    gameObject.Activate();
    system.Play(true);
    ParticleSystem::SetRenderFence(9);
    gameObject.Deactivate(0);
    EXPECT_EQ(device.waited, (std::vector<uint32_t>{7, 9}));
    EXPECT_FALSE(system.IsPlaying());
    SetGfxDevice(nullptr);
}
