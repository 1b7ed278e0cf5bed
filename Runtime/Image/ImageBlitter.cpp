#include "Runtime/Image/ImageBlitter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
inline uint16_t LoadWord16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

inline void StoreWord16(uint8_t* p, uint16_t v)
{
    memcpy(p, &v, 2);
}

inline uint8_t Widen5(uint32_t v)
{
    return uint8_t((v << 3) | (v >> 2));
}

inline uint8_t Widen6(uint32_t v)
{
    return uint8_t((v << 2) | (v >> 4));
}

// Bytes of an ARGB32 pixel: A, R, G, B.
#define UNORM_TO_ARGB32(name, bytes, body)                                                                   \
    void name(const BlitRowArgs& args)                                                                       \
    {                                                                                                        \
        const uint8_t* s = args.source;                                                                      \
        uint8_t* d = static_cast<uint8_t*>(args.destination);                                                \
        for (int i = 0; i < args.count; ++i, s += (bytes), d += 4)                                           \
        {                                                                                                    \
            body;                                                                                            \
        }                                                                                                    \
    }

#define ARGB32_TO_UNORM(name, bytes, body)                                                                   \
    void name(const BlitRowArgs& args)                                                                       \
    {                                                                                                        \
        const uint8_t* s = args.source;                                                                      \
        uint8_t* d = static_cast<uint8_t*>(args.destination);                                                \
        for (int i = 0; i < args.count; ++i, s += 4, d += (bytes))                                           \
        {                                                                                                    \
            body;                                                                                            \
        }                                                                                                    \
    }

UNORM_TO_ARGB32(Alpha8ToARGB32, 1, d[0] = s[0]; d[1] = d[2] = d[3] = 0)
UNORM_TO_ARGB32(ARGB4444ToARGB32, 2, const uint16_t w = LoadWord16(s); d[0] = uint8_t((w >> 12) * 17);
                d[1] = uint8_t(((w >> 8) & 15) * 17); d[2] = uint8_t(((w >> 4) & 15) * 17);
                d[3] = uint8_t((w & 15) * 17))
UNORM_TO_ARGB32(RGB24ToARGB32, 3, d[0] = 255; d[1] = s[0]; d[2] = s[1]; d[3] = s[2])
UNORM_TO_ARGB32(RGBA32ToARGB32, 4, d[0] = s[3]; d[1] = s[0]; d[2] = s[1]; d[3] = s[2])
UNORM_TO_ARGB32(ARGB32ToARGB32, 4, memcpy(d, s, 4))
UNORM_TO_ARGB32(RGB565ToARGB32, 2, const uint16_t w = LoadWord16(s); d[0] = 255; d[1] = Widen5(w >> 11);
                d[2] = Widen6((w >> 5) & 63); d[3] = Widen5(w & 31))
UNORM_TO_ARGB32(BGR24ToARGB32, 3, d[0] = 255; d[1] = s[2]; d[2] = s[1]; d[3] = s[0])
UNORM_TO_ARGB32(RGBA4444ToARGB32, 2, const uint16_t w = LoadWord16(s); d[0] = uint8_t((w & 15) * 17);
                d[1] = uint8_t((w >> 12) * 17); d[2] = uint8_t(((w >> 8) & 15) * 17);
                d[3] = uint8_t(((w >> 4) & 15) * 17))
UNORM_TO_ARGB32(BGRA32ToARGB32, 4, d[0] = s[3]; d[1] = s[2]; d[2] = s[1]; d[3] = s[0])
UNORM_TO_ARGB32(ABGR32ToARGB32, 4, d[0] = s[0]; d[1] = s[3]; d[2] = s[2]; d[3] = s[1])

ARGB32_TO_UNORM(ARGB32ToAlpha8, 1, d[0] = s[0])
ARGB32_TO_UNORM(ARGB32ToARGB4444, 2,
                StoreWord16(d,
                            uint16_t((s[0] >> 4) << 12 | (s[1] >> 4) << 8 | (s[2] >> 4) << 4 | (s[3] >> 4))))
ARGB32_TO_UNORM(ARGB32ToRGB24, 3, d[0] = s[1]; d[1] = s[2]; d[2] = s[3])
ARGB32_TO_UNORM(ARGB32ToRGBA32, 4, d[0] = s[1]; d[1] = s[2]; d[2] = s[3]; d[3] = s[0])
ARGB32_TO_UNORM(ARGB32ToRGB565, 2,
                StoreWord16(d, uint16_t((s[1] >> 3) << 11 | (s[2] >> 2) << 5 | (s[3] >> 3))))
