#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace physics2d_tests
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const uint32_t kAllLayers = 0xffffffffu;

class PhysicsQuery2DTest : public Physics2DWorldTest
{
protected:
    int Ray(const Vector2f& origin, const Vector2f& direction, float distance, bool forced = false,
            float minDepth = -kInfinity, float maxDepth = kInfinity)
    {
        return PhysicsQuery2D::Raycast(origin, direction, distance, kAllLayers, minDepth, maxDepth, forced, m_Hits,
                                       kMaxHits);
    }
    int Circle(const Vector2f& origin, float radius, const Vector2f& direction, float distance)
    {
        return PhysicsQuery2D::CircleCast(origin, radius, direction, distance, kAllLayers, -kInfinity, kInfinity,
                                          m_Hits, kMaxHits);
    }
    static constexpr int kMaxHits = 8;
    RaycastHit2D m_Hits[kMaxHits];
};

// A ray from inside A through B: with starting inside allowed (or forced) A comes first at the
// origin with the normal against the ray; otherwise only B, where the ray enters it.
TEST_F(PhysicsQuery2DTest, ARayStartingInsideReportsThatColliderFirstOnlyWhenAllowed)
{
    CircleCollider2D& a = MakeCircle("A", Vector3f(0, 0, 0), 1.0f);
    CircleCollider2D& b = MakeCircle("B", Vector3f(3, 0, 0), 0.5f);
    struct Case
    {
        bool setting;
        bool forced;
        bool reportsA;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.setting << c.forced);
        m_Settings->SetQueriesStartInColliders(c.setting);
        const int count = Ray(Vector2f(0, 0), Vector2f(2, 0), 5.0f, c.forced);
        ASSERT_EQ(count, c.reportsA ? 2 : 1);
        const RaycastHit2D* far = &m_Hits[count - 1];
        if (c.reportsA)
        {
            EXPECT_EQ(m_Hits[0].collider, &a);
            EXPECT_EQ(m_Hits[0].fraction, 0.0f);
            EXPECT_EQ(m_Hits[0].distance, 0.0f);
            EXPECT_EQ(m_Hits[0].point, Vector2f(0, 0));
            EXPECT_FLOAT_EQ(m_Hits[0].normal.x, -1.0f);
            EXPECT_FLOAT_EQ(m_Hits[0].normal.y, 0.0f);
        }
        EXPECT_EQ(far->collider, &b);
        EXPECT_NEAR(far->point.x, 2.5f, 1e-5f);
        EXPECT_NEAR(far->distance, 2.5f, 1e-5f);
        EXPECT_NEAR(far->fraction, 0.5f, 1e-6f);
        EXPECT_NEAR(far->normal.x, -1.0f, 1e-5f);
    }
}

// A zero direction casts no ray: only the colliders holding the origin, with a zero normal.
TEST_F(PhysicsQuery2DTest, AZeroDirectionReportsOnlyTheCollidersHoldingTheOrigin)
{
    CircleCollider2D& a = MakeCircle("A", Vector3f(0, 0, 0), 1.0f);
    MakeCircle("B", Vector3f(3, 0, 0), 0.5f);
    ASSERT_EQ(Ray(Vector2f(0, 0), Vector2f(0, 0), 10.0f), 1);
    EXPECT_EQ(m_Hits[0].collider, &a);
    EXPECT_EQ(m_Hits[0].normal, Vector2f(0, 0));
    m_Settings->SetQueriesStartInColliders(false);
    EXPECT_EQ(Ray(Vector2f(0, 0), Vector2f(0, 0), 10.0f), 0);
    EXPECT_EQ(PhysicsQuery2D::Raycast(Vector2f(-5, 0), Vector2f(1, 0), 10.0f, kAllLayers, -kInfinity, kInfinity, true,
                                      m_Hits, 0),
              0);
}

