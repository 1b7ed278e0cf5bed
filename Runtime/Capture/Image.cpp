#include "Runtime/Capture/Image.h"

#include <png.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
std::string FormatPNGError(const png_image& image)
{
    return std::string("PNG encoding failed: ") + image.message;
}
} // namespace

Image::Image(int width, int height, ImageFormat format) : m_Format(format)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
    m_Width = width;
    m_Height = height;
    m_Pixels.resize_initialized(size_t(width) * size_t(height) * size_t(GetBytesPerPixel(format)), 0);
}

void Image::ConvertTo(ImageFormat format)
{
    if (format == m_Format) return;
    const size_t pixels = size_t(m_Width) * size_t(m_Height);
    dynamic_array<uint8_t> converted(kMemTexture);
    converted.resize_uninitialized(pixels * size_t(GetBytesPerPixel(format)));
    const uint8_t* source = m_Pixels.data();
    uint8_t* destination = converted.data();
    for (size_t i = 0; i < pixels; ++i)
    {
        memcpy(destination, source, 3);
        if (format == kImageFormatRGBA32) destination[3] = 255;
        source += GetBytesPerPixel(m_Format);
        destination += GetBytesPerPixel(format);
    }
    m_Pixels.swap(converted);
    m_Format = format;
}

bool Image::EncodePNG(std::vector<uint8_t>& out) const
{
    if (IsEmpty()) return false;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(m_Width);
    image.height = png_uint_32(m_Height);
    image.format = m_Format == kImageFormatRGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride starts at the last row: the file holds the top row first.
    const png_int_32 stride = -png_int_32(GetRowBytes());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_Pixels.data(), stride, nullptr))
    {
        ErrorString(FormatPNGError(image));
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_Pixels.data(), stride, nullptr))
    {
        ErrorString(FormatPNGError(image));
        return false;
    }
    out.resize(size);
    return true;
}

bool Image::SaveAsPNG(const char* path) const
{
    std::vector<uint8_t> bytes;
    return EncodePNG(bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path);
}
