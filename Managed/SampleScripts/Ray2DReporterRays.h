#pragma once
// The rays the Ray2DReporter casts across the sample 2D scene's circles; the ray check computes
// from the same numbers (and the scene's layout) what it must print.
namespace ray2d_reporter
{
// A 2D ray for Physics2D.Raycast over every layer and depth.
struct FlatRay
{
    float originX, originY;
    float directionX, directionY;
    float distance;
};
// A 3D ray for Physics2D.GetRayIntersectionAll over every layer; a distance of 0 stands for
// infinity.
struct DepthRay
{
    float originX, originY, originZ;
    float directionX, directionY, directionZ;
    float distance;
};

inline constexpr FlatRay kFlatRays[] = {
    {-10.0f, 0.0f, 1.0f, 0.0f, 20.0f},  // across the wide circle
    {0.0f, 5.0f, 0.0f, -2.0f, 20.0f},   // down onto the mirrored circle
    {4.5f, 1.0f, 1.0f, 0.0f, 5.0f},     // from inside the small circle
    {-10.0f, 10.0f, 1.0f, 0.0f, 20.0f}, // above everything
};
inline constexpr DepthRay kDepthRays[] = {
    {0.0f, -3.5f, -10.0f, 0.0f, 0.0f, 1.0f, 0.0f},    // through the mirrored circle's plane at z 1
    {-3.5f, 0.0f, 10.0f, 0.0f, 0.0f, -1.0f, 20.0f},   // down through the wide circle at z 0
    {-4.0f, 0.5f, -10.0f, 0.5f, 0.0f, 10.0f, 100.0f}, // slanting through the wide circle
    {10.0f, 10.0f, -10.0f, 0.0f, 0.0f, 1.0f, 50.0f},  // beside everything
};
} // namespace ray2d_reporter
