#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Particles/Tests/AnalyticCollisionScene.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

using particle_tests::AddParticle;
using particle_tests::AnalyticCollisionScene;

namespace
{
constexpr float kCollisionDt = 0.1f;

void SetCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = CurveModeScalar;
    curve.scalar = value;
    curve.RebuildPolynomial();
}

// One system in its game object's space, colliding with the analytic world below y = 0 (collider
// 7 on body 9) through the 3D service.
class ParticleCollision : public particle_tests::PlainSystemWorld
{
protected:
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        m_Scene.AddPlane(Vector3f(0.0f, 1.0f, 0.0f), 0.0f, 7, 9);
        CollisionModule& collision = Collision();
        collision.enabled = true;
        collision.type = 1;
        collision.Seed(m_System->GetReadOnlyState());
        m_System->ComputeEmitterSpace();
    }

    CollisionModule& Collision() { return m_System->GetCollisionModule(); }
    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }

    void SetResponse(float bounce, float dampen, float lifetimeLoss, float minKillSpeed)
    {
        SetCurve(Collision().bounce, bounce);
        SetCurve(Collision().dampen, dampen);
        SetCurve(Collision().lifetimeLoss, lifetimeLoss);
        Collision().minKillSpeed = minKillSpeed;
    }

    // A particle that has just moved by velocity over one step to position.
    size_t Add(const Vector3f& position, const Vector3f& velocity)
    {
        const size_t i = AddParticle(*m_System, position, velocity, 10.0f);
        Particles().size[i] = 0.0f;
        Particles().agePercent[i] = 1.0f;
        return i;
    }

    ParticleCollisionCounters Step(int32_t budget = 1000)
    {
        m_System->GetState().raycastBudget = budget;
        return Collision().Update(*m_System, m_System->GetReadOnlyState(), m_System->GetState(), Particles(), 0,
                                  kCollisionDt);
    }

    AnalyticCollisionScene m_Scene;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST_F(ParticleCollision, ResponseTable)
{
    struct Case
    {
        const char* name;
        float bounce, dampen, minKillSpeed;
        Vector3f velocity;
        bool alive;
        Vector3f velocityAfter, positionAfter;
    };
    // Each particle crossed y = 0 halfway through its step, at x = -v.x * dt / 2.
    const Case cases[] = {
        {"bounce 1 reverses the vertical component", 1, 0, 0, Vector3f(1, -1, 0), true, Vector3f(1, 1, 0),
         Vector3f(0, 0.05f, 0)},
        {"bounce 0 slides", 0, 0, 0, Vector3f(1, -1, 0), true, Vector3f(1, 0, 0), Vector3f(0, 0, 0)},
        {"dampen 1 stops at the hit point", 1, 1, 0, Vector3f(1, -1, 0), true, Vector3f(0, 0, 0),
         Vector3f(-0.05f, 0, 0)},
        {"minKillSpeed 1 kills at 0.9", 1, 0, 1, Vector3f(0, -0.9f, 0), false, Vector3f(), Vector3f()},
        {"minKillSpeed 0 never kills", 1, 1, 0, Vector3f(0, -0.9f, 0), true, Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Particles().Resize(0);
        SetResponse(c.bounce, c.dampen, 0.0f, c.minKillSpeed);
        const Vector3f position = Vector3f(0.0f, c.velocity.y * kCollisionDt * 0.5f, 0.0f);
        Add(position, c.velocity);
        const ParticleCollisionCounters counters = Step();
        EXPECT_EQ(counters.raysCast, 1) << c.name;
        ASSERT_EQ(Particles().GetParticleCount(), c.alive ? 1u : 0u) << c.name;
        if (!c.alive)
            continue;
        ExpectNear(Particles().velocity[0], c.velocityAfter, c.name);
        ExpectNear(Particles().position[0], c.positionAfter, c.name);
    }
}

TEST_F(ParticleCollision, LifetimeLossKillsOnTheSecondHit)
{
    SetResponse(1.0f, 0.0f, 0.5f, 0.0f);
    Add(Vector3f(0, -0.05f, 0), Vector3f(0, -1, 0));
    Step();
    ASSERT_EQ(Particles().GetParticleCount(), 1u);
    EXPECT_FLOAT_EQ(Particles().agePercent[0], 51.0f);
    Particles().position[0] = Vector3f(0, -0.05f, 0);
    Particles().velocity[0] = Vector3f(0, -1, 0);
    Step();
    EXPECT_EQ(Particles().GetParticleCount(), 0u);
}

TEST_F(ParticleCollision, CachedResultsRespondOnlyToParticlesMovingIntoTheSurface)
{
    CollisionModule& collision = Collision();
    collision.quality = 1;
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    // Away: from y = -0.05 up to 0.05; into: from 0.05 down to -0.05, in the same cell.
    const Vector3f away(0, 1, 0), into(0, -1, 0);
    collision.collisionCache.Insert(Vector3f(0, -0.05f, 0), away * kCollisionDt, Vector4f(0, 1, 0, 0), 7, 9,
                                    collision.voxelSize);
    collision.collisionCache.Insert(Vector3f(0, 0.05f, 0), into * kCollisionDt, Vector4f(0, 1, 0, 0), 7, 9,
                                    collision.voxelSize);
    Add(Vector3f(0, 0.05f, 0), away);
    Add(Vector3f(0, -0.05f, 0), into);
    const ParticleCollisionCounters counters = Step(0);
    EXPECT_EQ(counters.raysCast, 0);
    EXPECT_EQ(counters.cached, 2);
    EXPECT_EQ(m_Scene.raysSeen, 0);
    ExpectNear(Particles().position[0], Vector3f(0, 0.05f, 0), "away");
    ExpectNear(Particles().velocity[0], away, "away");
    ExpectNear(Particles().velocity[1], Vector3f(0, 1, 0), "into");
}

TEST_F(ParticleCollision, WorldHitsRecordEventsAndPlanesNever)
{
    Collision().collisionMessages = true;
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    // A run-time collider: its negative ID survives the result flags.
    m_Scene.shapes[0].colliderInstanceID = -5;
    Add(Vector3f(0, -0.05f, 0), Vector3f(0, -1, 0));
    Step();
    const dynamic_array<ParticleCollisionEvent>& events = Particles().collisionEvents.GetCurrent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].colliderInstanceID, -5);
    EXPECT_EQ(events[0].receiverInstanceID, 9);
    ExpectNear(events[0].intersection, Vector3f(0, 0, 0), "intersection");
    ExpectNear(events[0].velocity, Vector3f(0, -1, 0), "velocity before the response");

    GameObject& planeObject = MakeGameObject();
    Collision().type = 0;
    Collision().planes[0] = PPtr<Transform>(&TransformOf(planeObject));
    Collision().BuildPlanes(m_System->GetState());
    Particles().position[0] = Vector3f(0, -0.05f, 0);
    Particles().velocity[0] = Vector3f(0, -1, 0);
    const ParticleCollisionCounters counters = Step();
    CollisionModule::FreePlanes(m_System->GetState());
    EXPECT_EQ(counters.planeHits, 1);
    ExpectNear(Particles().velocity[0], Vector3f(0, 1, 0), "plane response");
    EXPECT_EQ(Particles().collisionEvents.GetCurrent().size(), 1u);
}

