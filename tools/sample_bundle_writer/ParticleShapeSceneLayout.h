#pragma once
// The lit scene's particles (sample_bundle_writer --particle-shapes): a system emitting from the
// skinned strip's vertices in their current pose, drawn as small camera-facing squares, and two
// systems drawing one particle each as the built-in unit cube. The writer sets the systems up from
// here and lit_scene_check --particle-shapes computes where their pixels fall from the same numbers
// (LitSceneLayout.h gives the strip, its bones and the camera).
#include <cstdint>

#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace particle_shapes
{
using lit_scene::Vec3;

struct Rgba8
{
    uint8_t r, g, b, a;
};

// All three simulate in world space, emit one burst when they start to play and keep their
// particles still for far longer than the run.
inline constexpr float kLifetime = 100.0f;
inline constexpr float kCycleLength = 10.0f;

// The strip's system: shape type 14 (skinned mesh renderer) on the strip, placement on vertices,
// no start speed, pushed along the strip's normal (0, 0, -1) towards the camera so that the squares
// lie in front of the strip. The strip's mesh colours are not used. The system's own game object
// stands elsewhere: the strip's root bone (its own transform) is the emitter.
inline constexpr char kStripSystemName[] = "Strip Sparks";
inline constexpr Vec3 kStripSystemPosition{2.0f, -1.0f, 3.0f};
inline constexpr uint32_t kStripSystemSeed = 2024u;
inline constexpr int kStripBurst = 48;
inline constexpr float kStripSparkSize = 0.45f;
inline constexpr float kStripNormalOffset = 0.3f;
inline constexpr Rgba8 kStripSparkColor{255, 0, 255, 255};

// One cube particle each: the system at its position (shape off), turned by the start rotation
// (degrees about x, y and z, applied z first, then x, then y), sized, with the renderer's pivot;
// both stand against the sky, clear of the scene's other objects.
struct CubeSystem
{
    const char* name;
    uint32_t seed;
    Vec3 position;
    Vec3 rotationDegrees;
    float size;
    Vec3 pivot;
    Rgba8 color;
};
inline constexpr CubeSystem kCubes[] = {
    {"Cube Particle A", 11u, {4.3f, 3.8f, 0.5f}, {30.0f, 40.0f, 10.0f}, 0.9f, {0.0f, 0.0f, 0.0f}, {30, 220, 230, 255}},
    {"Cube Particle B", 12u, {-4.7f, 3.0f, 0.5f}, {-20.0f, 15.0f, 35.0f}, 0.7f, {0.25f, 0.5f, -0.4f}, {250, 210, 20, 255}},
};
} // namespace particle_shapes
