#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Threads/JobSystem.h"

using particle_tests::MakePlain;
using particle_tests::ParticleFrameWorld;

namespace
{
constexpr int kSharedSubEmitterFrames = 200;

class SubEmitterConcurrency : public ParticleFrameWorld
{
protected:
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        ParticleFrameWorld::TearDown();
        DestroyJobSystem();
    }

    ParticleSystem& MakeSystem(float rate, uint32_t seed, float lifetime)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, rate, seed);
        InitialModule& initial = system.GetInitialModule();
        initial.maxNumParticles = 100000;
        initial.startLifetime.scalar = lifetime;
        initial.startLifetime.RebuildPolynomial();
        return system;
    }

    // Two parents whose short-lived particles die into one sub-emitter with a random burst; the
    // sub-emitter's count after every frame.
    std::vector<size_t> RunSharedSubEmitter()
    {
        ParticleSystem& sub = MakeSystem(0.0f, 99, 1.0f);
        EmissionModule& burst = sub.GetEmissionModule();
        burst.m_BurstCount = 1;
        burst.time[0] = 0.0f;
        burst.cnt[0] = 1;
        burst.cntmax[0] = 6;
        ParticleSystem* parents[] = {&MakeSystem(200.0f, 7, 0.05f), &MakeSystem(150.0f, 8, 0.08f)};
        for (ParticleSystem* parent : parents)
        {
            SubModule& module = parent->GetSubModule();
            module.enabled = true;
            module.subEmitterDeath = PPtr<ParticleSystem>(&sub);
            parent->Play(true);
        }
        std::vector<size_t> counts;
        for (int frame = 0; frame < kSharedSubEmitterFrames; ++frame)
        {
            Frame(0.02f);
            counts.push_back(sub.GetParticles().GetParticleCount());
        }
        ParticleWorld::TearDown();
        return counts;
    }
};
} // namespace

// The parents step on workers beside the sub-emitter's own job; each draws from its own copy of
// the sub-emitter's generator, so the result is the serial one.
TEST_F(SubEmitterConcurrency, TwoParentsSharingASubEmitterEmitAsInASerialRun)
{
    const std::vector<size_t> serial = RunSharedSubEmitter();
    ASSERT_GT(serial.back(), 0u);
    CreateJobSystem();
    m_Time->ResetClocks(true);
    m_Time->Update();
    const std::vector<size_t> threaded = RunSharedSubEmitter();
    EXPECT_EQ(threaded, serial);
}