TEST_F(ParticleCollision, PlanesComeFromResolvingTransformsAndFollowALocalSystem)
{
    GameObject& first = MakeGameObject();
    GameObject& second = MakeGameObject();
    TransformOf(first).SetPosition(Vector3f(0, 2, 0));
    TransformOf(second).SetPosition(Vector3f(3, 0, 0));
    TransformOf(second).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), float(M_PI) * 0.5f));
    CollisionModule& collision = Collision();
    collision.type = 0;
    collision.planes[0] = PPtr<Transform>(&TransformOf(first));
    collision.planes[1] = PPtr<Transform>(987654); // destroyed or never loaded
    collision.planes[4] = PPtr<Transform>(&TransformOf(second));
    ParticleSystemState& st = m_System->GetState();
    collision.BuildPlanes(st);
    ASSERT_EQ(st.collisionPlaneCount, 2);
    ExpectNear(st.collisionPlanes[0].normal, Vector3f(0, 1, 0), "first normal");
    EXPECT_NEAR(st.collisionPlanes[0].distance, -2.0f, 1e-5f);
    ExpectNear(st.collisionPlanes[1].normal, Vector3f(-1, 0, 0), "rotated normal");
    EXPECT_NEAR(st.collisionPlanes[1].distance, 3.0f, 1e-5f);

    TransformOf(*m_Object).SetPosition(Vector3f(0, 1, 0));
    m_System->ComputeEmitterSpace();
    collision.PlanesToLocal(m_System->GetReadOnlyState(), st);
    EXPECT_NEAR(st.collisionPlanes[0].distance, -1.0f, 1e-5f);
    EXPECT_NEAR(st.collisionPlanes[1].distance, 3.0f, 1e-5f);
    CollisionModule::FreePlanes(st);
    EXPECT_EQ(st.collisionPlanes, nullptr);
}

