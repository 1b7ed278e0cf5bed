#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/ParticleJobOrder.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobSystem.h"

using particle_tests::MakePlain;
using particle_tests::ParticleFrameWorld;

namespace
{
class ParticleFrame : public ParticleFrameWorld
{
protected:
    ParticleSystem& MakePlayingSystem(float rate = 0.0f)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, rate);
        system.Play(true);
        return system;
    }
    static ParticleSystemManager& Manager() { return *GetParticleSystemManagerPtr(); }
};

void NoJob(void*, uint32_t) {}
} // namespace

TEST_F(ParticleFrame, TheFrameEntriesAreInstalled)
{
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_EQ(loop.ParticleSystemUpdate, &ParticleSystem::BeginUpdateAll);
    EXPECT_EQ(loop.ParticleSystemEndUpdate, &ParticleSystem::EndUpdateAll);

    // The scene-load entry steps and finishes in one go.
    ParticleSystem& system = MakePlayingSystem(100.0f);
    Tick(0.05f);
    GetGlobalCallbacks().sceneLoadIntegrated.Invoke();
    EXPECT_FALSE(Manager().jobsInFlight);
    EXPECT_GT(system.GetParticles().GetParticleCount(), 0u);
    EXPECT_NEAR(system.GetState().t, Delta(), 1e-6f);
}

TEST_F(ParticleFrame, AFrameWithoutTimeSchedulesAndFinishesNothing)
{
    ParticleSystem& system = MakePlayingSystem(100.0f);
    Frame(0.05f);
    const float t = system.GetState().t;
    const size_t count = system.GetParticles().GetParticleCount();
    ASSERT_GT(count, 0u);

    // The emitter moves, but a frame of 0 s neither prepares nor steps.
    TransformOf(*system.GetGameObjectPtr()).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Frame(0.0f);
    ASSERT_EQ(Delta(), 0.0f);
    EXPECT_FALSE(Manager().jobsInFlight);
    EXPECT_EQ(system.GetState().t, t);
    EXPECT_EQ(system.GetParticles().GetParticleCount(), count);
    EXPECT_EQ(system.GetState().localToWorld.GetPosition(), Vector3f::zero);

    // Jobs scheduled by a frame that then lost its time are waited for, but finished later.
    Tick(0.05f);
    ParticleSystem::BeginUpdateAll();
    Tick(0.0f);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(Manager().jobsInFlight);
    Tick(0.05f);
    ParticleSystem::SyncJobs();
    EXPECT_FALSE(Manager().jobsInFlight);
}

TEST_F(ParticleFrame, JobListsUpToSixtyFourAreSortedLargestFirst)
{
    for (const int count : {10, 64, 65, 70})
    {
        SCOPED_TRACE(count);
        std::vector<ParticleSystem*> systems;
        std::vector<JobListEntry> jobs;
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& system = AddSystem(MakeGameObject());
            system.GetInitialModule().maxNumParticles = 1000;
            system.GetParticles().Resize(size_t((i * 37) % 101));
            systems.push_back(&system);
            jobs.push_back(JobListEntry{&NoJob, &system});
        }
        SortParticleJobsLargestFirst(jobs.data(), count);
        const auto countOf = [](const JobListEntry& job) {
            return static_cast<ParticleSystem*>(job.userData)->GetParticles().GetParticleCount();
        };
        if (count <= kMaxSortedParticleJobs)
        {
            for (int i = 1; i < count; ++i)
                EXPECT_GE(countOf(jobs[i - 1]), countOf(jobs[i])) << i;
        }
        else
        {
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(jobs[i].userData, systems[i]) << i;
        }
    }
}

TEST_F(ParticleFrame, ASystemWithoutItsGameObjectLeavesAndItsSuccessorIsStillPrepared)
{
    ParticleSystem& first = MakePlayingSystem();
    ParticleSystem& second = MakePlayingSystem();
    ParticleSystem& last = MakePlayingSystem();
    Frame(0.02f);

    // The first system loses its game object between frames: the last takes its slot.
    GameObject& firstObject = *first.GetGameObjectPtr();
    firstObject.RemoveComponentAtIndex(firstObject.GetComponentIndex(&first));
    ASSERT_EQ(first.GetGameObjectPtr(), nullptr);
    TransformOf(*last.GetGameObjectPtr()).SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    Frame(0.02f);
    ASSERT_EQ(Manager().systems.size(), 2u);
    EXPECT_EQ(Manager().systems[0], &last);
    EXPECT_EQ(Manager().systems[1], &second);
    EXPECT_EQ(first.GetManagerIndex(), -1);
    EXPECT_EQ(last.GetState().localToWorld.GetPosition(), Vector3f(0.0f, 2.0f, 0.0f));
    DestroyObjectWithChecks(&first, true);
}

TEST_F(ParticleFrame, WorldCollisionAtQualityTwoGetsRaysEveryFifthFrame)
{
    ParticleSystem& system = MakePlayingSystem(500.0f);
    CollisionModule& collision = system.GetCollisionModule();
    collision.enabled = true;
    collision.type = 1;
    collision.quality = 2;
    std::vector<int> framesWithRays;
    for (int frame = 1; frame <= 15; ++frame)
    {
        Tick(0.02f);
        ParticleSystem::BeginUpdateAll();
        // The collision group has run by now.
        EXPECT_NEAR(system.GetState().t, 0.02f * float(frame), 1e-4f);
        if (system.raycastBudget > 0)
        {
            framesWithRays.push_back(frame);
            // The quality level's budget, as the system has more particles than that.
            EXPECT_EQ(system.raycastBudget, QualitySetting().particleRaycastBudget);
            EXPECT_EQ(system.GetState().raycastBudget, system.raycastBudget);
        }
        ParticleSystem::EndUpdateAll();
    }
    EXPECT_EQ(framesWithRays, (std::vector<int>{5, 10, 15}));
}

TEST_F(ParticleFrame, TheRaycastBudgetIsSharedInListOrder)
{
    // Budget 4 over three systems of 1, 5 and 5 particles: shares of 1 each, then the rest in order.
    std::vector<ParticleSystem*> systems;
    for (const size_t count : {1u, 5u, 5u})
    {
        ParticleSystem& system = MakePlayingSystem();
        system.GetParticles().Resize(count);
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        collision.type = 1;
        collision.quality = 1;
        systems.push_back(&system);
    }
    ParticleSystem::DistributeRaycastBudget();
    EXPECT_EQ(systems[0]->raycastBudget, 1);
    EXPECT_EQ(systems[1]->raycastBudget, 2);
    EXPECT_EQ(systems[2]->raycastBudget, 1);

    // Quality 0 casts one ray per particle, outside the budget, which the other two then share.
    systems[2]->GetCollisionModule().quality = 0;
    ParticleSystem::DistributeRaycastBudget();
    EXPECT_EQ(systems[0]->raycastBudget, 1);
    EXPECT_EQ(systems[1]->raycastBudget, 3);
    EXPECT_EQ(systems[2]->raycastBudget, 5);
}
