#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/dynamic_array.h"

// The two pixel formats an image comes in, numbered as texture formats are.
enum ImageFormat : int32_t
{
    kImageFormatRGB24 = 3,  // 3 bytes per pixel, no alpha
    kImageFormatRGBA32 = 4, // 4 bytes per pixel with alpha
};

// An owning pixel image, rows bottom first as the graphics device reads them.
class Image
{
public:
    // The largest texture side a device takes; also bounds a super-size capture's memory.
    enum
    {
        kMaxSide = 16384
    };
    // An empty image (no pixels) for a side outside 1 to kMaxSide.
    Image(int width, int height, ImageFormat format);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    ImageFormat GetFormat() const { return m_Format; }
    int GetRowBytes() const { return m_Width * GetBytesPerPixel(m_Format); }
    uint8_t* GetData() { return m_Pixels.data(); }
    const uint8_t* GetData() const { return m_Pixels.data(); }
    bool IsEmpty() const { return m_Pixels.empty(); }

    // Converts in place at the same size; dropping alpha keeps the colour bytes, adding it
    // makes every pixel opaque.
    void ConvertTo(ImageFormat format);
    // PNG with the top row first; 4 channels when the format has alpha, else 3.
    bool EncodePNG(std::vector<uint8_t>& out) const;
    // False when the image cannot be encoded or the file cannot be written.
    bool SaveAsPNG(const char* path) const;

    static int GetBytesPerPixel(ImageFormat format) { return format == kImageFormatRGB24 ? 3 : 4; }

private:
    int m_Width = 0;
    int m_Height = 0;
    ImageFormat m_Format;
    // Parentheses: braces would take the label for a pixel value.
    dynamic_array<uint8_t> m_Pixels = dynamic_array<uint8_t>(kMemTexture);
};