ARGB32_TO_UNORM(ARGB32ToBGR24, 3, d[0] = s[3]; d[1] = s[2]; d[2] = s[1])
ARGB32_TO_UNORM(ARGB32ToRGBA4444, 2,
                StoreWord16(d,
                            uint16_t((s[1] >> 4) << 12 | (s[2] >> 4) << 8 | (s[3] >> 4) << 4 | (s[0] >> 4))))
ARGB32_TO_UNORM(ARGB32ToBGRA32, 4, d[0] = s[3]; d[1] = s[2]; d[2] = s[1]; d[3] = s[0])
ARGB32_TO_UNORM(ARGB32ToABGR32, 4, d[0] = s[0]; d[1] = s[3]; d[2] = s[2]; d[3] = s[1])

template <int N> void NearestRow(const BlitRowArgs& args)
{
    uint8_t* d = static_cast<uint8_t*>(args.destination);
    uint32_t position = args.start;
    for (int i = 0; i < args.count; ++i, d += N, position += args.step)
        memcpy(d, args.source + size_t(position >> 16) * N, N);
}

inline void Columns(const BlitRowArgs& args, uint32_t position, int& left, int& right)
{
    const int last = args.sourceWidth - 1;
    left = std::min(int(position >> 16), last);
    right = std::min(left + 1, last);
}

// Whole-byte channels: each byte interpolates on its own with 8-bit weights.
template <int N> void BilinearBytesRow(const BlitRowArgs& args)
{
    uint8_t* d = static_cast<uint8_t*>(args.destination);
    const uint32_t fy = (args.fraction >> 8) & 0xFF;
    uint32_t position = args.start;
    for (int i = 0; i < args.count; ++i, d += N, position += args.step)
    {
        int left, right;
        Columns(args, position, left, right);
        const uint32_t fx = (position >> 8) & 0xFF;
        const uint8_t* a = args.source + size_t(left) * N;
        const uint8_t* b = args.source + size_t(right) * N;
        const uint8_t* c = args.source2 + size_t(left) * N;
        const uint8_t* e = args.source2 + size_t(right) * N;
        for (int k = 0; k < N; ++k)
        {
            const uint32_t first = (a[k] * (256 - fx) + b[k] * fx) >> 8;
            const uint32_t second = (c[k] * (256 - fx) + e[k] * fx) >> 8;
            d[k] = uint8_t((first * (256 - fy) + second * fy) >> 8);
        }
    }
}

// 16-bit pixels of packed fields interpolated field by field with `Bits`-bit weights.
template <int Bits, uint16_t... Masks> void BilinearPackedRow(const BlitRowArgs& args)
{
    uint8_t* d = static_cast<uint8_t*>(args.destination);
    const uint32_t one = 1u << Bits;
    const uint32_t fy = (args.fraction >> (16 - Bits)) & (one - 1);
    uint32_t position = args.start;
    for (int i = 0; i < args.count; ++i, d += 2, position += args.step)
    {
        int left, right;
        Columns(args, position, left, right);
        const uint32_t fx = (position >> (16 - Bits)) & (one - 1);
        const uint32_t a = LoadWord16(args.source + size_t(left) * 2),
                       b = LoadWord16(args.source + size_t(right) * 2);
        const uint32_t c = LoadWord16(args.source2 + size_t(left) * 2),
                       e = LoadWord16(args.source2 + size_t(right) * 2);
        uint32_t result = 0;
        for (const uint32_t mask : {uint32_t(Masks)...})
        {
            const int shift = __builtin_ctz(mask);
            const uint32_t first = (((a & mask) >> shift) * (one - fx) + ((b & mask) >> shift) * fx) >> Bits;
            const uint32_t second = (((c & mask) >> shift) * (one - fx) + ((e & mask) >> shift) * fx) >> Bits;
            result |= (((first * (one - fy) + second * fy) >> Bits) << shift) & mask;
        }
        StoreWord16(d, uint16_t(result));
    }
}

struct UnormRows
{
    int format;
    BlitRowFunction toARGB32;
    BlitRowFunction fromARGB32;
    BlitRowFunction bilinear;
};

