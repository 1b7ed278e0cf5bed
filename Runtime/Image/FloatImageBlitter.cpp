#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Rows pass through RGBA float quadruples; a channel the source lacks reads 1.0.
typedef void (*FloatRowReader)(const uint8_t* source, float* rgba, int count);
typedef void (*FloatRowWriter)(const float* rgba, uint8_t* destination, int count);

inline float LoadFloat(const uint8_t* p)
{
    float v;
    memcpy(&v, p, 4);
    return v;
}

inline uint16_t LoadHalf(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// Component index per R, G, B, A within the pixel, -1 where absent.
struct FloatLayout
{
    int format;
    int components;
    bool half;
    int index[4];
};

constexpr FloatLayout kFloatLayouts[] = {
    {kTexFormatRFloat, 1, false, {0, -1, -1, -1}}, {kTexFormatRGFloat, 2, false, {0, 1, -1, -1}},
    {kTexFormatRGBFloat, 3, false, {0, 1, 2, -1}}, {kTexFormatRGBAFloat, 4, false, {0, 1, 2, 3}},
    {kTexFormatARGBFloat, 4, false, {1, 2, 3, 0}}, {kTexFormatRHalf, 1, true, {0, -1, -1, -1}},
    {kTexFormatRGHalf, 2, true, {0, 1, -1, -1}},   {kTexFormatRGBAHalf, 4, true, {0, 1, 2, 3}},
};

template <int Format> constexpr const FloatLayout& LayoutOf()
{
    for (const FloatLayout& layout : kFloatLayouts)
        if (layout.format == Format) return layout;
    return kFloatLayouts[0];
}

template <int Format> void ReadFloatRow(const uint8_t* source, float* rgba, int count)
{
    constexpr FloatLayout layout = LayoutOf<Format>();
    constexpr int size = layout.half ? 2 : 4;
    const float* halves = layout.half ? GetHalfToFloatTable() : nullptr;
    for (int i = 0; i < count; ++i, source += layout.components * size, rgba += 4)
        for (int c = 0; c < 4; ++c)
        {
            const int index = layout.index[c];
            if (index < 0)
                rgba[c] = 1.0f;
            else if (layout.half)
                rgba[c] = halves[LoadHalf(source + index * 2)];
            else
                rgba[c] = LoadFloat(source + index * 4);
        }
}

template <int Format> void WriteFloatRow(const float* rgba, uint8_t* destination, int count)
{
    constexpr FloatLayout layout = LayoutOf<Format>();
    constexpr int size = layout.half ? 2 : 4;
    for (int i = 0; i < count; ++i, destination += layout.components * size, rgba += 4)
        for (int c = 0; c < 4; ++c)
        {
            const int index = layout.index[c];
            if (index < 0) continue;
            if (layout.half)
            {
                const uint16_t h = FloatToHalf(rgba[c]);
                memcpy(destination + index * 2, &h, 2);
            }
            else
                memcpy(destination + index * 4, &rgba[c], 4);
        }
}

struct FloatRows
{
    int format;
    FloatRowReader read;
    FloatRowWriter write;
};

#define FLOAT_ROWS(format)                                                                                   \
    {                                                                                                        \
        format, ReadFloatRow<format>, WriteFloatRow<format>                                                  \
    }
const FloatRows kFloatRows[] = {FLOAT_ROWS(kTexFormatRFloat),    FLOAT_ROWS(kTexFormatRGFloat),
                                FLOAT_ROWS(kTexFormatRGBFloat),  FLOAT_ROWS(kTexFormatRGBAFloat),
                                FLOAT_ROWS(kTexFormatARGBFloat), FLOAT_ROWS(kTexFormatRHalf),
                                FLOAT_ROWS(kTexFormatRGHalf),    FLOAT_ROWS(kTexFormatRGBAHalf)};

const FloatRows* FindFloatRows(int format)
{
    for (const FloatRows& rows : kFloatRows)
        if (rows.format == format) return &rows;
    return nullptr;
}

inline uint8_t FloatToByte(float x)
{
    if (x < 0.0f) return 0;
    if (x > 1.0f) return 255;
    return uint8_t(x * 255.0f + 0.5f);
}

struct ScratchFloats
{
    float* data;
    explicit ScratchFloats(int pixels)
        : data(static_cast<float*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, size_t(pixels + 1) * 16, 16)))
    {
    }
    ~ScratchFloats() { TOVRA_FREE(kMemTempAlloc, data); }
    ScratchFloats(const ScratchFloats&) = delete;
    ScratchFloats& operator=(const ScratchFloats&) = delete;
};

