#include "Kits/Metal/MTLTexture.h"

#include <algorithm>
#include <cstring>

#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
bool IsPVRTC(uint32_t format)
{
    return format >= MTLPixelFormatPVRTC_RGB_2BPP && format <= MTLPixelFormatPVRTC_RGBA_4BPP_sRGB;
}

uint32_t Positive(int value)
{
    return value > 0 ? uint32_t(value) : 0u;
}
} // namespace

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptor(uint32_t format, int width, int height, bool mipmapped)
{
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    int levels = 1;
    if (mipmapped)
        for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    descriptor.mipmapLevelCount = levels;
    return descriptor;
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor) : m_Descriptor(descriptor)
{
    m_Descriptor.mipmapLevelCount = std::max(m_Descriptor.mipmapLevelCount, 1);
    m_Descriptor.sampleCount = std::max(m_Descriptor.sampleCount, 1);
    m_Descriptor.arrayLength = std::max(m_Descriptor.arrayLength, 1);
    m_Descriptor.depth = std::max(m_Descriptor.depth, 1);
    const size_t samples = size_t(m_Descriptor.sampleCount);
    m_Images.resize(size_t(sliceCount()) * size_t(m_Descriptor.mipmapLevelCount));
    for (int slice = 0; slice < sliceCount(); ++slice)
        for (int level = 0; level < m_Descriptor.mipmapLevelCount; ++level)
            image(level, slice)->assign(
                MTLImageBytes(pixelFormat(), levelWidth(level), levelHeight(level)) * levelDepth(level) * samples, 0);
}

int MTLTexture::sliceCount() const
{
    return m_Descriptor.arrayLength * (m_Descriptor.textureType == MTLTextureTypeCube ? 6 : 1);
}

uint32_t MTLTexture::levelWidth(int level) const
{
    return std::max(Positive(m_Descriptor.width) >> std::min(level, 31), 1u);
}

uint32_t MTLTexture::levelHeight(int level) const
{
    return std::max(Positive(m_Descriptor.height) >> std::min(level, 31), 1u);
}

uint32_t MTLTexture::levelDepth(int level) const
{
    if (m_Descriptor.textureType != MTLTextureType3D) return 1;
    return std::max(Positive(m_Descriptor.depth) >> std::min(level, 31), 1u);
}

std::vector<uint8_t>* MTLTexture::image(int level, int slice)
{
    if (level < 0 || level >= m_Descriptor.mipmapLevelCount || slice < 0 || slice >= sliceCount()) return nullptr;
    return &m_Images[size_t(slice) * size_t(m_Descriptor.mipmapLevelCount) + size_t(level)];
}

const std::vector<uint8_t>* MTLTexture::image(int level, int slice) const
{
    return const_cast<MTLTexture*>(this)->image(level, slice);
}

