#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsKitRaycast.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Threads/JobSystem.h"

using namespace physics_tests;

namespace
{
const Vector3f kAlongX(1.0f, 0.0f, 0.0f);
const uint32_t kEveryLayer = 0xFFFFFFFFu;

class PhysicsQueryTest : public PhysicsWorld
{
protected:
    // An active unit box at the position on the layer.
    BoxCollider& BoxAt(const char* name, const Vector3f& position, uint32_t layer = 0, bool trigger = false)
    {
        GameObject& gameObject = MakeGameObject(name, nullptr, layer);
        TransformOf(gameObject).SetPosition(position);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        box.SetIsTrigger(trigger);
        gameObject.Activate();
        return box;
    }
    static const IRaycast& Service() { return *GetPhysicsKitRaycast(); }
};

// Three job-system workers, so that two jobs can cast at once.
class PhysicsQueryConcurrency : public PhysicsQueryTest
{
protected:
    void SetUp() override
    {
        CreateJobSystem();
        PhysicsQueryTest::SetUp();
    }
    void TearDown() override
    {
        PhysicsQueryTest::TearDown();
        DestroyJobSystem();
    }
    ScopedProcessorCount m_Processors{4};
};

// Two jobs that wait for each other (a while at most) before they cast, each on its own thread.
struct CastingJobs
{
    const Collider* expected = nullptr;
    std::atomic<int> started{0};
    std::atomic<int> found{0};
    std::thread::id threads[2];

    static void Run(void* data, uint32_t)
    {
        CastingJobs& jobs = *static_cast<CastingJobs*>(data);
        const int index = jobs.started.fetch_add(1);
        jobs.threads[index] = std::this_thread::get_id();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (jobs.started.load() < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i)
        {
            RaycastHit hit;
            if (Service().Raycast(Ray(Vector3f::zero, kAlongX), 100.0f, kEveryLayer, 0, hit) &&
                hit.collider == jobs.expected)
                jobs.found.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static const IRaycast& Service() { return *GetPhysicsKitRaycast(); }
};
} // namespace

TEST_F(PhysicsQueryTest, TheServiceIsInstalledWithTheKit)
{
    ASSERT_NE(GetPhysicsKitRaycast(), nullptr);
    EXPECT_NE(dynamic_cast<const PhysicsKitRaycast*>(GetPhysicsKitRaycast()), nullptr);
}

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestBoxButNotOneItStartsIn)
{
    BoxCollider& inside = BoxAt("Inside", Vector3f::zero);
    BoxCollider& near = BoxAt("Near", Vector3f(3.0f, 0.0f, 0.0f));
    BoxAt("Far", Vector3f(6.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(PhysicsQuery::Raycast(Vector3f::zero, kAlongX, 100.0f, hit, kEveryLayer, 0));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
    EXPECT_TRUE(PhysicsQuery::RaycastTest(Vector3f::zero, kAlongX, 100.0f, kEveryLayer, 0));
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Vector3f::zero, kAlongX, 2.0f, kEveryLayer, 0));
    for (const RaycastHit& all : m_Manager->RaycastAll(Vector3f::zero, kAlongX, 100.0f, kEveryLayer, 0))
        EXPECT_NE(all.collider, &inside);
    EXPECT_EQ(Service().GetHitGameObject(hit), &near.GetGameObject());
}

TEST_F(PhysicsQueryTest, TriggersFollowTheInteractionAndTheSetting)
{
    BoxCollider& trigger = BoxAt("Trigger", Vector3f(2.0f, 0.0f, 0.0f), 0, true);
    BoxCollider& solid = BoxAt("Solid", Vector3f(5.0f, 0.0f, 0.0f));
    m_Manager->SetQueriesHitTriggers(false);
    struct Case
    {
        int interaction;
        const Collider* expected;
    };
    const Case cases[] = {{0, &solid}, {1, &solid}, {2, &trigger}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interaction);
        RaycastHit hit;
        ASSERT_TRUE(PhysicsQuery::Raycast(Vector3f(-5.0f, 0, 0), kAlongX, 100.0f, hit, kEveryLayer, c.interaction));
        EXPECT_EQ(hit.collider, c.expected);
    }
    m_Manager->SetQueriesHitTriggers(true);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsQuery::Raycast(Vector3f(-5.0f, 0, 0), kAlongX, 100.0f, hit, kEveryLayer, 0));
    EXPECT_EQ(hit.collider, &trigger);
}

