#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace physics2d_tests
{
namespace
{
using Collider2DTest = Physics2DWorldTest;

const b2CircleShape& CircleOf(const Collider2D& collider)
{
    return *static_cast<const b2CircleShape*>(collider.GetFixtures()[0]->GetShape());
}

// The circle's radius is the larger of |x| and |y| of the world scale times m_Radius, clamped.
TEST_F(Collider2DTest, TheCircleRadiusFollowsTheWorldScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float radius;
        float expected;
    };
    const Case cases[] = {
        {"mirrored and stretched", Vector3f(2, -3, 1), 0.5f, 1.5f},
        {"zero scale", Vector3f(0, 0, 0), 0.5f, 0.0001f},
        {"larger than the bound", Vector3f(1000, 1, 1), 5000.0f, 1000000.0f},
        {"only z scaled", Vector3f(1, 1, 9), 2.0f, 2.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& parent = MakeGameObject("Parent", Vector3f(x += 10.0f, 0, 0));
        TransformOf(parent).SetLocalScale(c.scale);
        GameObject& child = MakeGameObject("Circle", Vector3f::zero, &TransformOf(parent));
        CircleCollider2D& circle = Add<CircleCollider2D>(child);
        circle.SetRadius(c.radius);
        parent.Activate();
        ASSERT_EQ(circle.GetFixtures().size(), 1u);
        EXPECT_FLOAT_EQ(CircleOf(circle).m_radius, c.expected);
        EXPECT_EQ(circle.GetFixtures()[0]->GetBody(), World().GetGroundBody());
    }
}

// On the ground body the centre is the offset through the collider's local-to-world matrix; on a
// parent's body it is in the body's space. The fixture takes the fallback material and the
// settings' restitution threshold.
TEST_F(Collider2DTest, TheCentreIsTheOffsetInTheBodysSpace)
{
    GameObject& parent = MakeGameObject("Parent", Vector3f(3, 4, 0));
    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 1));
    TransformOf(parent).SetLocalRotation(RotationAboutZ(1.5707964f));
    GameObject& child = MakeGameObject("Circle", Vector3f(1, 0, 0), &TransformOf(parent));
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    circle.SetOffset(Vector2f(0.5f, 0.0f));
    parent.Activate();
    // Local (1.5, 0) scaled by 2 and turned a quarter: (0, 3) from the parent at (3, 4).
    EXPECT_NEAR(CircleOf(circle).m_p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(CircleOf(circle).m_p.y, 7.0f, 1e-5f);
    const b2Fixture& fixture = *circle.GetFixtures()[0];
    EXPECT_FLOAT_EQ(fixture.GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(fixture.GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(fixture.GetRestitutionThreshold(), 1.0f);
    EXPECT_EQ(fixture.GetDensity(), 1.0f);
    EXPECT_FALSE(fixture.IsSensor());
    EXPECT_EQ(circle.GetAttachedRigidbody(true), nullptr);

    // The parent's body takes the fixture: the centre is now in the body's turned, unscaled space.
    TestRigidbody2D& body = Add<TestRigidbody2D>(parent);
    body.MakeBody(Rigidbody2DBase::kNoInterpolation, true);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtures()[0]->GetBody(), body.GetBody());
    EXPECT_EQ(circle.GetAttachedRigidbody(false), &body);
    EXPECT_NEAR(CircleOf(circle).m_p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(CircleOf(circle).m_p.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(circle.GetFixtures()[0]->GetDensity(), circle.GetDensity());
    EXPECT_GT(body.GetBody()->GetMass(), 0.0f);
}

// Moving the transform rebuilds the fixtures unless every matrix element moved by at most 0.00001.
TEST_F(Collider2DTest, OnlyAMoveAboveTheToleranceRebuildsTheFixtures)
{
    CircleCollider2D& circle = MakeCircle("Circle", Vector3f(1, 1, 0), 0.5f);
    Transform& transform = TransformOf(circle);
    transform.SetPosition(Vector3f(1.000005f, 1, 0));
    EXPECT_FLOAT_EQ(CircleOf(circle).m_p.x, 1.0f);
    transform.SetPosition(Vector3f(1.001f, 1, 0));
    EXPECT_FLOAT_EQ(CircleOf(circle).m_p.x, 1.001f);
    transform.SetLocalScale(Vector3f(3, 1, 1));
    EXPECT_FLOAT_EQ(CircleOf(circle).m_radius, 1.5f);

    // While the manager writes poses back, colliders take no notice.
    m_Manager->SetColliderTransformMessages(false);
    transform.SetPosition(Vector3f(7, 7, 0));
    m_Manager->SetColliderTransformMessages(true);
    EXPECT_FLOAT_EQ(CircleOf(circle).m_p.x, 1.001f);
}

TEST_F(Collider2DTest, AColliderHasFixturesOnlyWhileEnabledAndActive)
{
    GameObject& gameObject = MakeGameObject("Inactive", Vector3f(0, 0, 0));
    CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
    EXPECT_TRUE(circle.GetFixtures().empty());
    gameObject.Activate();
    EXPECT_EQ(circle.GetFixtures().size(), 1u);
    circle.SetEnabled(false);
    EXPECT_TRUE(circle.GetFixtures().empty());
    EXPECT_EQ(World().GetGroundBody()->GetFixtureList(), nullptr);
    circle.SetEnabled(true);
    EXPECT_EQ(circle.GetFixtures().size(), 1u);
    gameObject.Deactivate(0);
    EXPECT_TRUE(circle.GetFixtures().empty());
    EXPECT_EQ(World().GetGroundBody()->GetFixtureList(), nullptr);
    // Disabled while inactive: activation makes none.
    circle.SetEnabled(false);
    gameObject.Activate();
    EXPECT_TRUE(circle.GetFixtures().empty());
}

TEST_F(Collider2DTest, OverlapPointTestsTheFixturesOfAnActiveGameObject)
{
    CircleCollider2D& circle = MakeCircle("Circle", Vector3f(2, 0, 0), 1.0f);
    EXPECT_TRUE(circle.OverlapPoint(Vector2f(2.5f, 0.5f)));
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(3.5f, 0.0f)));
    circle.GetGameObject().Deactivate(0);
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(2.5f, 0.5f)));
}

