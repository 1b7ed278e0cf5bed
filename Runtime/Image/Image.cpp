#include "Runtime/Image/Image.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
bool IsValidShape(int width, int height, int format)
{
    return width > 0 && height > 0 && IsValidImageFormat(format);
}
} // namespace

uint8_t* Image::Allocate(int width, int height, int format)
{
    if (!IsValidShape(width, height, format)) return nullptr;
    const size_t bytes = size_t(height) * size_t(width) * GetBytesFromTextureFormat(format) + 16;
    return static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemNewDelete, bytes, 16));
}

Image::Image(int width, int height, int format)
    : ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, format), format, nullptr)
{
    m_Image = Allocate(width, height, format);
}

Image::~Image()
{
    TOVRA_FREE(kMemNewDelete, m_Image);
}

void Image::SetImageSize(int width, int height, int format, bool exactFit)
{
    const int64_t oldCapacity = GetBytesFromTextureFormat(m_Format) + int64_t(m_Height) * m_RowBytes;
    const int64_t newBytesPerPixel = GetBytesFromTextureFormat(format);
    const int64_t required = newBytesPerPixel + int64_t(height) * width * newBytesPerPixel;
    const bool keep = m_Image != nullptr && IsValidShape(width, height, format) &&
                      (exactFit ? oldCapacity == required : oldCapacity >= required);
    if (!keep)
    {
        TOVRA_FREE(kMemNewDelete, m_Image);
        m_Image = Allocate(width, height, format);
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
}

void Image::CopyFrom(const ImageReference& other, bool exactFit)
{
    if (&other == this) return;
    SetImageSize(other.GetWidth(), other.GetHeight(), other.GetFormat(), exactFit);
    BlitImageInto(other, *this, kImageBlitCopy);
}

void Image::ReformatImage(const ImageReference& source, int width, int height, int format, int mode)
{
    ImageReference reshaped(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                            Allocate(width, height, format));
    BlitImageInto(source, reshaped, mode);
    TOVRA_FREE(kMemNewDelete, m_Image);
    static_cast<ImageReference&>(*this) = reshaped;
}

void Image::ReformatImageIfChanged(int width, int height, int format, int mode)
{
    if (width != m_Width || height != m_Height || format != m_Format)
        ReformatImage(*this, width, height, format, mode);
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    int largest = std::max(std::max(width, height), depth);
    int count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

int64_t ComputeMipChainSize(int width, int height, int format, int levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0) return 0;
    int64_t total = 0;
    for (int i = 0; i < levelCount; ++i)
    {
        const int shift = std::min(i, 31);
        total += ComputeImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return total;
}

int64_t ComputeFullMipChainSize(int width, int height, int format)
{
    return ComputeMipChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    if (data == nullptr || bytesPerPixel == 0 || width <= 0 || height <= 0 || depth <= 0) return;
    const int levels = CalculateMipMapCount3D(width, height, depth);
    uint8_t* scratch = nullptr;
    uint8_t* current = data;
    int w = width, h = height, d = depth;
    for (int level = 0; level < levels - 1; ++level)
    {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = size_t(w) * h * bytesPerPixel;
        const size_t nextSliceBytes = size_t(nw) * nh * bytesPerPixel;
        uint8_t* next = current + sliceBytes * d;
        if (d < 2)
        {
            ImageReference from(w, h, w * bytesPerPixel, format, current);
            ImageReference to(nw, nh, nw * bytesPerPixel, format, next);
            BlitImageInto(from, to, kImageBlitBilinear);
        }
        else
        {
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(
                    TOVRA_MALLOC_ALIGNED(kMemTempAlloc, nextSliceBytes + bytesPerPixel, 16));
            for (int k = 0; k < nd; ++k)
            {
                ImageReference even(w, h, w * bytesPerPixel, format, current + sliceBytes * (2 * k));
                ImageReference odd(w, h, w * bytesPerPixel, format, current + sliceBytes * (2 * k + 1));
                ImageReference to(nw, nh, nw * bytesPerPixel, format, next + nextSliceBytes * k);
                ImageReference half(nw, nh, nw * bytesPerPixel, format, scratch);
                BlitImageInto(even, to, kImageBlitBilinear);
                BlitImageInto(odd, half, kImageBlitBilinear);
                uint8_t* out = next + nextSliceBytes * k;
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    out[i] = uint8_t((out[i] + scratch[i]) >> 1);
            }
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
    TOVRA_FREE(kMemTempAlloc, scratch);
}

void PadImageBorder(ImageReference& image, int validWidth, int validHeight)
{
    if (!image.IsValid() || validWidth <= 0 || validHeight <= 0) return;
    const int width = image.GetWidth(), height = image.GetHeight();
    validWidth = std::min(validWidth, width);
    validHeight = std::min(validHeight, height);
    const int b = GetBytesFromTextureFormat(image.GetFormat());
    for (int y = 0; y < validHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + (validWidth - 1) * b;
        for (int x = validWidth; x < width; ++x)
            memcpy(row + x * b, last, b);
    }
    const uint8_t* lastRow = image.GetRowPtr(validHeight - 1);
    for (int y = validHeight; y < height; ++y)
        memcpy(image.GetRowPtr(y), lastRow, size_t(width) * b);
}

void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight,
                               bool clearRest)
{
    const int edge = IsASTCTextureFormat(format) ? GetASTCBlockSize(format) : 4;
    const bool small = format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 ||
                       format == kTexFormatATC_RGB4 || format == kTexFormatEAC_R ||
                       format == kTexFormatEAC_R_SIGNED || format == kTexFormatETC2_RGB ||
                       format == kTexFormatETC2_RGBA1;
    const size_t blockBytes = small ? 8 : 16;
    const int sourceColumns = (sourceWidth + edge - 1) / edge, sourceRows = (sourceHeight + edge - 1) / edge;
    const int destinationColumns = (destinationWidth + edge - 1) / edge;
    const int destinationRows = (destinationHeight + edge - 1) / edge;
    const int columns = std::min(sourceColumns, destinationColumns),
              rows = std::min(sourceRows, destinationRows);
    const size_t destinationRowBytes = destinationColumns * blockBytes;
    for (int r = 0; r < rows; ++r)
    {
        uint8_t* out = destination + r * destinationRowBytes;
        memcpy(out, source + size_t(r) * sourceColumns * blockBytes, columns * blockBytes);
        if (clearRest) memset(out + columns * blockBytes, 0, destinationRowBytes - columns * blockBytes);
    }
    if (clearRest && rows < destinationRows)
        memset(destination + rows * destinationRowBytes, 0, (destinationRows - rows) * destinationRowBytes);
}