// Equal sizes (the overlapping region): every pair through RGBA floats or ARGB32 bytes.
void ConvertFloat(const ImageReference& source, ImageReference& destination)
{
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    const FloatRows* from = FindFloatRows(source.GetFormat());
    const FloatRows* to = FindFloatRows(destination.GetFormat());
    ScratchFloats rgba(width);
    if (from && to)
    {
        for (int y = 0; y < height; ++y)
        {
            from->read(source.GetRowPtr(y), rgba.data, width);
            to->write(rgba.data, destination.GetRowPtr(y), width);
        }
        return;
    }
    if (from)
    {
        BlitRowFunction out = GetARGB32ToUnorm(destination.GetFormat());
        if (out == nullptr) return;
        ScratchFloats argb(width);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(argb.data);
        for (int y = 0; y < height; ++y)
        {
            from->read(source.GetRowPtr(y), rgba.data, width);
            for (int i = 0; i < width; ++i)
            {
                const float* p = rgba.data + i * 4;
                bytes[i * 4 + 0] = FloatToByte(p[3]);
                bytes[i * 4 + 1] = FloatToByte(p[0]);
                bytes[i * 4 + 2] = FloatToByte(p[1]);
                bytes[i * 4 + 3] = FloatToByte(p[2]);
            }
            out({destination.GetRowPtr(y), bytes, nullptr, width, 0, 0, 0, 0});
        }
        return;
    }
    BlitRowFunction in = GetUnormToARGB32(source.GetFormat());
    if (in == nullptr || to == nullptr) return;
    ScratchFloats argb(width);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(argb.data);
    for (int y = 0; y < height; ++y)
    {
        in({bytes, source.GetRowPtr(y), nullptr, width, 0, 0, 0, 0});
        for (int i = 0; i < width; ++i)
        {
            float* p = rgba.data + i * 4;
            p[0] = bytes[i * 4 + 1] * 0.003921569f;
            p[1] = bytes[i * 4 + 2] * 0.003921569f;
            p[2] = bytes[i * 4 + 3] * 0.003921569f;
            p[3] = bytes[i * 4 + 0] * 0.003921569f;
        }
        to->write(rgba.data, destination.GetRowPtr(y), width);
    }
}

// Bilinear between two images of one 16-byte float format; false (logged) for anything else.
bool ScaleFloat(const ImageReference& source, ImageReference& destination)
{
    const int format = source.GetFormat();
    if (format != destination.GetFormat())
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    if (format != kTexFormatRGBAFloat && format != kTexFormatARGBFloat)
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return false;
    }
    const int sourceWidth = source.GetWidth(), sourceHeight = source.GetHeight();
    uint32_t xStart, xStep, yStart, yStep;
    ComputeScaleStep(sourceWidth, destination.GetWidth(), kImageBlitBilinear, xStart, xStep);
    ComputeScaleStep(sourceHeight, destination.GetHeight(), kImageBlitBilinear, yStart, yStep);
    uint32_t rowPosition = yStart;
    for (int y = 0; y < destination.GetHeight(); ++y, rowPosition += yStep)
    {
        const int row = std::min(int(rowPosition >> 16), sourceHeight - 1);
        const int next = std::min(row + 1, sourceHeight - 1);
        const float v = float(rowPosition & 0xFFFF) / 65536.0f;
        const uint8_t* first = source.GetRowPtr(row);
        const uint8_t* second = source.GetRowPtr(next);
        uint8_t* out = destination.GetRowPtr(y);
        uint32_t position = xStart;
        for (int x = 0; x < destination.GetWidth(); ++x, position += xStep)
        {
            const int left = std::min(int(position >> 16), sourceWidth - 1);
            const int right = std::min(left + 1, sourceWidth - 1);
            const float u = float(position & 0xFFFF) / 65536.0f;
            for (int c = 0; c < 4; ++c)
            {
                const float l0 = LoadFloat(first + left * 16 + c * 4),
                            r0 = LoadFloat(first + right * 16 + c * 4);
                const float l1 = LoadFloat(second + left * 16 + c * 4),
                            r1 = LoadFloat(second + right * 16 + c * 4);
                const float value = v * (r1 * u + l1 * (1.0f - u)) + (1.0f - v) * (r0 * u + l0 * (1.0f - u));
                memcpy(out + x * 16 + c * 4, &value, 4);
            }
        }
    }
    return true;
}

bool IsFloatOrHalf(int format)
{
    return IsFloatTextureFormat(format) || IsHalfTextureFormat(format);
}
} // namespace

void BlitImageFloat(const ImageReference& source, ImageReference& destination, bool scale)
{
    if (!scale)
    {
        ConvertFloat(source, destination);
        return;
    }
    const bool sourceFloat = IsFloatOrHalf(source.GetFormat());
    const bool destinationFloat = IsFloatOrHalf(destination.GetFormat());
    if (sourceFloat && destinationFloat)
    {
        ScaleFloat(source, destination);
        return;
    }
    if (sourceFloat)
    {
        // Refusals of the scaling step (a half source, a non-RGBA float) leave the destination as it was.
        Image scaled(destination.GetWidth(), destination.GetHeight(), source.GetFormat());
        if (ScaleFloat(source, scaled)) ConvertFloat(scaled, destination);
        return;
    }
    Image converted(source.GetWidth(), source.GetHeight(), destination.GetFormat());
    ConvertFloat(source, converted);
    ScaleFloat(converted, destination);
}
