#include <gtest/gtest.h>

#include "Runtime/Rendering/Intersection.h"

TEST(RayTests, RayAndSegmentAgainstPlane)
{
    const Plane floor(Vector3f(0, 1, 0), -2); // y >= 2
    float t = -1.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 5, 0), Vector3f(0, -2, 0)), floor, t));
    EXPECT_FLOAT_EQ(t, 1.5f);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 5, 0), Vector3f(1, 0, 0)), floor, t)) << "parallel";
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 5, 0), Vector3f(0, 1, 0)), floor, t)) << "behind";
    EXPECT_FLOAT_EQ(t, -3.0f) << "t is still written when the plane is behind";

    Vector3f point(9, 9, 9);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 4, 0), floor, point));
    EXPECT_EQ(point, Vector3f(1, 2, 0));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 2, 0), floor, point)) << "end on the plane";
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 3, 0), Vector3f(1, 4, 0), floor, point)) << "short of it";
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(5, 0, 0), floor, point)) << "parallel";
}

TEST(RayTests, TriangleHitsFromBothFacesAndOnEdges)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"front face", Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), true, 2.0f},
        {"back face", Ray(Vector3f(0.25f, 0.25f, -3), Vector3f(0, 0, 2)), true, 1.5f},
        {"on the long edge (u + v = 1)", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"on a corner", Ray(Vector3f(1, 0, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"just past the long edge", Ray(Vector3f(0.5f, 0.5001f, 1), Vector3f(0, 0, -1)), false, 0},
        {"outside on u", Ray(Vector3f(-0.1f, 0.5f, 1), Vector3f(0, 0, -1)), false, 0},
        {"triangle behind the origin", Ray(Vector3f(0.25f, 0.25f, -1), Vector3f(0, 0, -1)), false, 0},
        {"parallel to the triangle", Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), false, 0},
    };
    for (const Case& test : cases)
    {
        float t = -7.0f;
        EXPECT_EQ(IntersectRayTriangle(test.ray, a, b, c, t), test.hit) << test.name;
        if (test.hit)
            EXPECT_FLOAT_EQ(t, test.t) << test.name;
        else
            EXPECT_EQ(t, -7.0f) << test.name << ": a miss leaves t alone";
    }
    EXPECT_FLOAT_EQ(TriangleArea(a, b, c), 0.5f);
}

TEST(PolygonClipping, KeepsOrderAndCollectsCrossings)
{
    const Plane right(Vector3f(1, 0, 0), 0); // x >= 0
    Vector3f out[8];
    Vector3f crossings[8];
    uint8_t count = 99, crossingCount = 0;

    const Vector3f inside[3] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)};
    ASSERT_TRUE(ClipPolygonByPlane(3, inside, right, count, out, crossingCount, crossings));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0], inside[1]) << "output starts at the end of the first edge";
    EXPECT_EQ(out[1], inside[2]);
    EXPECT_EQ(out[2], inside[0]);
    EXPECT_EQ(crossingCount, 0);

    const Vector3f outside[3] = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0)};
    EXPECT_FALSE(ClipPolygonByPlane(3, outside, right, count, out, crossingCount, crossings));
    EXPECT_EQ(count, 0);

    // A square across the plane: in -> out, out -> out, out -> in, in -> in.
    const Vector3f square[4] = {Vector3f(1, -1, 0), Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(1, 1, 0)};
    crossingCount = 1; // the caller's list grows from where it is
    ASSERT_TRUE(ClipPolygonByPlane(4, square, right, count, out, crossingCount, crossings));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(out[0], Vector3f(0, -1, 0));
    EXPECT_EQ(out[1], Vector3f(0, 1, 0));
    EXPECT_EQ(out[2], Vector3f(1, 1, 0));
    EXPECT_EQ(out[3], Vector3f(1, -1, 0));
    ASSERT_EQ(crossingCount, 3);
    EXPECT_EQ(crossings[1], Vector3f(0, -1, 0));
    EXPECT_EQ(crossings[2], Vector3f(0, 1, 0));

    const Vector3f segment[2] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    count = 5;
    EXPECT_FALSE(ClipPolygonByPlane(2, segment, right, count, out, crossingCount, crossings));
    EXPECT_EQ(count, 0);
}
