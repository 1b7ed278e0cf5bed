#include "Runtime/Capture/ScreenshotPNG.h"

#include <png.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Image/ImageReference.h"

namespace
{
std::string FormatPNGError(const png_image& image)
{
    return std::string("PNG encoding failed: ") + image.message;
}
} // namespace

bool EncodeScreenshotPNG(const ImageReference& image, std::vector<uint8_t>& out)
{
    const int format = image.GetFormat();
    if (!image.IsValid() || (format != kTexFormatRGB24 && format != kTexFormatRGBA32)) return false;
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.GetWidth());
    png.height = png_uint_32(image.GetHeight());
    png.format = format == kTexFormatRGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride starts at the last row: the file holds the top row first.
    const png_int_32 stride = -png_int_32(image.GetRowBytes());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.GetImageData(), stride, nullptr))
    {
        ErrorString(FormatPNGError(png));
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.GetImageData(), stride, nullptr))
    {
        ErrorString(FormatPNGError(png));
        return false;
    }
    out.resize(size);
    return true;
}

bool SaveScreenshotPNG(const ImageReference& image, const char* path)
{
    std::vector<uint8_t> bytes;
    return EncodeScreenshotPNG(image, bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path);
}
