#pragma once
#include <cstdint>

// Groups of render-texture format codes that the render-texture code treats alike.

// Formats 1 and 3: no cube render textures, and no anisotropic filtering.
bool IsDepthRTFormat(int32_t format);
// Formats 1, 2, 3, 13 and 15: filtering falls back to point on devices that cannot filter them.
bool RTFormatNeedsHalfFiltering(int32_t format);
// Formats 11, 12 and 14: likewise for a second filtering capability.
bool RTFormatNeedsFloatFiltering(int32_t format);
