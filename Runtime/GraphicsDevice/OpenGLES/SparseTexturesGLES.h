#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/GraphicsDevice/GfxDevice.h"

class GLApiGLES;

// Allocates a partially resident 2D texture. The size must be a multiple of the format's page size
// (tileWidth x tileHeight); the mip tail below the sparse levels is committed whole. False, with an
// error logged, when it is not.
bool CreateSparseTexture(GLApiGLES& api, int32_t texture, int dimension, int row, int mipCount, int width,
                         int height, int& tileWidth, int& tileHeight, int& sparseLevels);

// Partially resident textures by texture ID, on the current GL API.
class SparseTexturesGLES
{
public:
    // Replaces an older texture of the ID. The tile size, or 0 x 0 when the texture cannot be made.
    static SparseTextureInfo Create(int32_t textureID, int width, int height, int textureFormat,
                                    int mipCount);
    // Commits (data given) or releases (no data) the tile's page on a sparse mip, then uploads the
    // tile's texels clipped to the mip. data holds one whole tile, dataSize bytes.
    static void UpdateTile(int32_t textureID, int tileX, int tileY, int mip, const void* data,
                           size_t dataSize);
    static void Remove(int32_t textureID);
    // Forgets every texture (at engine shutdown, with or without a GL context).
    static void Clear();
    // The GL texture of an ID, 0 when there is none.
    static int32_t GetTexture(int32_t textureID);

private:
    struct Entry
    {
        int32_t texture;
        int width, height;
        int tileWidth, tileHeight;
        int sparseLevels;
        int textureFormat;
    };
    static std::map<int32_t, Entry>& Entries();
};
