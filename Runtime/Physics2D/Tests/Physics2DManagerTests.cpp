#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace physics2d_tests
{
namespace
{
using Physics2DManagerTest = Physics2DWorldTest;

TEST_F(Physics2DManagerTest, StartUpFillsTheModuleSlotAndThePlayerLoopEntries)
{
    EXPECT_EQ(GetPhysics2DManager(), m_Manager);
    EXPECT_EQ(World().GetManager(), m_Manager);
    EXPECT_NE(GetPlayerLoopCallbacks().Physics2DFixedUpdate, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().Physics2DUpdate, nullptr);
    b2Body& ground = *World().GetGroundBody();
    EXPECT_EQ(ground.GetType(), b2_staticBody);
    EXPECT_EQ(ground.GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(ground.GetUserData().pointer, 0u);

    // The fixed-step entry steps the world: a body falls under the settings' gravity.
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0, 10, 0), 0.5f);
    GetPlayerLoopCallbacks().Physics2DFixedUpdate();
    EXPECT_LT(ball.GetBody()->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(TransformOf(ball).GetPosition().y, ball.GetBody()->GetPosition().y);
}

// After an unload: a world holding nothing is made again with the settings' gravity; a world with
// a collider left stays as it is.
TEST_F(Physics2DManagerTest, AnEmptyWorldIsRebuiltAfterAnUnloadWithTheCurrentGravity)
{
    m_Settings->SetGravity(Vector2f(0.0f, -5.0f));
    CircleCollider2D& circle = MakeCircle("Kept", Vector3f(0, 0, 0), 1.0f);
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Invoke();
    EXPECT_EQ(World().GetWorld()->GetGravity(), b2Vec2(0.0f, -9.81f));
    EXPECT_EQ(World().GetGroundBody()->GetFixtureList(), circle.GetFixtures()[0]);

    circle.SetEnabled(false);
    ASSERT_EQ(World().GetGroundBody()->GetFixtureList(), nullptr);
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Invoke();
    EXPECT_EQ(World().GetWorld()->GetGravity(), b2Vec2(0.0f, -5.0f));
    EXPECT_EQ(World().GetWorld()->GetBodyCount(), 1);
    circle.SetEnabled(true);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtures()[0]->GetBody(), World().GetGroundBody());
}

// A child's world pose is computed under its parent's new pose: the parent is written first.
TEST_F(Physics2DManagerTest, ParentsAreWrittenBackBeforeTheirChildren)
{
    m_Settings->SetGravity(Vector2f(1.0f, -9.81f));
    m_Settings->ApplyGravity();
    // The child is made first, so list order alone would write it first.
    GameObject& parent = MakeGameObject("Parent", Vector3f(0, 10, 0));
    GameObject& child = MakeGameObject("Child", Vector3f(3, 0, 0), &TransformOf(parent));
    Add<CircleCollider2D>(child);
    TestRigidbody2D& childBody = Add<TestRigidbody2D>(child);
    Add<CircleCollider2D>(parent);
    TestRigidbody2D& parentBody = Add<TestRigidbody2D>(parent);
    parent.Activate();
    childBody.MakeBody();
    parentBody.MakeBody();
    // The child spins, the parent falls straight: the child's world pose depends on both.
    childBody.GetBody()->SetAngularVelocity(2.0f);
    parentBody.GetBody()->SetAngularVelocity(-1.0f);

    Step(5);
    for (TestRigidbody2D* body : {&parentBody, &childBody})
    {
        const Vector3f position = TransformOf(*body).GetPosition();
        EXPECT_NEAR(position.x, body->GetBody()->GetPosition().x, 1e-4f);
        EXPECT_NEAR(position.y, body->GetBody()->GetPosition().y, 1e-4f);
        EXPECT_NEAR(std::remainder(AngleAboutZ(TransformOf(*body).GetRotation()) - body->GetBody()->GetAngle(),
                                   6.2831853f),
                    0.0f, 1e-4f);
    }
    // The step's own writes are not taken for moves of the bodies' transforms.
    EXPECT_EQ(childBody.transformFollows, 0);
    EXPECT_EQ(parentBody.transformFollows, 0);
}

TEST_F(Physics2DManagerTest, ANonFiniteBodyIsMovedToTheOriginAtRestWithoutAMessage)
{
    TestRigidbody2D& ball = MakeBall("Broken", Vector3f(2, 3, 4), 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ball.GetBody()->SetTransform(b2Vec2(nan, 1.0f), 0.0f);
    ball.GetBody()->SetLinearVelocity(b2Vec2(5.0f, 5.0f));
    LogCapture log;
    Step();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(ball.GetBody()->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(ball.GetBody()->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(ball.jointRebuilds, 1);
    EXPECT_EQ(TransformOf(ball).GetPosition(), Vector3f(0.0f, 0.0f, 4.0f));
}

// The step hands a body the values set since the last one; a fixed rotation keeps its spin.
TEST_F(Physics2DManagerTest, PendingMotionReachesTheBodyAtTheNextStep)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    m_Settings->ApplyGravity();
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0, 0, 0), 0.5f);
    TestRigidbody2D& fixed = MakeBall("Fixed", Vector3f(5, 0, 0), 0.5f);
    fixed.GetBody()->SetFixedRotation(true);
    for (TestRigidbody2D* body : {&ball, &fixed})
    {
        body->pending.velocity = Vector2f(1.0f, 2.0f);
        body->pending.velocitySet = true;
        body->pending.angularVelocity = 3.0f;
        body->pending.angularVelocitySet = true;
        body->pending.angularDamping = 0.5f;
        body->pending.angularDampingSet = true;
    }
    Step();
    EXPECT_EQ(ball.GetBody()->GetLinearVelocity(), b2Vec2(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(ball.GetBody()->GetAngularVelocity(), 3.0f);
    EXPECT_FLOAT_EQ(fixed.GetBody()->GetAngularVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(fixed.GetBody()->GetAngularDamping(), 0.5f);
    EXPECT_FALSE(ball.pending.velocitySet);
}

// Between steps an interpolated body shows the blend of the last two steps' poses by the share of
// a fixed step that has passed, an extrapolated one its last pose carried on by its velocities.
TEST_F(Physics2DManagerTest, InterpolationBlendsTheLastTwoStepsAndExtrapolationFollowsTheVelocity)
{
    TestRigidbody2D& interpolated = MakeBall("Interpolated", Vector3f(0, 10, 1), 0.5f, Rigidbody2DBase::kInterpolate);
    TestRigidbody2D& extrapolated = MakeBall("Extrapolated", Vector3f(5, 10, 2), 0.5f, Rigidbody2DBase::kExtrapolate);
    TestRigidbody2D& still = MakeBall("Still", Vector3f(10, 10, 0), 0.5f, Rigidbody2DBase::kExtrapolate);
    extrapolated.GetBody()->SetAngularVelocity(3.0f);
    still.GetBody()->SetGravityScale(0.0f);
    Step(3);
    ASSERT_EQ(m_Manager->GetInterpolatedBodies().size(), 3u);
    const Vector3f before = interpolated.startPosition;
    const Vector3f last = interpolated.currentPosition;
    ASSERT_GT(before.y, last.y);

    // The game's clock moves one nominal frame (0.02 s) past the fixed clock, which stays at 0;
    // against a fixed step of 0.04 s that is half a step.
    m_Time->Update();
    m_Time->Update();
    ASSERT_DOUBLE_EQ(m_Time->GetCurTime() - m_Time->GetFixedTime(), double(0.02f));
    m_Time->SetFixedDeltaTime(0.04f);
    const Quaternionf extrapolatedTurn = extrapolated.currentRotation;
    const Vector3f extrapolatedLast = extrapolated.currentPosition;
    const b2Vec2 velocity = extrapolated.GetBody()->GetLinearVelocity();
    const Quaternionf stillRotation = still.currentRotation;
    m_Manager->Interpolate();

    const Vector3f blended = TransformOf(interpolated).GetPosition();
    EXPECT_NEAR(blended.y, 0.5f * (before.y + last.y), 1e-5f);
    EXPECT_FLOAT_EQ(blended.z, 1.0f);
    const Vector3f carried = TransformOf(extrapolated).GetPosition();
    EXPECT_NEAR(carried.x, extrapolatedLast.x + velocity.x * 0.02f, 1e-5f);
    EXPECT_NEAR(carried.y, extrapolatedLast.y + velocity.y * 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(carried.z, 2.0f);
    EXPECT_NEAR(AngleAboutZ(TransformOf(extrapolated).GetRotation()), AngleAboutZ(extrapolatedTurn) + 3.0f * 0.02f,
                1e-4f);
    // Without angular speed the rotation stays as it was.
    EXPECT_EQ(TransformOf(still).GetRotation(), stillRotation);
    EXPECT_EQ(interpolated.transformFollows, 0);
    EXPECT_EQ(extrapolated.transformFollows, 0);
}

TEST_F(Physics2DManagerTest, EnabledStepComponentsRunEachStepWithTheFixedDelta)
{
    struct Counter : Physics2DStepComponent
    {
        bool IsStepEnabled() const override { return enabled; }
        void StepUpdate(float deltaTime) override { total += deltaTime; }
        bool enabled = true;
        float total = 0.0f;
    };
    Counter on, off;
    off.enabled = false;
    m_Manager->AddStepComponent(on);
    m_Manager->AddStepComponent(off);
    Step(2);
    EXPECT_FLOAT_EQ(on.total, 0.04f);
    EXPECT_EQ(off.total, 0.0f);
}

// A joint breaks only when its reaction exceeds the limit: at rest without gravity the reaction is
// exactly zero, so a limit of zero holds and one below it breaks.
TEST_F(Physics2DManagerTest, AJointBreaksOnlyAboveItsLimits)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    m_Settings->ApplyGravity();
    struct Case
    {
        const char* name;
        float force;
        float torque;
        bool breaks;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"force equal to the reaction", 0.0f, inf, false},
        {"torque equal to the reaction", inf, 0.0f, false},
        {"force below the reaction", -1.0f, inf, true},
        {"torque below the reaction", inf, -1.0f, true},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestRigidbody2D& ball = MakeBall(c.name, Vector3f(x += 5.0f, 0, 0), 0.5f);
        GameObject& holder = MakeGameObject("Joint");
        TestJoint2D& joint = Add<TestJoint2D>(holder);
        joint.breakForce = c.force;
        joint.breakTorque = c.torque;
        joint.Connect(ball);
        const int jointID = joint.GetInstanceID();
        TestJoint2D::s_BreakMessages = 0;
        TestJoint2D::s_DestroyRefusedDuringBreak = false;
        Step();
        EXPECT_EQ(FindInstanceIDInMap(jointID) == nullptr, c.breaks);
        EXPECT_EQ(TestJoint2D::s_BreakMessages, c.breaks ? 1 : 0);
        EXPECT_EQ(TestJoint2D::s_DestroyRefusedDuringBreak, c.breaks);
        EXPECT_FALSE(GetDisallowDestroyImmediate());
    }
    // Infinite limits never break, whatever pulls.
    m_Settings->SetGravity(Vector2f(0.0f, -100.0f));
    m_Settings->ApplyGravity();
    TestRigidbody2D& heavy = MakeBall("Heavy", Vector3f(x + 10.0f, 0, 0), 2.0f);
    TestJoint2D& joint = Add<TestJoint2D>(MakeGameObject("Holding"));
    joint.breakForce = joint.breakTorque = inf;
    joint.Connect(heavy);
    Step(3);
    EXPECT_GT(joint.GetJoint()->GetReactionForce(50.0f).Length(), 0.0f);
}

// A contact the engine switched off stays off at every solve: the balls stay overlapping, while
// an untouched pair is pushed apart.
TEST_F(Physics2DManagerTest, AnEngineDisabledContactStaysDisabledUntilItEnds)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    m_Settings->ApplyGravity();
    TestRigidbody2D* balls[] = {&MakeBall("A", Vector3f(0, 0, 0), 0.5f), &MakeBall("B", Vector3f(0.8f, 0, 0), 0.5f),
                                &MakeBall("C", Vector3f(10, 0, 0), 0.5f), &MakeBall("D", Vector3f(10.8f, 0, 0), 0.5f)};
    const float starts[] = {0.0f, 0.8f, 10.0f, 10.8f};
    // The first step finds the contacts; then every ball starts again from rest where it was made.
    Step();
    for (int i = 0; i < 4; ++i)
    {
        balls[i]->GetBody()->SetTransform(b2Vec2(starts[i], 0.0f), 0.0f);
        balls[i]->GetBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    b2Contact* off = nullptr;
    for (b2Contact* contact = World().GetWorld()->GetContactList(); contact != nullptr; contact = contact->GetNext())
        if (contact->GetFixtureA()->GetBody() == balls[0]->GetBody() ||
            contact->GetFixtureB()->GetBody() == balls[0]->GetBody())
            off = contact;
    ASSERT_NE(off, nullptr);
    ASSERT_TRUE(off->IsTouching());
    World().GetListener().SetEngineDisabled(*off, true);
    Step(3);
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_TRUE(World().GetListener().IsEngineDisabled(*off));
    EXPECT_FLOAT_EQ(balls[1]->GetBody()->GetPosition().x - balls[0]->GetBody()->GetPosition().x, 0.8f);
    EXPECT_GT(balls[3]->GetBody()->GetPosition().x - balls[2]->GetBody()->GetPosition().x, 0.8f);
}
} // namespace
} // namespace physics2d_tests
