#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Settings/TriangleBarycentricCoordinates.h"

namespace
{
struct BarycentricCase
{
    const char* what;
    Vector3f a, b, c, p, weights;
};

const BarycentricCase kCases[] = {
    {"p at a", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
    {"p at b", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
    {"height above the plane is ignored",
     {0, 0, 0},
     {1, 0, 0},
     {0, 1, 0},
     {0.25f, 0.25f, 5},
     {0.5f, 0.25f, 0.25f}},
    {"plane x = 0 projects onto (y, z)",
     {0, 0, 0},
     {0, 1, 0},
     {0, 0, 1},
     {7, 0.25f, 0.5f},
     {0.25f, 0.25f, 0.5f}},
    {"plane y = 0 projects onto (x, z)",
     {0, 0, 0},
     {1, 0, 0},
     {0, 0, 1},
     {0.25f, 9, 0.5f},
     {0.25f, 0.25f, 0.5f}},
    {"reversed winding", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.25f, 0.5f, 0}, {0.25f, 0.5f, 0.25f}},
    {"point outside gives a negative weight", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {-1, 2, 0}},
    // Normal (-1, 0, -1): x and z tie, x wins, so p projects onto (y, z) and lands on a; the
    // (x, y) projection would give (0.5, 0, 0.5).
    {"tie between x and z goes to x", {0, 0, 0}, {0, 1, 0}, {1, 0, -1}, {0.5f, 0, 0}, {1, 0, 0}},
};
} // namespace

TEST(LightmapSettingsBarycentric, TableOfTriangles)
{
    for (const BarycentricCase& c : kCases)
    {
        const Vector3f w = TriangleBarycentricCoordinates(c.a, c.b, c.c, c.p);
        EXPECT_NEAR(w.x, c.weights.x, 1e-6f) << c.what;
        EXPECT_NEAR(w.y, c.weights.y, 1e-6f) << c.what;
        EXPECT_NEAR(w.z, c.weights.z, 1e-6f) << c.what;
    }
}

TEST(LightmapSettingsBarycentric, TrianglesWithoutAreaGiveEqualFiniteWeights)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        Vector3f a, b, c, p;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},           // one point
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 0, 0}},           // collinear
        {{0, 0, 0}, {1e-30f, 0, 0}, {0, 1e-30f, 0}, {1, 1, 0}}, // area below what a float holds
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {inf, 0, 0}},         // a point at infinity
    };
    for (const auto& c : cases)
    {
        const Vector3f w = TriangleBarycentricCoordinates(c.a, c.b, c.c, c.p);
        EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
        EXPECT_FLOAT_EQ(w.x, 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(w.y, 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(w.z, 1.0f / 3.0f);
    }
}