// A layer change refilters the collider's contacts: the next step drops a pair the matrix keeps
// apart and finds one it lets meet.
TEST_F(Collider2DTest, ALayerChangeRefiltersAtTheNextStep)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    m_Settings->ApplyGravity();
    m_Settings->SetLayerCollisionMask(8, ~(1u << 9));
    m_Settings->SetLayerCollisionMask(9, ~(1u << 8));
    TestRigidbody2D& a = MakeBall("A", Vector3f(0, 0, 0), 0.5f, Rigidbody2DBase::kNoInterpolation, 8);
    TestRigidbody2D& b = MakeBall("B", Vector3f(0.9f, 0, 0), 0.5f, Rigidbody2DBase::kNoInterpolation, 0);
    // Each step starts from the overlapping places at rest; the touching contacts are the ones the
    // filter let through.
    auto touchingAfterStep = [&] {
        a.GetBody()->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
        b.GetBody()->SetTransform(b2Vec2(0.9f, 0.0f), 0.0f);
        a.GetBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        b.GetBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        Step();
        int count = 0;
        for (b2Contact* contact = World().GetWorld()->GetContactList(); contact != nullptr; contact = contact->GetNext())
            count += contact->IsTouching();
        return count;
    };
    EXPECT_EQ(touchingAfterStep(), 1);
    b.GetGameObject().SetLayer(9);
    EXPECT_EQ(touchingAfterStep(), 0);
    b.GetGameObject().SetLayer(0);
    EXPECT_EQ(touchingAfterStep(), 1);
}

// Fixtures meet only with a dynamic body or a sensor among them and their layers colliding (a
// disabled collider has no fixtures to ask about).
TEST_F(Collider2DTest, TheFilterLetsThroughOnlyPairsThatCanMeet)
{
    m_Settings->SetLayerCollisionMask(5, ~(1u << 6));
    CircleCollider2D& ground = MakeCircle("Ground", Vector3f(0, 0, 0), 1.0f);
    CircleCollider2D& otherGround = MakeCircle("Other ground", Vector3f(0.5f, 0, 0), 1.0f);
    CircleCollider2D& trigger = MakeCircle("Trigger", Vector3f(-0.5f, 0, 0), 1.0f);
    trigger.SetIsTrigger(true);
    trigger.ReCreate(1, nullptr);
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0, 0.5f, 0), 0.5f, Rigidbody2DBase::kNoInterpolation, 5);
    CircleCollider2D& ballCircle = static_cast<CircleCollider2D&>(*ball.GetGameObject().QueryComponentExactClassID(58));
    CircleCollider2D& apart = MakeCircle("Apart", Vector3f(0, 1, 0), 1.0f, 6);
    auto meet = [this](Collider2D& a, Collider2D& b) {
        return World().GetFilter().ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]);
    };
    EXPECT_FALSE(meet(ground, otherGround));
    EXPECT_TRUE(meet(ground, trigger));
    EXPECT_TRUE(meet(ballCircle, ground));
    EXPECT_FALSE(meet(ballCircle, apart));
    // Only row 5 lost layer 6's bit: the matrix is read for the first fixture's layer.
    EXPECT_TRUE(meet(apart, ballCircle));
}