const UnormRows kUnormRows[] = {
    {kTexFormatAlpha8, Alpha8ToARGB32, ARGB32ToAlpha8, BilinearBytesRow<1>},
    {kTexFormatARGB4444, ARGB4444ToARGB32, ARGB32ToARGB4444,
     BilinearPackedRow<4, 0xF000, 0x0F00, 0x00F0, 0x000F>},
    {kTexFormatRGB24, RGB24ToARGB32, ARGB32ToRGB24, BilinearBytesRow<3>},
    {kTexFormatRGBA32, RGBA32ToARGB32, ARGB32ToRGBA32, BilinearBytesRow<4>},
    {kTexFormatARGB32, ARGB32ToARGB32, ARGB32ToARGB32, BilinearBytesRow<4>},
    {kTexFormatRGB565, RGB565ToARGB32, ARGB32ToRGB565, BilinearPackedRow<5, 0xF800, 0x07E0, 0x001F>},
    {kTexFormatBGR24, BGR24ToARGB32, ARGB32ToBGR24, BilinearBytesRow<3>},
    {kTexFormatRGBA4444, RGBA4444ToARGB32, ARGB32ToRGBA4444,
     BilinearPackedRow<4, 0xF000, 0x0F00, 0x00F0, 0x000F>},
    {kTexFormatBGRA32, BGRA32ToARGB32, ARGB32ToBGRA32, BilinearBytesRow<4>},
    {kTexFormatABGR32, ABGR32ToARGB32, ARGB32ToABGR32, BilinearBytesRow<4>},
};

const UnormRows* FindUnormRows(int format)
{
    for (const UnormRows& rows : kUnormRows)
        if (rows.format == format) return &rows;
    return nullptr;
}

BlitRowFunction GetNearestScaler(int bytesPerPixel)
{
    switch (bytesPerPixel)
    {
    case 1:
        return NearestRow<1>;
    case 2:
        return NearestRow<2>;
    case 3:
        return NearestRow<3>;
    case 4:
        return NearestRow<4>;
    default:
        return nullptr;
    }
}

const int kBilinearIntermediateOrder[] = {
    kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32,   kTexFormatRGBA32,   kTexFormatRGB24,
    kTexFormatBGR24,  kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8};

// A row buffer of `pixels` pixels of `bytes` bytes, with a spare pixel for readers past the end.
struct RowBuffer
{
    uint8_t* data = nullptr;
    explicit RowBuffer(size_t bytes)
    {
        data = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    }
    ~RowBuffer() { TOVRA_FREE(kMemTempAlloc, data); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
};

void ScaleUnorm(const ImageReference& source, ImageReference& destination, int mode)
{
    const int sourceFormat = source.GetFormat(), destinationFormat = destination.GetFormat();
    int intermediate = sourceFormat;
    if (sourceFormat != destinationFormat)
    {
        if (mode == kImageBlitNearest)
            intermediate = destination.GetWidth() < source.GetWidth() ? sourceFormat : destinationFormat;
        else
        {
            intermediate = kTexFormatARGB32;
            for (int candidate : kBilinearIntermediateOrder)
                if (candidate == sourceFormat || candidate == destinationFormat)
                {
                    intermediate = candidate;
                    break;
                }
        }
    }
    const UnormRows* rows = FindUnormRows(intermediate);
    BlitRowFunction scaler = mode == kImageBlitNearest
                                 ? GetNearestScaler(GetBytesFromTextureFormat(intermediate))
                                 : (rows ? rows->bilinear : nullptr);
    if (scaler == nullptr)
    {
        intermediate = kTexFormatARGB32;
        scaler = mode == kImageBlitNearest ? NearestRow<4> : BilinearBytesRow<4>;
    }

    RowConverter in(sourceFormat, intermediate), out(intermediate, destinationFormat);
    const bool convertIn = intermediate != sourceFormat, convertOut = intermediate != destinationFormat;
    if ((convertIn && !in.IsValid()) || (convertOut && !out.IsValid())) return;

    const int sourceWidth = source.GetWidth(), sourceHeight = source.GetHeight();
    const int width = destination.GetWidth(), height = destination.GetHeight();
    const size_t intermediateBytes = size_t(GetBytesFromTextureFormat(intermediate));
    RowBuffer first(convertIn ? (sourceWidth + 1) * intermediateBytes : 16);
    RowBuffer second(convertIn ? (sourceWidth + 1) * intermediateBytes : 16);
    RowBuffer scaled(convertOut ? (width + 1) * intermediateBytes : 16);
    int firstRow = -1, secondRow = -1;

    uint32_t xStart, xStep, yStart, yStep;
    ComputeScaleStep(sourceWidth, width, mode, xStart, xStep);
    ComputeScaleStep(sourceHeight, height, mode, yStart, yStep);
    uint32_t rowPosition = yStart;
    for (int y = 0; y < height; ++y, rowPosition += yStep)
    {
        const int row = std::min(int(rowPosition >> 16), sourceHeight - 1);
        const int next = std::min(row + 1, sourceHeight - 1);
        const uint8_t* rowData = source.GetRowPtr(row);
        const uint8_t* nextData = source.GetRowPtr(next);
        if (convertIn)
        {
            if (firstRow != row)
            {
                // The old second row is usually the new first one: swap instead of converting again.
                if (secondRow == row)
                {
                    std::swap(first.data, second.data);
                    secondRow = firstRow;
                }
                else
                    in.Convert(first.data, rowData, sourceWidth);
                firstRow = row;
            }
            if (mode == kImageBlitBilinear && secondRow != next)
            {
                in.Convert(second.data, nextData, sourceWidth);
                secondRow = next;
            }
            rowData = first.data;
            nextData = mode == kImageBlitBilinear ? second.data : first.data;
        }
        BlitRowArgs args = {convertOut ? scaled.data : destination.GetRowPtr(y),
                            rowData,
                            nextData,
                            width,
                            sourceWidth,
                            xStart,
                            xStep,
                            rowPosition & 0xFFFF};
        scaler(args);
        if (convertOut) out.Convert(destination.GetRowPtr(y), scaled.data, width);
    }
}
} // namespace

