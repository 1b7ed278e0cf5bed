#pragma once
#include <cstdint>

class GLApiGLES;
struct GraphicsCaps;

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

// Specifies (or, for storage rows, updates) one level; face -1 for non-cube textures.
void UploadTextureLevel(GLApiGLES& api, int32_t texture, int dimension, int face, int row, int level, int width,
                        int height, int depth, int dataSize, const void* data);
// Updates a region of one level with the sub-image calls.
void UploadTextureRegion(GLApiGLES& api, int32_t texture, int dimension, int row, int level, int x, int y, int z,
                         int width, int height, int depth, int dataSize, const void* data);
// Binds, generates the chain from level 0 and re-binds the unit's previous texture.
void GenerateMipmaps(GLApiGLES& api, int32_t texture, int dimension);
// The format texture data is turned into before upload: decompressed, converted or unchanged.
int GetUploadFormat(const GraphicsCaps& caps, int textureFormat);
// Uploads a whole mip chain (six faces faceStride apart for cubes). The chain is checked against
// dataSize first: a shortfall uploads nothing, logs an error and answers 0. Returns bytes uploaded.
int64_t UploadTexture(GLApiGLES& api, int32_t texture, int dimension, int textureFormat, const void* data,
                      int64_t dataSize, int64_t faceStride, int width, int height, int depth, int mipCount, bool srgb);
// Uploads a width x height region of one level of a 2D texture, converted or decompressed as a whole
// upload would be. The region's bytes are checked against dataSize first. Returns bytes uploaded.
int64_t UploadTextureSubRegion(GLApiGLES& api, int32_t texture, int textureFormat, const void* data,
                               int64_t dataSize, int level, int x, int y, int width, int height, bool srgb);
