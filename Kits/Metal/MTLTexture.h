#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/MTLPixelFormat.h"
#include "Kits/Metal/NSObject.h"

// Textures that keep their bytes: every level of every slice (array element, cube face) as its own
// image, rows top first, the samples of a multisampled pixel side by side.
namespace mtl
{
enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureType3D = 7,
};

struct MTLOrigin
{
    uint32_t x = 0, y = 0, z = 0;
};

struct MTLSize
{
    uint32_t width = 0, height = 0, depth = 1;
};

struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};

inline MTLRegion MTLRegionMake2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}

class MTLTextureDescriptor : public NSObject
{
public:
    MTLTextureType textureType = MTLTextureType2D;
    uint32_t pixelFormat = MTLPixelFormatRGBA8Unorm;
    int width = 1;
    int height = 1;
    int depth = 1;
    int mipmapLevelCount = 1;
    int sampleCount = 1;
    int arrayLength = 1;

    // A 2D descriptor; mipmapped asks for the full chain.
    static MTLTextureDescriptor texture2DDescriptor(uint32_t format, int width, int height, bool mipmapped);
};

class MTLTexture : public NSObject
{
public:
    // The device makes textures (MTLDevice::newTextureWithDescriptor), which checks the descriptor.
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);

    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLTextureType textureType() const { return m_Descriptor.textureType; }
    uint32_t pixelFormat() const { return m_Descriptor.pixelFormat; }
    int width() const { return m_Descriptor.width; }
    int height() const { return m_Descriptor.height; }
    int depth() const { return m_Descriptor.depth; }
    int mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    int sampleCount() const { return m_Descriptor.sampleCount; }
    int arrayLength() const { return m_Descriptor.arrayLength; }
    // Array elements, times six faces for a cube.
    int sliceCount() const;
    uint32_t levelWidth(int level) const;
    uint32_t levelHeight(int level) const;
    uint32_t levelDepth(int level) const;
    void setLabel(std::string text) { label = std::move(text); }
    std::string label;

    // The image of a level and slice (null outside the texture).
    std::vector<uint8_t>* image(int level = 0, int slice = 0);
    const std::vector<uint8_t>* image(int level, int slice) const;
    // Level 0 of slice 0.
    std::vector<uint8_t>& bytes() { return *image(0, 0); }

    // Copies between memory and a region of a level; bytesPerImage steps between depth planes of a 3D
    // texture, and both are 0 for the PVRTC formats (rows and images packed). A region outside the
    // level, a multisampled texture, a block-compressed region off the block grid or a row pitch
    // that cannot hold a row is misuse: nothing is copied.
    void replaceRegion(const MTLRegion& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, int level, const void* bytes, size_t bytesPerRow);
    void getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, int level,
                  int slice) const;
    void getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, int level) const;

private:
    // Pitches of the copy in blocks; false when the call is misuse (already reported).
    bool CheckCopy(const char* call, const MTLRegion& region, int level, int slice, size_t& bytesPerRow,
                   size_t& bytesPerImage, size_t& rowBytes, uint32_t& rows) const;
    // copy(offset in the level's image, offset in memory) for every row of blocks of the region.
    template <class Copy>
    void ForEachRow(const MTLRegion& region, int level, size_t bytesPerRow, size_t bytesPerImage, uint32_t rows,
                    Copy copy) const;

    MTLTextureDescriptor m_Descriptor;
    std::vector<std::vector<uint8_t>> m_Images;
};
using MTLTextureRef = std::shared_ptr<MTLTexture>;
} // namespace mtl
