#pragma once
#include <cstdint>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"

class Light;
class Material;

// The 128-bit hashes by which the GI pipeline tells that lights or the environment changed since it
// last sent them. Each chains SpookyHash pieces through the running value, starting from zero;
// floats enter as their bytes (every NaN as one NaN).

// A float as the hashes quantise it: v x 1000 + 0.5 truncated toward zero, saturated to 32 bits;
// every non-finite value gives one sentinel.
int32_t QuantiseGIValue(float value);
// The quantised values, from zero.
Hash128 HashQuantisedVector3(const float values[3]);
Hash128 HashQuantisedMatrix(const float values[16]);

// Appends the scene's lights that take part in realtime GI with a mode within the mask (an area
// light counts as baked, 2; the others by their lightmapping mode); answers how many it appended.
int CollectGILights(dynamic_array<Light*>& out, int lightmappingMask);
// A light's kind, placement (a directional light by its rotation alone), range, cone, colour,
// intensities and shadow type.
Hash128 ComputeLightHash(const Light& light);
// The render settings' ambient lighting (skybox, gradient or flat colour) with its intensity; zero
// when the intensity is 0 or less, or without render settings.
Hash128 ComputeEnvironmentHash();
// A material's saved properties whatever their order, its lightmap flags and keywords; zero for null.
Hash128 ComputeMaterialHash(const Material* material);
