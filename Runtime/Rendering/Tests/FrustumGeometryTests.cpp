#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Rendering/FrustumGeometry.h"

namespace
{
// Corners of the box [lo, hi] in face order (what a frustum of parallel sides gives).
void BoxSlice(const Vector3f& lo, const Vector3f& hi, Vector3f corners[8])
{
    MinMaxAABBCorners(MinMaxAABB(lo, hi), corners);
}

// A slice whose near quad has half-size n at depth 0 and far quad half-size f at depth d.
void TaperedSlice(float n, float f, float d, Vector3f corners[8])
{
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(sx[i] * n, sy[i] * n, 0);
        corners[4 + i] = Vector3f(sx[i] * f, sy[i] * f, d);
    }
}
} // namespace

TEST(FrustumCorners, InverseOfTheProjectionGivesTheFrustum)
{
    const Matrix4x4f projection = Matrix4x4f::MakePerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrixGeneral(projection, inverse));
    Vector3f corners[8];
    ComputeFrustumCorners(inverse, corners);
    // 90 degrees: the half-size equals the distance; the camera looks down -z.
    EXPECT_TRUE(CompareApproximately(corners[0], Vector3f(-1, -1, -1), 1e-4f));
    EXPECT_TRUE(CompareApproximately(corners[2], Vector3f(1, 1, -1), 1e-4f));
    EXPECT_TRUE(CompareApproximately(corners[5], Vector3f(10, -10, -10), 1e-3f));
    EXPECT_TRUE(CompareApproximately(corners[7], Vector3f(-10, 10, -10), 1e-3f));

    Vector3f sliced[8];
    SliceFrustumCorners(corners, 0.5f, 1.0f, sliced);
    EXPECT_TRUE(CompareApproximately(sliced[1], Vector3f(5.5f, -5.5f, -5.5f), 1e-3f));
    EXPECT_EQ(sliced[6], corners[6]);

    float zeros[16] = {};
    ComputeFrustumCorners(Matrix4x4f(zeros), corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(c, Vector3f::zero);
}

TEST(FrustumCorners, SliceBoundingSphereTakesEachBranch)
{
    Vector3f corners[8], center;
    float radius = 0;

    // A wide far quad: the sphere on its diagonal 5-7 already holds the near corners.
    TaperedSlice(0.5f, 4.0f, 1.0f, corners);
    FrustumSliceBoundingSphere(corners, center, radius);
    EXPECT_TRUE(CompareApproximately(center, Vector3f(0, 0, 1)));
    EXPECT_FLOAT_EQ(radius, 4.0f * std::sqrt(2.0f));

    // A tall, thin near quad: the sphere on its left side 0-3 holds the far diagonal 5-7.
    TaperedSlice(0.5f, 0.5f, 0.5f, corners);
    corners[0] = Vector3f(-0.1f, -4, 0);
    corners[3] = Vector3f(-0.1f, 4, 0);
    FrustumSliceBoundingSphere(corners, center, radius);
    EXPECT_TRUE(CompareApproximately(center, Vector3f(-0.1f, 0, 0)));
    EXPECT_FLOAT_EQ(radius, 4.0f);

    // A deep slice: neither diagonal sphere suffices, the sphere passes through all four corners.
    TaperedSlice(1.0f, 2.0f, 10.0f, corners);
    FrustumSliceBoundingSphere(corners, center, radius);
    for (int i : {0, 3, 5, 7})
        EXPECT_NEAR(Magnitude(corners[i] - center), radius, 1e-4f) << i;
    EXPECT_GT(radius, 5.0f);
}

TEST(ShadowFocus, UnclippedSliceExtrudesEveryCornerTowardsTheLight)
{
    Vector3f corners[8];
    BoxSlice(Vector3f(0, 0, 0), Vector3f(1, 1, 1), corners);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    ComputeShadowFocusPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(-10, -10, -10), Vector3f(10, 10, 10)),
                             points);
    // Six faces of four points each, every point followed by its exit at the box top y = 10; no
    // crossings, so every cap polygon is empty.
    ASSERT_EQ(points.size(), 48u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        EXPECT_TRUE(p.x == 0 || p.x == 1) << i;
        EXPECT_EQ(points[i + 1], Vector3f(p.x, 10, p.z)) << i;
    }
    // The first face is the near quad; every later plane rotates it by one point.
    EXPECT_EQ(points[0], corners[2]);
}