TEST_F(ParticleCollision, LocalSpaceSystemCollidesInWorldSpace)
{
    TransformOf(*m_Object).SetPosition(Vector3f(0, 5, 0));
    m_System->ComputeEmitterSpace();
    Collision().collisionMessages = true;
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    Add(Vector3f(0, -5.05f, 0), Vector3f(0, -1, 0));
    Step();
    const Vector3f world = m_System->GetState().localToWorld.MultiplyPoint3(Particles().position[0]);
    ExpectNear(world, Vector3f(0, 0.05f, 0), "world position");
    ExpectNear(Particles().velocity[0], Vector3f(0, 1, 0), "velocity");
    ASSERT_EQ(Particles().collisionEvents.GetCurrent().size(), 1u);
    ExpectNear(Particles().collisionEvents.GetCurrent()[0].intersection, Vector3f(0, 0, 0), "event in world space");
}

TEST_F(ParticleCollision, CursorCastsEveryParticleInTurnAndTheCacheAnswersTheRest)
{
    constexpr size_t kCount = 10;
    constexpr int32_t kBudget = 3;
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < kCount; ++i)
        Add(Vector3f(float(i), -0.05f, 0), Vector3f(0, -1, 0));
    for (const int32_t quality : {0, 1})
    {
        Collision().quality = quality;
        Collision().collisionCache.Clear();
        m_System->GetState().collisionCursor = 0;
        std::set<float> cast;
        int answered = 0;
        for (int frame = 0; frame < 20; ++frame)
        {
            for (size_t i = 0; i < kCount; ++i)
            {
                Particles().position[i] = Vector3f(float(i), -0.05f, 0);
                Particles().velocity[i] = Vector3f(0, -1, 0);
            }
            const int seenBefore = m_Scene.raysSeen;
            const ParticleCollisionCounters counters = Step(quality == 0 ? int32_t(kCount) : kBudget);
            EXPECT_EQ(m_Scene.raysSeen - seenBefore, counters.raysCast);
            if (quality == 0)
            {
                EXPECT_EQ(counters.raysCast, int32_t(kCount));
                EXPECT_EQ(counters.cached, 0);
                continue;
            }
            EXPECT_LE(counters.raysCast, kBudget);
            EXPECT_EQ(m_System->GetState().raycastBudget, kBudget - counters.raysCast);
            answered = counters.cached;
        }
        for (const Vector3f& start : m_Scene.rayStarts)
            cast.insert(start.x);
        m_Scene.rayStarts.clear();
        EXPECT_EQ(cast.size(), kCount);
        if (quality == 1)
        {
            // Once every particle was cast, the cache answers all the others.
            EXPECT_GE(answered, int(kCount) - kBudget);
        }
    }
}

TEST_F(ParticleCollision, TwoDimensionalWorldAnswersThroughTheCircleCasts)
{
    m_Scene.shapes.clear();
    m_Scene.AddBox(Vector3f(-1, -1, -1), Vector3f(1, 0, 1), 11, 12);
    Collision().collisionMode = 1;
    Collision().collisionMessages = true;
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    Add(Vector3f(0.5f, -0.05f, 0), Vector3f(0, -1, 0));
    Step();
    EXPECT_EQ(m_Scene.batches2D, 1);
    EXPECT_EQ(m_Scene.batches3D, 0);
    ExpectNear(Particles().velocity[0], Vector3f(0, 1, 0), "2D response");
    ASSERT_EQ(Particles().collisionEvents.GetCurrent().size(), 1u);
    EXPECT_EQ(Particles().collisionEvents.GetCurrent()[0].colliderInstanceID, 11);
    EXPECT_EQ(Particles().collisionEvents.GetCurrent()[0].receiverInstanceID, 12);

    // Any other mode has no world to collide with.
    Collision().collisionMode = 2;
    EXPECT_EQ(Step().raysCast, 0);
}

