#include "Runtime/Textures/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"

SharedTextureData::SharedTextureData(MemoryLabel label, int width, int height, int format, int imageSize,
                                     int imageCount, int mipCount, bool zeroFill, bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (allocate)
        Allocate(zeroFill);
}

SharedTextureData::SharedTextureData(const SharedTextureData& other)
    : ThreadSharedObject(), m_Data(other.m_Data.get_memory_label()), m_Width(other.m_Width),
      m_Height(other.m_Height), m_Format(other.m_Format), m_ImageSize(other.m_ImageSize),
      m_ImageCount(other.m_ImageCount), m_MipCount(other.m_MipCount)
{
    m_Data.resize_uninitialized(other.m_Data.size());
    if (!other.m_Data.empty())
        std::memcpy(m_Data.data(), other.m_Data.data(), other.m_Data.size());
}

void SharedTextureData::Allocate(bool zeroFill)
{
    const size_t sparePixel = IsCompressedTextureFormat(m_Format) ? 0 : size_t(GetBytesFromTextureFormat(m_Format));
    const size_t bytes = GetTotalImageBytes() + sparePixel;
    if (zeroFill)
        m_Data.resize_initialized(bytes, 0);
    else
        m_Data.resize_uninitialized(bytes);
}

bool SharedTextureData::GetImageReference(int imageIndex, int mipLevel, ImageReference& out) const
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format))
        return false;
    mipLevel = std::min(mipLevel, 31);
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= std::max(m_MipCount, 1))
        return false;
    const int width = std::max(m_Width >> mipLevel, 1);
    const int height = std::max(m_Height >> mipLevel, 1);
    const size_t offset = size_t(imageIndex) * size_t(m_ImageSize) +
                          size_t(ComputeMipChainSize(m_Width, m_Height, m_Format, mipLevel));
    out = ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_Format), m_Format,
                         const_cast<uint8_t*>(m_Data.data()) + offset);
    return true;
}

int MipLevelSide(int side, int level)
{
    return std::max(side >> std::min(level, 31), 1);
}

uint8_t* MipLevelData(const SharedTextureData& block, int image, int level)
{
    return const_cast<uint8_t*>(block.GetImageData(image)) +
           ComputeMipChainSize(block.GetWidth(), block.GetHeight(), block.GetFormat(), level);
}
