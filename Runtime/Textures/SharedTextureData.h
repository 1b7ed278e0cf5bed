#pragma once
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Memory/MemoryLabels.h"

// The pixels of a texture with their mip chains, shared with the device thread by reference count.
// Images follow each other, imageSize bytes each; after the last one the array keeps one spare pixel
// for uncompressed formats so row routines may read a little past a row end.
class SharedTextureData : public ThreadSharedObject
{
public:
    SharedTextureData(MemoryLabel label, int width, int height, int format, int imageSize, int imageCount,
                      int mipCount, bool zeroFill, bool allocate);
    // A private copy under the same label.
    SharedTextureData(const SharedTextureData& other);

    // False for an empty array, a compressed format, an image index outside the block or a level
    // beyond the stored chain (levels above 31 count as 31).
    bool GetImageReference(int imageIndex, int mipLevel, ImageReference& out) const;

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetDataSize() const { return m_Data.size(); }
    uint8_t* GetImageData(int imageIndex) { return m_Data.data() + size_t(imageIndex) * size_t(m_ImageSize); }
    const uint8_t* GetImageData(int imageIndex) const
    {
        return m_Data.data() + size_t(imageIndex) * size_t(m_ImageSize);
    }
    void Allocate(bool zeroFill);
    bool IsAllocated() const { return !m_Data.empty(); }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    // Bytes of every image together, without the spare pixel.
    size_t GetTotalImageBytes() const { return size_t(m_ImageSize) * size_t(m_ImageCount); }

private:
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Format;
    int32_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;
};

// A side at a mip level: halved per level, never below 1.
int MipLevelSide(int side, int level);
// The bytes of a mip level of one of the block's images, compressed or not.
uint8_t* MipLevelData(const SharedTextureData& block, int image, int level);

