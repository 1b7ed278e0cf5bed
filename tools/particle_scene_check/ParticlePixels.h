#pragma once
// The particle scenes' target compared with the stepped systems: every particle a view-facing
// square of the orthographic camera, in its start colour faded by its colour gradient or in the
// sheet tile its age selects, blended over the clear colour in emission order.
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/particle_scene_check/ParticleStepper.h"

namespace particle_check
{
// One drawn square: its centre and half side in target pixels, and its colour at a pixel.
struct Quad
{
    int system = 0;
    double centerX = 0.0, centerY = 0.0, half = 0.0;
    Rgba8 color{};
    int tile = -1; // the sheet tile, or -1 for the white texel
};

struct TargetComparison
{
    std::vector<Quad> quads;
    // Each system's first square.
    std::vector<size_t> firstQuad;
    // The compared pixels inside each square.
    std::vector<int> compared;
};

// Prints each system's particle count (and ages, for systems that play on awake), then compares
// every pixel whose centre lies clearly inside or outside the squares of one system with the
// clear colour and those squares blended over it; pixels that two systems' squares cover are
// left out (the renderers' order among themselves is the transparent queue's).
TargetComparison CompareTarget(const char* program, const pixel_check::Frame& frame,
                               const std::vector<SimulatedSystem>& systems, pixel_check::Tally& tally);
} // namespace particle_check