// A collider with two fixtures along the ray is reported once, at the nearer crossing.
TEST_F(PhysicsQuery2DTest, TwoFixturesOfOneColliderGiveOneHitAtTheNearerCrossing)
{
    CircleCollider2D& a = MakeCircle("A", Vector3f(4, 0, 0), 1.0f);
    b2CircleShape second;
    second.m_p.Set(1.0f, 0.0f);
    second.m_radius = 0.5f;
    b2FixtureDef definition;
    definition.shape = &second;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(&a);
    b2Fixture* extra = World().GetGroundBody()->CreateFixture(&definition);
    m_Settings->SetQueriesStartInColliders(false);
    ASSERT_EQ(Ray(Vector2f(-5, 0), Vector2f(1, 0), 20.0f), 1);
    EXPECT_EQ(m_Hits[0].collider, &a);
    EXPECT_NEAR(m_Hits[0].point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(m_Hits[0].distance, 5.5f, 1e-5f);
    World().GetGroundBody()->DestroyFixture(extra);
}

// With the trigger switch off no query reports a trigger; with it on all of them do.
TEST_F(PhysicsQuery2DTest, TriggersAreReportedOnlyWhileQueriesHitTriggers)
{
    GameObject& gameObject = MakeGameObject("Trigger");
    CircleCollider2D& trigger = Add<CircleCollider2D>(gameObject);
    trigger.SetRadius(1.0f);
    trigger.SetIsTrigger(true);
    gameObject.Activate();
    for (bool hitTriggers : {false, true})
    {
        SCOPED_TRACE(hitTriggers);
        m_Settings->SetQueriesHitTriggers(hitTriggers);
        const int expected = hitTriggers ? 1 : 0;
        EXPECT_EQ(Ray(Vector2f(-5, 0), Vector2f(1, 0), 10.0f), expected);
        EXPECT_EQ(Ray(Vector2f(0, 0), Vector2f(1, 0), 10.0f), expected);
        EXPECT_EQ(Circle(Vector2f(-5, 0), 0.5f, Vector2f(1, 0), 10.0f), expected);
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        EXPECT_EQ(PhysicsQuery2D::OverlapPoint(Vector2f(0, 0), kAllLayers, -kInfinity, kInfinity, colliders), expected);
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        EXPECT_EQ(PhysicsQuery2D::GetRayIntersection(Vector3f(0, 0, -5), Vector3f(0, 0, 1), 10.0f, kAllLayers, hits),
                  expected);
    }
}

// The depth range filters by the collider's world z; infinite bounds take every depth, and
// reversed bounds are swapped. The layer mask filters too.
TEST_F(PhysicsQuery2DTest, DepthRangeAndLayerMaskFilterColliders)
{
    MakeCircle("Deep", Vector3f(0, 0, 5), 1.0f, 3);
    struct Case
    {
        float minDepth, maxDepth;
        int hits;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{-kInfinity, kInfinity, 1}, Case{6, 4, 1}, Case{5, 5, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.minDepth << " " << c.maxDepth);
        EXPECT_EQ(Ray(Vector2f(-5, 0), Vector2f(1, 0), 10.0f, false, c.minDepth, c.maxDepth), c.hits);
    }
    EXPECT_EQ(PhysicsQuery2D::Raycast(Vector2f(-5, 0), Vector2f(1, 0), 10.0f, ~(1u << 3), -kInfinity, kInfinity, false,
                                      m_Hits, kMaxHits),
              0);
}

// An infinite ray reaches 100000 and reports its fractions as distances along it.
TEST_F(PhysicsQuery2DTest, AnInfiniteRayReportsFractionsAsDistances)
{
    MakeCircle("Far", Vector3f(1000, 0, 0), 1.0f);
    ASSERT_EQ(Ray(Vector2f(-10, 0), Vector2f(3, 0), kInfinity), 1);
    // Along a ray of 100000 the library's fraction carries about 0.01 of a unit.
    EXPECT_NEAR(m_Hits[0].distance, 1009.0f, 0.1f);
    EXPECT_NEAR(m_Hits[0].fraction, m_Hits[0].distance, 0.1f);
}

// A ray along a row of circles made in a scrambled order meets every one once, nearest first, each
// where the ray enters it: for a few hits and for more than a query sorts in place.
TEST_F(PhysicsQuery2DTest, ARayAlongARowListsEveryCircleByDistance)
{
    const float spacing = 2.0f, radius = 0.5f, startX = -10.0f;
    for (const int count : {2, 7, 64, 65, 150})
    {
        SCOPED_TRACE(count);
        std::vector<CircleCollider2D*> row(size_t(count), nullptr);
        // Every seventh place, wrapping: 0, 7, 14, ... (7 is prime to every count here but 7 itself).
        for (int made = 0, at = 0; made < count; ++made, at = (at + (count % 7 == 0 ? 1 : 7)) % count)
            row[size_t(at)] = &MakeCircle("Row", Vector3f(spacing * float(at), 0, 0), radius);
        std::vector<RaycastHit2D> hits(size_t(count) + 1);
        const float length = spacing * float(count) + 20.0f;
        ASSERT_EQ(PhysicsQuery2D::Raycast(Vector2f(startX, 0), Vector2f(1, 0), length, kAllLayers, -kInfinity,
                                          kInfinity, false, hits.data(), int(hits.size())),
                  count);
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(hits[size_t(i)].collider, row[size_t(i)]) << i;
            // The library carries the crossing as a fraction of the ray: about 1e-5 of its length.
            EXPECT_NEAR(hits[size_t(i)].distance, spacing * float(i) - radius - startX, 1e-5f * length) << i;
        }
        for (CircleCollider2D* circle : row)
            DestroyObjectWithChecks(&circle->GetGameObject(), true);
    }
}

