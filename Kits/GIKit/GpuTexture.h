#pragma once
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"

// The textures the kit writes its output into, supplied by the host. The kit writes a system's
// output texel by texel into the updater's memory (4 bytes a texel, rows `GetRowBytes` apart) and
// commits it after the update.
namespace gikit
{
// Output format codes: 6 is RGBM with range 5 in 8-bit channels (byte order 1: R, G, B, M).
constexpr int kOutputFormatRGBM = 6;
constexpr int kOutputByteOrderRGBM = 1;

class IGpuTextureUpdater : public IGeoReleasable, public NonCopyable
{
public:
    // The first texel of the face (0 for a 2D texture).
    virtual uint8_t* GetOutputMemory(int face) = 0;
    virtual int GetRowBytes() const = 0;
    // Bytes between the slices of a volume; 0 for a 2D texture.
    virtual int GetSlicePitch() const = 0;
    virtual int GetSliceCount() const = 0;
    // Around the kit's writes of one update.
    virtual void BeginWrite() = 0;
    virtual void EndWrite() = 0;
    // After an update wrote the output.
    virtual void Commit() = 0;
    // The output memory holds nothing valid any more (its system is going).
    virtual void Invalidate() = 0;
    // Whether the updater was made for a request with these flags.
    virtual bool MatchesFlags(uint32_t flags) const = 0;
};

class IGpuTexture : public IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator : public NonCopyable
{
public:
    virtual ~IGpuTextureAllocator() = default;
    // Each gives null when the host has no texture of that kind for the kit.
    virtual IGpuTexture* CreateTexture2D(int width, int height, int format, uint32_t flags) = 0;
    virtual IGpuTexture* CreateTexture3D(int width, int height, int depth, int format, uint32_t flags) = 0;
    virtual IGpuTexture* CreateDynamicCubemapTexture(int faceSize, bool mipMaps) = 0;
    virtual IGpuTexture* CreateCubemapTexture(int faceSize, int format, uint32_t flags) = 0;
};

// A texture in the kit's own memory, for a system whose host gives it none: width x height texels
// of 4 bytes, zero-filled. Null when there is no memory.
IGpuTexture* CreateKitCpuTexture(int width, int height, uint32_t flags);
} // namespace gikit
