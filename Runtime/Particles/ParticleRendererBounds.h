#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"

// What the bounds need of the system's renderer: stretched particles reach back along their
// velocity, mesh particles are as large as their meshes, and the pivot moves every particle.
struct ParticleRendererBounds
{
    static constexpr int32_t kRenderModeStretch = 1;
    static constexpr int32_t kRenderModeMesh = 4;

    int32_t renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
    float maxMeshExtent = 0.0f; // the largest extent length of the renderer's meshes
    Vector3f pivot = Vector3f::zero;
};