BlitRowFunction GetUnormToARGB32(int format)
{
    const UnormRows* rows = FindUnormRows(format);
    return rows ? rows->toARGB32 : nullptr;
}

BlitRowFunction GetARGB32ToUnorm(int format)
{
    const UnormRows* rows = FindUnormRows(format);
    return rows ? rows->fromARGB32 : nullptr;
}

bool IsUnormImageFormat(int format)
{
    return FindUnormRows(format) != nullptr;
}

RowConverter::RowConverter(int sourceFormat, int destinationFormat)
{
    BlitRowFunction toARGB32 = GetUnormToARGB32(sourceFormat);
    BlitRowFunction fromARGB32 = GetARGB32ToUnorm(destinationFormat);
    if (toARGB32 == nullptr || fromARGB32 == nullptr) return;
    if (sourceFormat == kTexFormatARGB32)
        m_First = fromARGB32;
    else if (destinationFormat == kTexFormatARGB32)
        m_First = toARGB32;
    else
    {
        m_First = toARGB32;
        m_Second = fromARGB32;
    }
}

RowConverter::~RowConverter()
{
    TOVRA_FREE(kMemTempAlloc, m_Scratch);
}

void RowConverter::Convert(void* destination, const uint8_t* source, int count)
{
    if (m_Second == nullptr)
    {
        m_First({destination, source, nullptr, count, 0, 0, 0, 0});
        return;
    }
    if (m_ScratchPixels < count)
    {
        TOVRA_FREE(kMemTempAlloc, m_Scratch);
        m_Scratch = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, size_t(count + 1) * 4, 16));
        m_ScratchPixels = count;
    }
    m_First({m_Scratch, source, nullptr, count, 0, 0, 0, 0});
    m_Second({destination, m_Scratch, nullptr, count, 0, 0, 0, 0});
}

void ComputeScaleStep(int sourceSize, int destinationSize, int mode, uint32_t& start, uint32_t& step)
{
    if (mode == kImageBlitBilinear)
    {
        if (destinationSize < sourceSize)
        {
            step = uint32_t((int64_t(sourceSize) << 16) / destinationSize);
            start = step / 2 - 0x8000;
        }
        else
        {
            step = uint32_t((int64_t(sourceSize - 1) << 16) / std::max(destinationSize - 1, 1));
            start = 0;
        }
        return;
    }
    step = uint32_t((int64_t(sourceSize) << 16) / destinationSize);
    start = step / 2;
}

void BlitImage(const ImageReference& source, ImageReference& destination, int mode)
{
    if (!source.IsValid() || !destination.IsValid()) return;
    const bool scale =
        (mode == kImageBlitNearest || mode == kImageBlitBilinear) &&
        (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    const int sourceFormat = source.GetFormat(), destinationFormat = destination.GetFormat();
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    if (sourceFormat == destinationFormat && !scale)
    {
        const size_t bytes = size_t(width) * GetBytesFromTextureFormat(sourceFormat);
        for (int y = 0; y < height; ++y)
            memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
        return;
    }
    if (IsFloatTextureFormat(sourceFormat) || IsHalfTextureFormat(sourceFormat) ||
        IsFloatTextureFormat(destinationFormat) || IsHalfTextureFormat(destinationFormat))
    {
        BlitImageFloat(source, destination, scale);
        return;
    }
    if (!scale)
    {
        RowConverter converter(sourceFormat, destinationFormat);
        if (!converter.IsValid()) return;
        for (int y = 0; y < height; ++y)
            converter.Convert(destination.GetRowPtr(y), source.GetRowPtr(y), width);
        return;
    }
    ScaleUnorm(source, destination, mode);
}
