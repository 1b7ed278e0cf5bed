#pragma once
// The sample 2D physics scene: the bundle writer places its circle colliders from here and the
// player's start-up test computes, from the same numbers, the fixtures the 2D world should hold;
// the ray check computes from them what the scene's Ray2DReporter prints.
#include <cstdint>

namespace physics2d_scene
{
struct Vec3
{
    float x, y, z;
};

// The 2D settings' gravity.
inline constexpr float kGravityX = 0.0f;
inline constexpr float kGravityY = -5.0f;

// Circle colliders on the children of scaled parents.
struct ScaledCircle
{
    const char* parentName;
    const char* name;
    Vec3 parentPosition;
    Vec3 parentScale;
    float radius;
    float offsetX, offsetY;
};
inline constexpr ScaledCircle kScaledCircles[] = {
    {"Wide Parent", "Wide Circle", {-4.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}, 0.5f, 0.25f, 0.0f},
    {"Mirrored Parent", "Mirrored Circle", {0.0f, -2.0f, 1.0f}, {2.0f, -3.0f, 1.0f}, 0.5f, 0.0f, 0.5f},
    {"Small Parent", "Small Circle", {4.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f}, 2.0f, 1.0f, 0.0f},
};

// A GameObject with the Ray2DReporter script, when the sample scripts are in the bundle.
inline constexpr const char* kReporterName = "Ray2D Reporter";
inline constexpr const char* kRay2DReporterClass = "SampleScripts.Ray2DReporter";

// The start-up test drops a ball of this radius from this height above the top of this circle.
inline constexpr int kLandingCircle = 1;
inline constexpr float kDroppedRadius = 0.5f;
inline constexpr float kDropHeight = 2.0f;
} // namespace physics2d_scene
