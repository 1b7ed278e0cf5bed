#pragma once
#include "Runtime/Math/Color.h"

// Where a renderer job wants the render-time values of a range of particles: colour, size and
// sheet frame, indexed like the particles.
struct ParticleRenderOutput
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* frame = nullptr;
};