TEST(ShadowFocus, CutByTheSceneBoxWorkedByHand)
{
    Vector3f corners[8];
    BoxSlice(Vector3f(0, 0, 0), Vector3f(1, 1, 1), corners);
    const MinMaxAABB scene(Vector3f(-10, 0.5f, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points(kMemTempAlloc);
    ComputeShadowFocusPoints(corners, Vector3f(1, 0, 0), scene, points);

    // y >= 0.5 halves the near, far and two side quads (4 points each), keeps the top quad (4),
    // drops the bottom, and caps the cut with the 8 crossings: 28 points, each with an exit at
    // x = -10 since the ray runs against the light direction.
    ASSERT_EQ(points.size(), 56u);
    std::vector<Vector3f> distinct;
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        EXPECT_GE(p.y, 0.5f);
        EXPECT_EQ(points[i + 1], Vector3f(-10, p.y, p.z)) << i;
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
            distinct.push_back(p);
    }
    EXPECT_EQ(distinct.size(), 8u) << "the corners of [0,1] x [0.5,1] x [0,1]";
    for (const Vector3f& p : distinct)
        EXPECT_TRUE((p.x == 0 || p.x == 1) && (p.y == 0.5f || p.y == 1) && (p.z == 0 || p.z == 1));

    points.clear();
    ComputeShadowFocusPoints(corners, Vector3f(1, 0, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_TRUE(points.empty()) << "a slice outside the scene has no focus";
}

TEST(ShadowFocus, PointsWhoseRayMissesTheBoxHaveNoExit)
{
    Vector3f corners[8];
    BoxSlice(Vector3f(0, 0, 0), Vector3f(1, 1, 1), corners);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    // The light runs along x exactly: y and z stay put and lie inside, so each point gets its exit.
    ComputeShadowFocusPoints(corners, Vector3f(-1, 0, 0), MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), points);
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t i = 0; i < points.size(); i += 2)
        EXPECT_EQ(points[i + 1].x, 1.0f);
}

TEST(LightBounds, ClippedPolygonsProjectAndClampToTheScreen)
{
    // Identity projection with w = 1 + z: two quads, one behind the plane z >= 0.
    Matrix4x4f m;
    m[11] = 1.0f;
    const Vector3f points[8] = {Vector3f(-3, 0, 1), Vector3f(3, 0, 1), Vector3f(3, 0.5f, 1), Vector3f(-3, 0.5f, 1),
                                Vector3f(0, 0, -2), Vector3f(1, 0, -2), Vector3f(1, 1, -2), Vector3f(0, 1, -2)};
    const uint8_t counts[2] = {4, 4};
    const float big = 1e9f;
    MinMaxAABB bounds(Vector3f(big, big, big), Vector3f(-big, -big, -big));
    ProjectClippedPolygonsBounds(points, counts, 2, Plane(Vector3f(0, 0, 1), 0), m, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, 0, 0.5f));
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 0.25f, 0.5f));
}

TEST(LightBounds, SpotPyramid)
{
    const Matrix4x4f light = Matrix4x4f::MakeTranslation(Vector3f(1, 2, 3));
    Vector3f p[5];
    SpotLightPyramidPoints(4.0f, 2.0f, light, p);
    EXPECT_EQ(p[0], Vector3f(1, 2, 3));
    EXPECT_EQ(p[1], Vector3f(-1, 0, 7));
    EXPECT_EQ(p[2], Vector3f(3, 0, 7));
    EXPECT_EQ(p[3], Vector3f(3, 4, 7));
    EXPECT_EQ(p[4], Vector3f(-1, 4, 7));
}