// The point overlap lists each collider holding the point once, nearest z first.
TEST_F(PhysicsQuery2DTest, OverlapPointListsTheNearerDepthFirst)
{
    CircleCollider2D& high = MakeCircle("At3", Vector3f(0, 0, 3), 1.0f);
    CircleCollider2D& low = MakeCircle("At1", Vector3f(0.5f, 0, 1), 1.0f);
    MakeCircle("Away", Vector3f(5, 0, 0), 1.0f);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    ASSERT_EQ(PhysicsQuery2D::OverlapPoint(Vector2f(0.2f, 0), kAllLayers, -kInfinity, kInfinity, colliders), 2);
    EXPECT_EQ(colliders[0], &low);
    EXPECT_EQ(colliders[1], &high);
}

// A 3D ray along z meets the collider planes in the order it crosses them, at the point it
// pierces each plane; one parallel to the XY plane meets none.
TEST_F(PhysicsQuery2DTest, AThreeDimensionalRayMeetsTheCollidersInTheirPlanes)
{
    CircleCollider2D& high = MakeCircle("At3", Vector3f(0, 0, 3), 1.0f);
    CircleCollider2D& low = MakeCircle("At1", Vector3f(0.5f, 0, 1), 1.0f);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);

    EXPECT_EQ(PhysicsQuery2D::GetRayIntersection(Vector3f(-5, 0, 2), Vector3f(1, 0, 0), 20.0f, kAllLayers, hits), 0);

    // From z -10 towards +z over 20: the plane at z 1 first, at d 11, then z 3 at d 13.
    const Vector3f direction = Normalize(Vector3f(0.01f, 0, 1));
    ASSERT_EQ(PhysicsQuery2D::GetRayIntersection(Vector3f(0, 0, -10), direction, 20.0f, kAllLayers, hits), 2);
    EXPECT_EQ(hits[0].collider, &low);
    EXPECT_EQ(hits[1].collider, &high);
    const float d1 = 11.0f / direction.z;
    EXPECT_NEAR(hits[0].fraction, d1 / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[0].distance, d1 / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[0].point.x, direction.x * d1, 1e-4f);
    // Back from z 10 towards -z: z 3 first; an infinite distance gives d itself.
    ASSERT_EQ(PhysicsQuery2D::GetRayIntersection(Vector3f(0, 0, 10), Vector3f(0, 0, -1), kInfinity, kAllLayers, hits),
              2);
    EXPECT_EQ(hits[0].collider, &high);
    EXPECT_NEAR(hits[0].distance, 7.0f, 1e-4f);
    EXPECT_EQ(hits[1].collider, &low);
    EXPECT_NEAR(hits[1].fraction, 9.0f, 1e-4f);

    // The module's answer is the first of them, and the hit's GameObject that of the collider.
    RaycastHit2D hit;
    ASSERT_TRUE(m_Manager->Raycast(::Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)), 20.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, &high);
    EXPECT_EQ(m_Manager->GetRaycastHitGameObject(hit), &high.GetGameObject());
    EXPECT_EQ(m_Manager->GetRaycastHitGameObject(RaycastHit2D()), nullptr);
    EXPECT_FALSE(m_Manager->Raycast(::Ray(Vector3f(9, 9, 10), Vector3f(0, 0, -1)), 20.0f, kAllLayers, hit));
}