// A pair in the manager's ignored set never meets, in either order, whatever the layers say; a
// collider whose GameObject is deactivated leaves every pair it was in.
TEST_F(Collider2DTest, AnIgnoredPairNeverMeetsUntilOneOfItsCollidersIsDeactivated)
{
    CircleCollider2D& ground = MakeCircle("Ground", Vector3f(0, 0, 0), 1.0f);
    CircleCollider2D& otherGround = MakeCircle("Other ground", Vector3f(3, 0, 0), 1.0f);
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0, 0.5f, 0), 0.5f, Rigidbody2DBase::kNoInterpolation);
    CircleCollider2D& ballCircle = static_cast<CircleCollider2D&>(*ball.GetGameObject().QueryComponentExactClassID(58));
    auto meet = [this](Collider2D& a, Collider2D& b) {
        return World().GetFilter().ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]);
    };
    Physics2DManager& manager = *GetPhysics2DManagerImpl();
    ASSERT_TRUE(meet(ballCircle, ground));
    manager.AddIgnoredPair(ground, ballCircle);
    manager.AddIgnoredPair(ballCircle, ground);
    manager.AddIgnoredPair(ballCircle, ballCircle);
    manager.AddIgnoredPair(ground, otherGround);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 2u);
    EXPECT_FALSE(meet(ballCircle, ground));
    EXPECT_FALSE(meet(ground, ballCircle));
    EXPECT_TRUE(manager.IsIgnoredPair(otherGround, ground));
    EXPECT_FALSE(manager.IsIgnoredPair(ballCircle, otherGround));

    ball.GetGameObject().Deactivate(0);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 1u);
    EXPECT_FALSE(manager.IsIgnoredPair(ground, ballCircle));
    EXPECT_TRUE(manager.IsIgnoredPair(ground, otherGround));
    ball.GetGameObject().Activate();
    EXPECT_TRUE(meet(ballCircle, ground));
    otherGround.GetGameObject().Deactivate(0);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 0u);
}

// Out-of-range stored values are clamped, never refused; version 1 names the offset "m_Center".
TEST_F(Collider2DTest, StoredValuesAreClampedAndTheOlderCentreBecomesTheOffset)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float density;
        float radius;
        Vector2f offset;
        float expectedDensity;
        float expectedRadius;
        Vector2f expectedOffset;
    };
    const Case cases[] = {
        {"in range", 2.0f, 3.0f, Vector2f(1, 2), 2.0f, 3.0f, Vector2f(1, 2)},
        {"negative", -1.0f, -1.0f, Vector2f(1, 2), 0.0f, 0.0001f, Vector2f(1, 2)},
        {"too large", 2e6f, 2e6f, Vector2f(1, 2), 1000000.0f, 1000000.0f, Vector2f(1, 2)},
        {"not numbers", nan, nan, Vector2f(nan, 2), 0.0f, 0.0001f, Vector2f(0, 0)},
        {"infinite offset", 1.0f, 1.0f, Vector2f(1, std::numeric_limits<float>::infinity()), 1.0f, 1.0f,
         Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CircleCollider2D stored(kMemBaseObject);
        stored.Reset();
        stored.SetDensity(c.density);
        stored.SetRadius(c.radius);
        stored.SetOffset(c.offset);
        CircleCollider2D current(kMemBaseObject);
        current.Reset();
        ReadStoredForm(current, WriteStoredForm(stored));
        current.CheckConsistency();
        EXPECT_FLOAT_EQ(current.GetDensity(), c.expectedDensity);
        EXPECT_FLOAT_EQ(current.GetRadius(), c.expectedRadius);
        EXPECT_EQ(current.GetOffset(), c.expectedOffset);
    }

    CircleCollider2D stored(kMemBaseObject);
    stored.Reset();
    stored.SetOffset(Vector2f(0.25f, -4.0f));
    CircleCollider2D older(kMemBaseObject);
    older.Reset();
    ASSERT_TRUE(ReadAsOlderData(stored, older, "CircleCollider2D", 1, {{"m_Offset", "m_Center"}}));
    EXPECT_EQ(older.GetOffset(), Vector2f(0.25f, -4.0f));
}

// When its body goes, a collider moves to the ground body and keeps its place in the world.
TEST_F(Collider2DTest, AColliderWhoseBodyGoesMovesToTheGround)
{
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(4, 5, 0), 0.5f);
    CircleCollider2D& circle = static_cast<CircleCollider2D&>(*ball.GetGameObject().QueryComponentExactClassID(58));
    ASSERT_EQ(circle.GetFixtures()[0]->GetBody(), ball.GetBody());
    EXPECT_EQ(circle.GetAttachedRigidbody(true), &ball);
    DestroyObjectWithChecks(&ball, true);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtures()[0]->GetBody(), World().GetGroundBody());
    EXPECT_FLOAT_EQ(CircleOf(circle).m_p.x, 4.0f);
    EXPECT_FLOAT_EQ(CircleOf(circle).m_p.y, 5.0f);
}
} // namespace
} // namespace physics2d_tests
