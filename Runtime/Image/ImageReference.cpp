#include "Runtime/Image/ImageReference.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageResample.h"

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (width > 0 && height > 0 && IsValidImageFormat(format)) m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr) return ImageReference(0, 0, 0, m_Format, nullptr);
    const int clippedX = std::clamp(x, 0, m_Width);
    const int clippedY = std::clamp(y, 0, m_Height);
    const int64_t right = std::min<int64_t>(int64_t(clippedX) + width, m_Width);
    const int64_t bottom = std::min<int64_t>(int64_t(clippedY) + height, m_Height);
    const int clippedWidth = int(std::max<int64_t>(right - clippedX, 0));
    const int clippedHeight = int(std::max<int64_t>(bottom - clippedY, 0));
    uint8_t* data =
        m_Image + int64_t(clippedX) * GetBytesFromTextureFormat(m_Format) + int64_t(clippedY) * m_RowBytes;
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, data);
}

void ImageReference::FlipImageY()
{
    if (m_Image == nullptr) return;
    const size_t bytes = size_t(m_Width) * GetBytesFromTextureFormat(m_Format);
    uint8_t swap[256];
    for (int y = 0; y < m_Height / 2; ++y)
    {
        uint8_t* top = GetRowPtr(y);
        uint8_t* bottom = GetRowPtr(m_Height - 1 - y);
        for (size_t done = 0; done < bytes; done += sizeof(swap))
        {
            const size_t n = std::min(sizeof(swap), bytes - done);
            memcpy(swap, top + done, n);
            memcpy(top + done, bottom + done, n);
            memcpy(bottom + done, swap, n);
        }
    }
}

void ImageReference::ClearImage(const uint8_t color[4], int channelFlags)
{
    if (m_Image == nullptr) return;
    FillImage(*this, color, channelFlags);
}

void BlitImageInto(const ImageReference& source, ImageReference& destination, int mode)
{
    if (!source.IsValid() || !destination.IsValid()) return;
    if (mode == kImageBlitHighQuality)
        ResampleImageHighQuality(source, destination);
    else
        BlitImage(source, destination, mode);
}

void BlitImageAt(ImageReference& destination, int x, int y, const ImageReference& source)
{
    if (!source.IsValid() || !destination.IsValid()) return;
    const int64_t left = std::max(x, 0), top = std::max(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.GetWidth(), destination.GetWidth());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + source.GetHeight(), destination.GetHeight());
    if (right <= left || bottom <= top) return;
    const int width = int(right - left), height = int(bottom - top);
    const ImageReference from = source.ClipImage(int(left - x), int(top - y), width, height);
    ImageReference to = destination.ClipImage(int(left), int(top), width, height);
    BlitImage(from, to, kImageBlitCopy);
}