bool MTLTexture::CheckCopy(const char* call, const MTLRegion& region, int level, int slice, size_t& bytesPerRow,
                           size_t& bytesPerImage, size_t& rowBytes, uint32_t& rows) const
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(pixelFormat());
    const std::string what = std::string(call) + " of texture \"" + label + "\": ";
    if (image(level, slice) == nullptr || layout == nullptr)
    {
        ReportMetalMisuse(what + "level or slice outside the texture");
        return false;
    }
    if (sampleCount() > 1)
    {
        ReportMetalMisuse(what + "a multisampled texture has no CPU access");
        return false;
    }
    const uint32_t w = levelWidth(level), h = levelHeight(level), d = levelDepth(level);
    const MTLOrigin& o = region.origin;
    const MTLSize& s = region.size;
    if (s.width == 0 || s.height == 0 || s.depth == 0 || o.x > w || s.width > w - o.x || o.y > h ||
        s.height > h - o.y || o.z > d || s.depth > d - o.z)
    {
        ReportMetalMisuse(what + "region outside the level");
        return false;
    }
    if (IsPVRTC(pixelFormat()))
    {
        if (o.x != 0 || o.y != 0 || s.width != w || s.height != h || bytesPerRow != 0 || bytesPerImage != 0)
        {
            ReportMetalMisuse(what + "PVRTC data covers whole levels, with row and image pitches 0");
            return false;
        }
        rowBytes = MTLImageBytes(pixelFormat(), w, h);
        rows = 1;
        bytesPerRow = rowBytes;
        bytesPerImage = rowBytes;
        return true;
    }
    const uint32_t bw = layout->blockWidth, bh = layout->blockHeight;
    const bool alignedX = o.x % bw == 0 && (s.width % bw == 0 || o.x + s.width == w);
    const bool alignedY = o.y % bh == 0 && (s.height % bh == 0 || o.y + s.height == h);
    if (!alignedX || !alignedY)
    {
        ReportMetalMisuse(what + "region off the block grid");
        return false;
    }
    rowBytes = MTLRowBytes(pixelFormat(), s.width);
    rows = (s.height + bh - 1) / bh;
    if (bytesPerRow < rowBytes)
    {
        ReportMetalMisuse(what + "bytesPerRow cannot hold a row of the region");
        return false;
    }
    if (s.depth > 1 && bytesPerImage < bytesPerRow * rows)
    {
        ReportMetalMisuse(what + "bytesPerImage cannot hold an image of the region");
        return false;
    }
    if (bytesPerImage == 0) bytesPerImage = bytesPerRow * rows;
    return true;
}

void MTLTexture::replaceRegion(const MTLRegion& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                               size_t bytesPerImage)
{
    if (bytes == nullptr)
    {
        ReportMetalMisuse("replaceRegion: without bytes");
        return;
    }
    size_t rowBytes = 0;
    uint32_t rows = 0;
    if (!CheckCopy("replaceRegion", region, level, slice, bytesPerRow, bytesPerImage, rowBytes, rows)) return;
    uint8_t* texture = image(level, slice)->data();
    const auto* memory = static_cast<const uint8_t*>(bytes);
    ForEachRow(region, level, bytesPerRow, bytesPerImage, rows, [&](size_t inTexture, size_t inMemory) {
        std::memcpy(texture + inTexture, memory + inMemory, rowBytes);
    });
}

void MTLTexture::replaceRegion(const MTLRegion& region, int level, const void* bytes, size_t bytesPerRow)
{
    replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, int level,
                          int slice) const
{
    if (bytes == nullptr)
    {
        ReportMetalMisuse("getBytes: without a destination");
        return;
    }
    size_t rowBytes = 0;
    uint32_t rows = 0;
    if (!CheckCopy("getBytes", region, level, slice, bytesPerRow, bytesPerImage, rowBytes, rows)) return;
    const uint8_t* texture = image(level, slice)->data();
    auto* memory = static_cast<uint8_t*>(bytes);
    ForEachRow(region, level, bytesPerRow, bytesPerImage, rows, [&](size_t inTexture, size_t inMemory) {
        std::memcpy(memory + inMemory, texture + inTexture, rowBytes);
    });
}

template <class Copy>
void MTLTexture::ForEachRow(const MTLRegion& region, int level, size_t bytesPerRow, size_t bytesPerImage, uint32_t rows,
                            Copy copy) const
{
    const MTLPixelFormatLayout& layout = *GetMTLPixelFormatLayout(pixelFormat());
    const size_t levelRow = MTLRowBytes(pixelFormat(), levelWidth(level));
    const size_t levelImage = MTLImageBytes(pixelFormat(), levelWidth(level), levelHeight(level));
    for (uint32_t z = 0; z < region.size.depth; ++z)
        for (uint32_t row = 0; row < rows; ++row)
            copy(size_t(region.origin.z + z) * levelImage + size_t(region.origin.y / layout.blockHeight + row) * levelRow +
                     size_t(region.origin.x / layout.blockWidth) * layout.bytesPerBlock,
                 z * bytesPerImage + row * bytesPerRow);
}

void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, int level) const
{
    getBytes(bytes, bytesPerRow, 0, region, level, 0);
}
} // namespace mtl
