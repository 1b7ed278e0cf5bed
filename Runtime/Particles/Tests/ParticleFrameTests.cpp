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

namespace
{
// The particles of every system after each frame.
struct SystemSnapshot
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> agePercent;
    float t;
    bool operator==(const SystemSnapshot&) const = default;
};
typedef std::vector<std::vector<SystemSnapshot>> WorldRecord;

class ParticleFrameEndToEnd : public ParticleFrame
{
protected:
    // Three systems: world space with a moving emitter, local space with the same motion, and
    // one that waits half a second; 120 frames of 5 to 100 ms.
    WorldRecord Run()
    {
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < 3; ++k)
        {
            GameObject& object = MakeGameObject();
            ParticleSystem& system = AddSystem(object);
            object.Activate();
            MakePlain(system, 60.0f + 20.0f * float(k), 900u + uint32_t(k));
            ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
            rs.moveWithTransform = k != 0;
            system.GetInitialModule().gravityModifier = 0.0f;
            system.GetInitialModule().startLifetime.scalar = 0.7f;
            system.GetInitialModule().startLifetime.RebuildPolynomial();
            system.GetShapeModule().enabled = true;
            system.GetShapeModule().Seed(rs);
            if (k == 2)
            {
                rs.startDelay.scalar = 0.5f;
                rs.startDelay.RebuildPolynomial();
            }
            system.Play(true);
            systems.push_back(&system);
        }
        WorldRecord record;
        for (int frame = 0; frame < 120; ++frame)
        {
            for (int k = 0; k < 2; ++k)
                TransformOf(*systems[size_t(k)]->GetGameObjectPtr())
                    .SetPosition(Vector3f(std::sin(0.1f * float(frame)), 0.0f, 0.05f * float(frame)));
            Frame(0.005f + 0.095f * float((frame * 7) % 11) / 10.0f);
            std::vector<SystemSnapshot> frameRecord;
            for (ParticleSystem* system : systems)
            {
                const ParticleSystemParticles& ps = system->GetParticles();
                frameRecord.push_back(SystemSnapshot{
                    std::vector<Vector3f>(ps.position.begin(), ps.position.end()),
                    std::vector<Vector3f>(ps.velocity.begin(), ps.velocity.end()),
                    std::vector<float>(ps.agePercent.begin(), ps.agePercent.end()), system->GetState().t});
            }
            record.push_back(frameRecord);
        }
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* gameObject = FindInstanceIDInMap(*it))
                DestroyObjectWithChecks(gameObject, true);
        m_GameObjects.clear();
        return record;
    }
};
} // namespace

TEST_F(ParticleFrameEndToEnd, JobsGiveTheParticlesOfASerialRun)
{
    ASSERT_FALSE(JobSystemExists());
    const WorldRecord serial = Run();
    CreateJobSystem();
    ASSERT_GT(GetWorkerThreadCount(), 0);
    const WorldRecord jobs = Run();
    DestroyJobSystem();

    ASSERT_EQ(serial.size(), jobs.size());
    for (size_t frame = 0; frame < serial.size(); ++frame)
        for (size_t k = 0; k < 3; ++k)
        {
            ASSERT_EQ(serial[frame][k], jobs[frame][k]) << "frame " << frame << ", system " << k;
        }
    // The world did something: the delayed system waited, then all three emitted.
    EXPECT_EQ(serial[3][2].position.size(), 0u);
    EXPECT_GT(serial[3][1].position.size(), 0u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_GT(serial.back()[k].position.size(), 10u) << k;
    // The world-space particles trail behind the moving emitter; the local ones stay with it.
    EXPECT_NE(serial.back()[0].position, serial.back()[1].position);
}
