#pragma once
// The sample physics scene: the bundle writer places its colliders from here and the player's
// start-up test computes, from the same numbers, the shapes the physics kit should hold; the fall
// check computes from them what the falling boxes' reporters print.
#include <cstdint>

namespace physics_scene
{
struct Vec3
{
    float x, y, z;
};

// The layer collision matrix keeps these two layers apart (both rows lose the other's bit).
inline constexpr int kApartLayerA = 8;
inline constexpr int kApartLayerB = 9;

// A ground box on layer 9.
inline constexpr const char* kGroundName = "Ground";
inline constexpr uint32_t kGroundLayer = 9;
inline constexpr Vec3 kGroundPosition{0.0f, -0.5f, 0.0f};
inline constexpr Vec3 kGroundSize{20.0f, 1.0f, 20.0f};

// A trigger capsule along Y on layer 8.
inline constexpr const char* kTriggerName = "Trigger";
inline constexpr uint32_t kTriggerLayer = 8;
inline constexpr Vec3 kTriggerPosition{0.0f, 3.0f, 0.0f};
inline constexpr float kTriggerRadius = 0.5f;
inline constexpr float kTriggerHeight = 3.0f;

// Boxes on the children of scaled parents, one per layer.
struct ScaledBox
{
    const char* parentName;
    const char* name;
    uint32_t layer;
    Vec3 parentPosition;
    Vec3 parentScale;
    Vec3 size;
    Vec3 center;
};
inline constexpr ScaledBox kScaledBoxes[] = {
    {"Wide Parent", "Box 0", 0, {-4.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {"Tall Parent", "Box 2", 2, {0.0f, 1.0f, 4.0f}, {1.0f, 3.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}},
    {"Small Parent", "Box 31", 31, {4.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {2.0f, 2.0f, 2.0f}, {1.0f, 0.0f, 0.0f}},
};

// Unit-wide boxes with a rigidbody and the FallReporter script, dropped onto the ground on layer 0.
struct FallingBox
{
    const char* name;
    float halfHeight;
    Vec3 position;
};
inline constexpr FallingBox kFallingBoxes[] = {
    {"Falling Half", 0.5f, {-2.0f, 2.0f, -4.0f}},
    {"Falling Quarter", 0.25f, {0.0f, 4.0f, -4.0f}},
    {"Falling One", 1.0f, {2.0f, 6.0f, -4.0f}},
};
inline constexpr const char* kFallReporterClass = "SampleScripts.FallReporter";

// With --bouncing-box: one more unit box with the FallReporter, its collider naming a physic
// material whose bounce (combined by the larger mode against the ground's 0) makes it rebound.
inline constexpr FallingBox kBouncingBox{"Bouncing Box", 0.5f, {6.0f, 3.0f, -4.0f}};
inline constexpr const char* kBouncyMaterialName = "Bouncy";
inline constexpr float kBounciness = 0.5f;
inline constexpr int kBounceCombineMax = 3;
} // namespace physics_scene