// A circle cast meets the collider where the circles first touch, the point on the collider's
// surface and the normal against the cast.
TEST_F(PhysicsQuery2DTest, ACircleCastStopsWhereTheCirclesTouch)
{
    CircleCollider2D& target = MakeCircle("Target", Vector3f(0, 0, 0), 1.0f);
    ASSERT_EQ(Circle(Vector2f(-5, 0), 0.5f, Vector2f(1, 0), 10.0f), 1);
    const RaycastHit2D& hit = m_Hits[0];
    EXPECT_EQ(hit.collider, &target);
    // The library stops within its contact slop of touching.
    EXPECT_NEAR(hit.centroid.x, -1.5f, 0.02f);
    EXPECT_NEAR(hit.distance, hit.centroid.x + 5.0f, 1e-5f);
    EXPECT_NEAR(hit.fraction, hit.distance / 10.0f, 1e-6f);
    EXPECT_NEAR(hit.point.x, -1.0f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 0.0f, 1e-5f);

    EXPECT_EQ(Circle(Vector2f(-5, 0), 0.0001f, Vector2f(1, 0), 10.0f), 0);
    EXPECT_EQ(Circle(Vector2f(-5, 3), 0.5f, Vector2f(1, 0), 10.0f), 0);
}

// A cast starting inside a collider reports it only while queries may start in colliders.
TEST_F(PhysicsQuery2DTest, ACircleCastStartingInAColliderReportsItOnlyWhenAllowed)
{
    CircleCollider2D& inside = MakeCircle("Inside", Vector3f(0, 0, 0), 1.0f);
    ASSERT_EQ(Circle(Vector2f(0.2f, 0), 0.25f, Vector2f(1, 0), 5.0f), 1);
    EXPECT_EQ(m_Hits[0].collider, &inside);
    EXPECT_EQ(m_Hits[0].fraction, 0.0f);
    m_Settings->SetQueriesStartInColliders(false);
    EXPECT_EQ(Circle(Vector2f(0.2f, 0), 0.25f, Vector2f(1, 0), 5.0f), 0);
}

// The particles' batch: one hit per segment, the centre pushed out by the skin, never more
// records than the limit.
TEST_F(PhysicsQuery2DTest, CircleCastSegmentsWriteAtMostTheLimit)
{
    CircleCollider2D& wall = MakeCircle("Wall", Vector3f(0, 0, 0), 1.0f);
    TestRigidbody2D& ball = MakeBall("Ball", Vector3f(0, 10, 0), 1.0f);
    dynamic_array<CircleCastSegment2D> segments(kMemTempAlloc);
    segments.push_back(CircleCastSegment2D{7, Vector2f(-5, 0), 0.0f, Vector2f(5, 0), 2.0f, 0.5f});
    segments.push_back(CircleCastSegment2D{8, Vector2f(-5, 5), 0.0f, Vector2f(5, 5), 2.0f, 0.5f});
    segments.push_back(CircleCastSegment2D{9, Vector2f(-5, 10), 0.0f, Vector2f(5, 10), 2.5f, 0.5f});
    segments.push_back(CircleCastSegment2D{10, Vector2f(5, 0.1f), 0.0f, Vector2f(-5, 0.1f), 2.0f, 0.5f});
    CircleCastHit2D hits[3];
    hits[2].identifier = -1;
    ASSERT_EQ(m_Manager->CircleCastSegments(segments, hits, kAllLayers, 2), 2);
    EXPECT_EQ(hits[2].identifier, -1);
    EXPECT_EQ(hits[0].identifier, 7);
    EXPECT_NEAR(hits[0].position.x, -1.5f - 0.01f, 0.02f);
    EXPECT_EQ(hits[0].z, 2.0f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(hits[0].colliderInstanceID, wall.GetInstanceID());
    EXPECT_EQ(hits[0].bodyInstanceID, wall.GetInstanceID());
    EXPECT_EQ(hits[1].identifier, 9);
    EXPECT_EQ(hits[1].bodyInstanceID, ball.GetInstanceID());
    EXPECT_NE(hits[1].colliderInstanceID, ball.GetInstanceID());
    EXPECT_EQ(m_Manager->CircleCastSegments(segments, hits, kAllLayers, 0), 0);
}
} // namespace
} // namespace physics2d_tests
