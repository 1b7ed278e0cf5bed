#pragma once
#include <cstdint>

class GLApiGLES;

// Texture names, storage and unit bindings through the GL layer's cache.
int32_t GenTexture(GLApiGLES& api);
// Returns the mip count actually allocated (compressed chains lose their smallest levels).
int AllocateTexture(GLApiGLES& api, int32_t texture, int dimension, int row, int mipCount, int width, int height,
                    int depth);
int32_t CreateTexture(GLApiGLES& api, int dimension, int row, int mipCount, int width, int height, int depth);
void BindTextureToUnit(GLApiGLES& api, int unit, int32_t texture, int dimension);
void BindTexture(GLApiGLES& api, int32_t texture, int dimension);
// Unbinds the texture from every unit that holds it, keeping the active unit; the name becomes -1.
void DeleteTexture(GLApiGLES& api, int32_t& texture);
