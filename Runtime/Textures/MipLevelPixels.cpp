#include "Runtime/Textures/MipLevelPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/PixelCodecs.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

namespace
{
const char* const kReadError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
    "RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char* const kWriteError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const ColorRGBAf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

bool IsReadableCompressed(int format)
{
    return format == kTexFormatETC_RGB4 || format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1 ||
           format == kTexFormatETC2_RGBA8 || IsASTCTextureFormat(format) || IsPVRTCTextureFormat(format);
}

bool CheckRectangle(int width, int height, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (x >= 0 && y >= 0 && int64_t(x) + w <= width && int64_t(y) + h <= height) return true;
    // One buffer for every failing test: the last one's text is what is logged.
    char message[256];
    if (x < 0) snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0) snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if (int64_t(x) + w > width)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    ErrorString(static_cast<const char*>(message));
    return false;
}

bool IsReadableUncompressed(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGB565:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

// Decodes the blocks holding the rectangle of an ASTC level: the covered block rows and columns
// are gathered and decoded as one small level.
DecodedImageRect DecompressASTCRect(const uint8_t* data, int width, int format, int x, int y, int w, int h)
{
    const int n = GetASTCBlockSize(format);
    const int columns = (width + n - 1) / n;
    const int firstColumn = x / n, lastColumn = (x + w - 1) / n;
    const int firstRow = y / n, lastRow = (y + h - 1) / n;
    const int coveredColumns = lastColumn - firstColumn + 1, coveredRows = lastRow - firstRow + 1;
    const size_t bytes = size_t(coveredColumns) * coveredRows * 16;
    uint8_t* gathered = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    for (int r = 0; r < coveredRows; ++r)
        memcpy(gathered + size_t(r) * coveredColumns * 16,
               data + (size_t(firstRow + r) * columns + firstColumn) * 16, size_t(coveredColumns) * 16);
    const int decodedWidth = coveredColumns * n, decodedHeight = coveredRows * n;
    DecodedImageRect rect = {static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(
                                 kMemTempAlloc, size_t(decodedWidth) * decodedHeight * 4, 16)),
                             n, decodedWidth, firstColumn * n, firstRow * n};
    const bool decoded = DecompressNativeTextureFormat(format, decodedWidth, decodedHeight, gathered, bytes,
                                                       decodedWidth, decodedHeight, rect.pixels);
    TOVRA_FREE(kMemTempAlloc, gathered);
    if (!decoded) FreeDecodedImageRect(rect);
    return rect;
}
} // namespace

int ApplyTextureWrap(int coordinate, int size, int wrap)
{
    if (size <= 0) return 0;
    if (wrap == kMipLevelWrapClamp) return std::clamp(coordinate, 0, size - 1);
    const int remainder = coordinate % size;
    return remainder < 0 ? remainder + size : remainder;
}

void FreeDecodedImageRect(DecodedImageRect& rect)
{
    TOVRA_FREE(kMemTempAlloc, rect.pixels);
    rect.pixels = nullptr;
}