TEST_F(ParticleCollision, BadInputCastsNothingAndUnknownHitsAreIgnored)
{
    SetResponse(1.0f, 0.0f, 0.0f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Add(Vector3f(0, -0.05f, 0), Vector3f(nan, -1, 0));
    Add(Vector3f(1, -0.05f, 0), Vector3f(0, 0, 0));
    const size_t sized = Add(Vector3f(2, -0.05f, 0), Vector3f(0, -1, 0));
    Particles().size[sized] = nan;
    EXPECT_EQ(Step().raysCast, 0);
    EXPECT_EQ(m_Scene.raysSeen, 0);

    Particles().Resize(0);
    Add(Vector3f(0, -0.05f, 0), Vector3f(0, -1, 0));
    m_Scene.hitIndexShift = 5;
    EXPECT_EQ(Step().raysCast, 1);
    ExpectNear(Particles().velocity[0], Vector3f(0, -1, 0), "hit of an unknown ray");
}

TEST_F(ParticleCollision, ConsistencyClampsTheSettings)
{
    CollisionModule& collision = Collision();
    SetResponse(3.0f, -1.0f, 1.5f, 0.0f);
    collision.radiusScale = 0.0f;
    collision.maxCollisionShapes = -4;
    collision.CheckConsistency();
    EXPECT_EQ(collision.bounce.scalar, 2.0f);
    EXPECT_EQ(collision.bounce.Evaluate(0.0f, 0.5f), 2.0f);
    EXPECT_EQ(collision.dampen.scalar, 0.0f);
    EXPECT_EQ(collision.lifetimeLoss.scalar, 1.0f);
    EXPECT_EQ(collision.radiusScale, 0.01f);
    EXPECT_EQ(collision.maxCollisionShapes, 0);
}

namespace
{
// The collision module of version 1: the response values as plain floats after the new fields.
struct FirstFormCollisionModule
{
    bool enabled = true;
    float dampen = 0.25f;
    float bounce = 0.5f;
    float energyLossOnCollision = 0.125f;

    static const char* GetTypeString() { return "CollisionModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};

struct FirstFormCollisionSystem
{
    PPtr<GameObject> gameObject;
    FirstFormCollisionModule collision;

    static const char* GetTypeString() { return "ParticleSystem"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.SetVersion(2);
        transfer.Transfer(collision, "CollisionModule");
    }
};

void ReadCollisionFirstForm(ParticleSystem& system, FirstFormCollisionSystem& stored)
{
    TypeTree tree;
    GenerateTypeTree(stored, "ParticleSystem", tree, 0);
    const dynamic_array<UInt8> data = WriteBinary(stored);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0u);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    system.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), data.size());
}
} // namespace

TEST_F(ParticleCollision, FirstFormFloatsBecomeConstantCurvesAndAreClamped)
{
    FirstFormCollisionSystem stored;
    ReadCollisionFirstForm(*m_System, stored);
    const CollisionModule& collision = Collision();
    EXPECT_TRUE(collision.enabled);
    EXPECT_EQ(collision.bounce.minMaxState, CurveModeScalar);
    EXPECT_EQ(collision.bounce.Evaluate(0.7f, 0.3f), 0.5f);
    EXPECT_EQ(collision.dampen.Evaluate(0.0f, 0.0f), 0.25f);
    EXPECT_EQ(collision.lifetimeLoss.Evaluate(0.0f, 0.0f), 0.125f);

    stored.collision.bounce = 3.0f;
    ReadCollisionFirstForm(*m_System, stored);
    EXPECT_EQ(collision.bounce.scalar, 2.0f);
}

TEST_F(ParticleCollision, CacheStartsOverWhenFullAndWhenScenesChange)
{
    CollisionModule& collision = Collision();
    collision.quality = 1;
    for (size_t i = 0; collision.collisionCache.GetSize() <= CollisionModule::kMaxCacheEntries; ++i)
        collision.collisionCache.Insert(Vector3f(float(i), 100.0f, 0.0f), Vector3f(0, -1, 0), Vector4f(0, 1, 0, 0), 7,
                                        9, 1.0f);
    Add(Vector3f(0, -0.05f, 0), Vector3f(0, -1, 0));
    Step();
    // Emptied, then given the one hit of this step.
    EXPECT_EQ(collision.collisionCache.GetSize(), 1u);
    ParticleSystem::ClearCollisionCaches();
    EXPECT_EQ(collision.collisionCache.GetSize(), 0u);
}
