#pragma once
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

// A view of pixel rows that belong to someone else. Data is null unless the size is positive and
// the format is an image format; rows may be longer than the width (a sub-rectangle).
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + int64_t(y) * m_RowBytes; }
    bool IsValid() const { return m_Image != nullptr; }

    // The part of this image inside the rectangle, moved to the edges where it starts outside.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    void FlipImageY();
    // Writes the colour (bytes R, G, B, A) into the colour channels (flag 1) and alpha (flag 2).
    void ClearImage(const uint8_t color[4], int channelFlags);

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitNearest = 1,
    kImageBlitBilinear = 2,
    kImageBlitHighQuality = 3,
};

void BlitImageInto(const ImageReference& source, ImageReference& destination, int mode);
// Copies the source with its top-left pixel at (x, y), clipped to the destination.
void BlitImageAt(ImageReference& destination, int x, int y, const ImageReference& source);