DecodedImageRect DecompressImageRect(const uint8_t* data, int width, int height, int format, int x, int y,
                                     int w, int h)
{
    DecodedImageRect none = {nullptr, 0, 0, 0, 0};
    if (data == nullptr || width <= 0 || height <= 0 || w <= 0 || h <= 0 || x < 0 || y < 0 ||
        int64_t(x) + w > width || int64_t(y) + h > height)
        return none;
    if (IsPVRTCTextureFormat(format))
    {
        DecodedImageRect rect = {
            static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, size_t(width) * height * 4, 16)), width,
            width, 0, 0};
        if (!DecompressNativeTextureFormat(format, width, height, data,
                                           size_t(ComputeImageSize(width, height, format)), width, height,
                                           rect.pixels))
            FreeDecodedImageRect(rect);
        return rect;
    }
    if (IsASTCTextureFormat(format)) return DecompressASTCRect(data, width, format, x, y, w, h);
    if (!IsReadableCompressed(format)) return none;

    const int b = GetTextureSizeAlignment(format);
    const size_t blockBytes = format == kTexFormatETC2_RGBA8 ? 16 : 8;
    const size_t blocksPerRow = (size_t(width) + b - 1) / b;
    const int alignedX = x - x % b, alignedY = y - y % b;
    const int alignedWidth = (x + w - alignedX + b - 1) / b * b;
    const int alignedHeight = (y + h - alignedY + b - 1) / b * b;
    DecodedImageRect rect = {static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(
                                 kMemTempAlloc, size_t(alignedWidth) * alignedHeight * 4, 16)),
                             b, alignedWidth, alignedX, alignedY};
    // Offsets count whole blocks, so levels whose width is not a multiple of the block edge work too.
    for (int band = 0; band < alignedHeight; band += b)
    {
        const size_t offset =
            (size_t(alignedY + band) / b * blocksPerRow + size_t(alignedX) / b) * blockBytes;
        const size_t available = size_t(alignedWidth) / b * blockBytes;
        if (!DecompressNativeTextureFormat(format, alignedWidth, b, data + offset, available, alignedWidth, b,
                                           rect.pixels + size_t(band) * alignedWidth * 4))
        {
            FreeDecodedImageRect(rect);
            break;
        }
    }
    return rect;
}

ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, int format, int wrap, int x, int y)
{
    x = ApplyTextureWrap(x, width, wrap);
    y = ApplyTextureWrap(y, height, wrap);
    if (IsCompressedTextureFormat(format))
    {
        if (!IsReadableCompressed(format))
        {
            ErrorString(kReadError);
            return kOpaqueWhite;
        }
        DecodedImageRect rect = DecompressImageRect(data, width, height, format, x, y, 1, 1);
        if (rect.pixels == nullptr) return kOpaqueWhite;
        const uint8_t* p = rect.Texel(x, y);
        const ColorRGBAf color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        FreeDecodedImageRect(rect);
        return color;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    if (data == nullptr || width <= 0 || height <= 0 || bytes == 0)
    {
        ErrorString(kReadError);
        return kOpaqueWhite;
    }
    ColorRGBAf color = kOpaqueWhite;
    UnpackColorf(data + (size_t(y) * width + x) * bytes, format, color);
    return color;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int wrap, float u,
                                 float v)
{
    const float fx = u * float(width), fy = v * float(height);
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const float tx = fx - floorX, ty = fy - floorY;
    // Coordinates far outside the level are clamped before conversion so the cast stays defined.
    const int x0 = int(std::clamp(floorX, -1e9f, 1e9f)), y0 = int(std::clamp(floorY, -1e9f, 1e9f));
    ColorRGBAf c00, c10, c01, c11;
    if (IsCompressedTextureFormat(format) && !IsReadableCompressed(format))
    {
        ErrorString(kReadError);
        return kOpaqueWhite;
    }
    if (IsCompressedTextureFormat(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        ColorRGBAf block[4];
        if (!GetImagePixels(data, width, height, format, x0, y0, 2, 2, block)) return kOpaqueWhite;
        c00 = block[0];
        c10 = block[1];
        c01 = block[2];
        c11 = block[3];
    }
    else
    {
        c00 = GetImagePixel(data, width, height, format, wrap, x0, y0);
        c10 = GetImagePixel(data, width, height, format, wrap, x0 + 1, y0);
        c01 = GetImagePixel(data, width, height, format, wrap, x0, y0 + 1);
        c11 = GetImagePixel(data, width, height, format, wrap, x0 + 1, y0 + 1);
    }
    return (c10 * tx + c00 * (1.0f - tx)) * (1.0f - ty) + (c11 * tx + c01 * (1.0f - tx)) * ty;
}

namespace
{
// The rectangle read both colour depths share: compressed levels decode the covering blocks (PVRTC
// only whole), uncompressed ones are unpacked texel by texel.
template <class Color, class FromDecoded, class FromTexel>
bool ReadImageRect(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                   Color* out, FromDecoded fromDecoded, FromTexel fromTexel)
{
    if (!CheckRectangle(width, height, x, y, w, h)) return false;
    if (IsReadableCompressed(format) &&
        (!IsPVRTCTextureFormat(format) || (x == 0 && y == 0 && w == width && h == height)))
    {
        DecodedImageRect rect = DecompressImageRect(data, width, height, format, x, y, w, h);
        if (rect.pixels == nullptr) return false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                *out++ = fromDecoded(rect.Texel(x + i, y + j));
        FreeDecodedImageRect(rect);
        return true;
    }
    if (!IsReadableUncompressed(format))
    {
        ErrorString(kReadError);
        return false;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    for (int j = 0; j < h; ++j)
    {
        const uint8_t* p = data + (size_t(y + j) * width + x) * bytes;
        for (int i = 0; i < w; ++i, p += bytes)
            *out++ = fromTexel(p);
    }
    return true;
}
} // namespace

bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                    ColorRGBAf* out)
{
    return ReadImageRect(
        data, width, height, format, x, y, w, h, out,
        [](const uint8_t* p)
        { return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); },
        [format](const uint8_t* p)
        {
            ColorRGBAf color;
            UnpackColorf(p, format, color);
            return color;
        });
}

bool GetImagePixels32(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                      ColorRGBA32* out)
{
    return ReadImageRect(
        data, width, height, format, x, y, w, h, out,
        [](const uint8_t* p) { return ColorRGBA32(p[0], p[1], p[2], p[3]); },
        [format](const uint8_t* p)
        {
            ColorRGBA32 color;
            if (format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat)
            {
                ColorRGBAf f;
                UnpackColorf(p, format, f);
                color = ColorRGBA32(uint8_t(FloatToUnorm(f.r, 255)), uint8_t(FloatToUnorm(f.g, 255)),
                                    uint8_t(FloatToUnorm(f.b, 255)), uint8_t(FloatToUnorm(f.a, 255)));
            }
            else
                UnpackColor32(p, format, color);
            return color;
        });
}

bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                    int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kWriteError);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (int64_t(colorCount) < int64_t(w) * h)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
        break;
    default:
        ErrorString(kWriteError);
        return false;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    for (int j = 0; j < h; ++j)
    {
        uint8_t* p = data + (size_t(y + j) * width + x) * bytes;
        for (int i = 0; i < w; ++i, p += bytes)
            PackColorf(p, *colors++, format);
    }
    return true;
}