TEST_F(PhysicsQueryTest, LayersAndBodiesThatDetectNoCollisionsAreFiltered)
{
    BoxCollider& top = BoxAt("Top", Vector3f(3.0f, 0.0f, 0.0f), 31);
    RaycastHit hit;
    EXPECT_TRUE(PhysicsQuery::Raycast(Vector3f::zero, kAlongX, 100.0f, hit, 0x80000000u, 0));
    EXPECT_EQ(hit.collider, &top);
    EXPECT_FALSE(PhysicsQuery::Raycast(Vector3f::zero, kAlongX, 100.0f, hit, 0x7FFFFFFFu, 0));

    GameObject& gameObject = MakeGameObject("Ghost");
    TransformOf(gameObject).SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    Add<BoxCollider>(gameObject);
    Rigidbody& body = Add<Rigidbody>(gameObject);
    gameObject.Activate();
    const Vector3f alongZ(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(PhysicsQuery::RaycastTest(Vector3f::zero, alongZ, 100.0f, kEveryLayer, 0));
    body.SetDetectCollisions(false);
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Vector3f::zero, alongZ, 100.0f, kEveryLayer, 0));
}

TEST_F(PhysicsQueryTest, RaycastAllKeepsTheKitsOrder)
{
    // Made far to near: the kit visits them in that order and nothing sorts them.
    std::vector<const Collider*> made = {&BoxAt("C", Vector3f(9.0f, 0, 0)), &BoxAt("A", Vector3f(3.0f, 0, 0)),
                                         &BoxAt("B", Vector3f(6.0f, 0, 0))};
    const dynamic_array<RaycastHit>& hits = m_Manager->RaycastAll(Vector3f::zero, kAlongX, 100.0f, kEveryLayer, 0);
    std::vector<const Collider*> found;
    for (const RaycastHit& hit : hits)
        found.push_back(hit.collider);
    EXPECT_EQ(found, made);
    dynamic_array<RaycastHit> serviceHits(kMemTempAlloc);
    Service().RaycastAll(Ray(Vector3f::zero, kAlongX), 100.0f, kEveryLayer, 0, serviceHits);
    EXPECT_EQ(serviceHits.size(), 3u);
}

TEST_F(PhysicsQueryTest, BatchedRaycastKeepsTheNearestHitOfEachSegment)
{
    BoxCollider& near = BoxAt("Near", Vector3f(3.0f, 0.0f, 0.0f));
    BoxAt("Far", Vector3f(6.0f, 0.0f, 0.0f));
    dynamic_array<RaycastSegment> segments(kMemTempAlloc);
    segments.push_back(RaycastSegment{0, Vector3f::zero, Vector3f(10.0f, 0, 0), 0});
    segments.push_back(RaycastSegment{0, Vector3f(3.0f, 5.0f, 0), Vector3f(3.0f, 5.0f, 0), 0}); // zero length
    segments.push_back(RaycastSegment{0, Vector3f(0, 5.0f, 0), Vector3f(10.0f, 5.0f, 0), 0});   // a miss
    segments.push_back(RaycastSegment{0, Vector3f(10.0f, 0, 0), Vector3f::zero, 0});
    dynamic_array<BatchedRaycastHit> hits(kMemTempAlloc);
    EXPECT_EQ(Service().BatchedRaycast(segments, hits, kEveryLayer, false, 16, 0, false), 2);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].segmentIndex, 0);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-3f);
    EXPECT_EQ(hits[0].colliderInstanceID, near.GetInstanceID());
    EXPECT_EQ(hits[0].bodyInstanceID, near.GetInstanceID());
    EXPECT_EQ(hits[1].segmentIndex, 3);
    EXPECT_NEAR(hits[1].point.x, 6.5f, 1e-3f);
    hits.clear();
    EXPECT_EQ(Service().BatchedRaycast(segments, hits, kEveryLayer, false, 0, 0, false), 0);
    EXPECT_TRUE(hits.empty());
}

// Lens flares (and later particles) cast from worker jobs at once while no step runs.
TEST_F(PhysicsQueryConcurrency, TwoWorkerJobsRaycastTheSceneTogether)
{
    ASSERT_EQ(GetWorkerThreadCount(), 3);
    CastingJobs jobs;
    jobs.expected = &BoxAt("Near", Vector3f(3.0f, 0.0f, 0.0f));
    JobGroupHandle first, second;
    EnqueueJob(first, &CastingJobs::Run, &jobs);
    EnqueueJob(second, &CastingJobs::Run, &jobs);
    // The main thread runs no job itself: both run on workers.
    while (!IsJobGroupDone(first) || !IsJobGroupDone(second))
        std::this_thread::yield();
    WaitForJobGroup(first);
    WaitForJobGroup(second);
    EXPECT_EQ(jobs.found.load(), 400);
    EXPECT_NE(jobs.threads[0], jobs.threads[1]);
    EXPECT_NE(jobs.threads[0], std::this_thread::get_id());
    EXPECT_NE(jobs.threads[1], std::this_thread::get_id());
    EXPECT_EQ(PhysicsQuery::GetQueriesInFlight(), 0);
}
