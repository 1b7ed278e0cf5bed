#pragma once
#include <cstdint>

class GLApiGLES;

// Filtering, wrapping and comparison of a texture, and sampler objects with the same rules.
// filter: 0 point, 1 bilinear, 2 trilinear (only with mips); wrap: 0 repeat, 1 clamp.
// compareMode: 0 depth comparison (less or equal), 1 none, 2 leave as it is.
// srgbMode: 0 decode, 1 skip decoding, others leave as it is.
// Binds the texture on the active unit first.
void SetTextureParams(GLApiGLES& api, int32_t texture, int dimension, int filter, int wrap, int anisotropy,
                      float mipBias, bool hasMips, int compareMode, int srgbMode);
// Sets the four swizzle sources of the texture bound for the dimension from a swizzle pattern.
void SetTextureSwizzle(GLApiGLES& api, int dimension, int pattern);
int32_t CreateSampler(GLApiGLES& api, int filter, int wrap, int anisotropy);
// Nothing for 0 or -1; the name becomes -1.
void DeleteSampler(GLApiGLES& api, int32_t& sampler);
