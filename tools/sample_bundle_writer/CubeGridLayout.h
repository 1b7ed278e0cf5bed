#pragma once
// Where the cube-grid scene puts its cubes, camera and lights: the bundle writer places them from
// here and the scene's pixel check computes the colours they should leave on the screen from the
// same numbers. N cubes of one lit material stand on a square grid about the origin, resting on
// y = 0; the camera looks down at the grid's centre from far enough to see all of them.
#include <cmath>
#include <cstdint>

#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace cube_grid
{
using lit_scene::Rgb;
using lit_scene::Vec3;

// The rendering size the scene is drawn at (the player's --render-size).
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

inline constexpr float kCubeSide = 0.8f;
inline constexpr float kSpacing = 1.2f;
inline constexpr Rgb kAlbedo{0.75f, 0.6f, 0.45f};
inline constexpr Rgb kBackground{0.2f, 0.3f, 0.4f};
inline constexpr Rgb kAmbient{0.12f, 0.12f, 0.15f};

// The camera, turned this far down about x, the default 60-degree vertical field of view.
inline constexpr float kCameraPitch = 40.0f;
inline constexpr float kFieldOfView = 60.0f;

// The sun turned kSunPitch degrees about x after kSunYaw about y; it shines along its forward axis.
inline constexpr float kSunPitch = 55.0f;
inline constexpr float kSunYaw = -30.0f;
inline constexpr Rgb kSunColor{0.85f, 0.8f, 0.7f};
inline constexpr Vec3 kLampPosition{1.5f, 3.0f, -2.0f};
inline constexpr Rgb kLampColor{0.6f, 0.45f, 0.3f};
inline constexpr float kLampRange = 30.0f;
// How far the sun's shadows reach with `--shadows`: past the far corner of a grid of 1,000.
inline constexpr float kShadowDistance = 80.0f;

// The cube's mesh about its centre: four vertices per face so each face keeps its own normal;
// each face's corners run clockwise seen from outside, so back faces can be culled.
struct CubeMesh
{
    Vec3 positions[24];
    Vec3 normals[24];
    uint16_t indices[36];
};

inline CubeMesh MakeCubeMesh()
{
    // Per face: its normal n and the axes a and b (a x b = n) its corners span.
    const Vec3 faces[6][3] = {
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    const float h = 0.5f * kCubeSide;
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    CubeMesh mesh{};
    for (int f = 0; f < 6; ++f)
    {
        const Vec3 &n = faces[f][0], &a = faces[f][1], &b = faces[f][2];
        for (int c = 0; c < 4; ++c)
        {
            const float sa = signs[c][0], sb = signs[c][1];
            mesh.positions[f * 4 + c] = {(n.x + sa * a.x + sb * b.x) * h, (n.y + sa * a.y + sb * b.y) * h,
                                         (n.z + sa * a.z + sb * b.z) * h};
            mesh.normals[f * 4 + c] = n;
        }
        const int corner[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            mesh.indices[f * 6 + i] = uint16_t(f * 4 + corner[i]);
    }
    return mesh;
}

// Cubes per row: the smallest square that holds them all.
inline int Side(int count)
{
    int side = int(std::ceil(std::sqrt(double(count))));
    while (side * side < count) ++side;
    return side > 0 ? side : 1;
}

// Cube i fills rows from the nearest (lowest z) outwards, each from left to right.
inline Vec3 CubeCentre(int index, int count)
{
    const int side = Side(count);
    const float first = -0.5f * float(side - 1) * kSpacing;
    return {first + float(index % side) * kSpacing, 0.5f * kCubeSide, first + float(index / side) * kSpacing};
}

// Back along the view direction from the grid's centre, far enough for the nearest row's corners
// to stay inside the frame.
inline Vec3 CameraPosition(int count)
{
    const float distance = 1.1f * float(Side(count)) * kSpacing + 3.0f;
    const float pitch = kCameraPitch * 3.14159265f / 180.0f;
    return {0.0f, distance * std::sin(pitch), -distance * std::cos(pitch)};
}
} // namespace cube_grid
