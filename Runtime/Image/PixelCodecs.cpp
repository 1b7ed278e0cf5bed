#include "Runtime/Image/PixelCodecs.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/HalfFloat.h"

namespace
{
const char* const kPackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnpackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
    "RGBAFloat, RGBAHalf or one of supported compressed formats.";

void Store16(void* p, uint32_t v)
{
    const uint16_t word = uint16_t(v);
    memcpy(p, &word, 2);
}

uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

void StoreBytes(void* destination, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    memcpy(destination, bytes, 4);
}

void StoreFloats(void* destination, const float* values, int count)
{
    memcpy(destination, values, size_t(count) * 4);
}

void StoreHalves(void* destination, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        Store16(static_cast<uint8_t*>(destination) + i * 2, FloatToHalfTruncate(values[i]));
}

// The half and float formats that store the channels in r, g, b, a order; false for others.
bool StoreFloatChannels(uint8_t* d, const float* values, int format)
{
    switch (format)
    {
    case kTexFormatRHalf:
        StoreHalves(d, values, 1);
        return true;
    case kTexFormatRGHalf:
        StoreHalves(d, values, 2);
        return true;
    case kTexFormatRGBAHalf:
        StoreHalves(d, values, 4);
        return true;
    case kTexFormatRFloat:
        StoreFloats(d, values, 1);
        return true;
    case kTexFormatRGFloat:
        StoreFloats(d, values, 2);
        return true;
    case kTexFormatRGBFloat:
        StoreFloats(d, values, 3);
        return true;
    case kTexFormatRGBAFloat:
        StoreFloats(d, values, 4);
        return true;
    default:
        return false;
    }
}
} // namespace

void PackColor32(void* destination, const ColorRGBA32& c, int format)
{
    uint8_t* d = static_cast<uint8_t*>(destination);
    switch (format)
    {
    case kTexFormatAlpha8:
        d[0] = c.a;
        return;
    case kTexFormatARGB4444:
        Store16(d, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        return;
    case kTexFormatRGBA4444:
        Store16(d, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
        return;
    case kTexFormatRGB565:
        Store16(d, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
        return;
    case kTexFormatRGB24:
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        return;
    case kTexFormatBGR24:
        d[0] = c.b;
        d[1] = c.g;
        d[2] = c.r;
        return;
    case kTexFormatRGBA32:
        StoreBytes(d, c.r, c.g, c.b, c.a);
        return;
    case kTexFormatARGB32:
        StoreBytes(d, c.a, c.r, c.g, c.b);
        return;
    case kTexFormatBGRA32:
        StoreBytes(d, c.b, c.g, c.r, c.a);
        return;
    case kTexFormatABGR32:
        StoreBytes(d, c.a, c.b, c.g, c.r);
        return;
    default:
        break;
    }
    const float values[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    if (!StoreFloatChannels(d, values, format)) ErrorString(kPackError);
}

void PackColorf(void* destination, const ColorRGBAf& c, int format)
{
    uint8_t* d = static_cast<uint8_t*>(destination);
    const float values[4] = {c.r, c.g, c.b, c.a};
    switch (format)
    {
    case kTexFormatAlpha8:
        d[0] = uint8_t(FloatToUnorm(c.a, 255));
        return;
    case kTexFormatARGB4444:
        Store16(d, FloatToUnorm(c.a, 15) << 12 | FloatToUnorm(c.r, 15) << 8 | FloatToUnorm(c.g, 15) << 4 |
                       FloatToUnorm(c.b, 15));
        return;
    case kTexFormatRGBA4444:
        Store16(d, FloatToUnorm(c.r, 15) << 12 | FloatToUnorm(c.g, 15) << 8 | FloatToUnorm(c.b, 15) << 4 |
                       FloatToUnorm(c.a, 15));
        return;
    case kTexFormatRGB565:
        Store16(d, FloatToUnorm(c.r, 31) << 11 | FloatToUnorm(c.g, 63) << 5 | FloatToUnorm(c.b, 31));
        return;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatABGR32:
        PackColor32(d,
                    ColorRGBA32(uint8_t(FloatToUnorm(c.r, 255)), uint8_t(FloatToUnorm(c.g, 255)),
                                uint8_t(FloatToUnorm(c.b, 255)), uint8_t(FloatToUnorm(c.a, 255))),
                    format);
        return;
    case kTexFormatARGBFloat:
    {
        const float argb[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(d, argb, 4);
        return;
    }
    default:
        if (!StoreFloatChannels(d, values, format)) ErrorString(kPackError);
        return;
    }
}

void UnpackColor32(const void* source, int format, ColorRGBA32& c)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    switch (format)
    {
    case kTexFormatAlpha8:
        c = ColorRGBA32(255, 255, 255, s[0]);
        return;
    case kTexFormatARGB4444:
    {
        const uint32_t w = Load16(s);
        c = ColorRGBA32(uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17), uint8_t((w & 15) * 17),
                        uint8_t((w >> 12) * 17));
        return;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t w = Load16(s);
        c = ColorRGBA32(uint8_t((w >> 12) * 17), uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17),
                        uint8_t((w & 15) * 17));
        return;
    }
    case kTexFormatRGB565:
    {
        const uint32_t w = Load16(s);
        const uint32_t r = w >> 11, g = (w >> 5) & 63, b = w & 31;
        c = ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)),
                        uint8_t((b << 3) | (b >> 2)), 255);
        return;
    }
    case kTexFormatRGB24:
        c = ColorRGBA32(s[0], s[1], s[2], 255);
        return;
    case kTexFormatBGR24:
        c = ColorRGBA32(s[2], s[1], s[0], 255);
        return;
    case kTexFormatRGBA32:
        c = ColorRGBA32(s[0], s[1], s[2], s[3]);
        return;
    case kTexFormatARGB32:
        c = ColorRGBA32(s[1], s[2], s[3], s[0]);
        return;
    case kTexFormatBGRA32:
        c = ColorRGBA32(s[2], s[1], s[0], s[3]);
        return;
    default:
        break;
    }
    if (IsFloatTextureFormat(format) || IsHalfTextureFormat(format))
    {
        ColorRGBAf f;
        UnpackColorf(source, format, f);
        c = ColorRGBA32(uint8_t(FloatToUnorm(f.r, 255)), uint8_t(FloatToUnorm(f.g, 255)),
                        uint8_t(FloatToUnorm(f.b, 255)), uint8_t(FloatToUnorm(f.a, 255)));
        return;
    }
    ErrorString(kUnpackError);
}

void UnpackColorf(const void* source, int format, ColorRGBAf& c)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    float v[4];
    const auto halves = [&](int count)
    {
        for (int i = 0; i < 4; ++i)
            v[i] = i < count ? HalfToFloat(Load16(s + i * 2)) : 1.0f;
        c = ColorRGBAf(v[0], v[1], v[2], v[3]);
    };
    const auto floats = [&](int count)
    {
        for (int i = 0; i < 4; ++i)
            if (i < count)
                memcpy(&v[i], s + i * 4, 4);
            else
                v[i] = 1.0f;
        c = ColorRGBAf(v[0], v[1], v[2], v[3]);
    };
    switch (format)
    {
    case kTexFormatARGB4444:
    {
        const uint32_t w = Load16(s);
        c = ColorRGBAf(((w >> 8) & 15) * 0.06666667f, ((w >> 4) & 15) * 0.06666667f, (w & 15) * 0.06666667f,
                       (w >> 12) * 0.06666667f);
        return;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t w = Load16(s);
        c = ColorRGBAf((w >> 12) * 0.06666667f, ((w >> 8) & 15) * 0.06666667f, ((w >> 4) & 15) * 0.06666667f,
                       (w & 15) * 0.06666667f);
        return;
    }
    case kTexFormatRGB565:
    {
        const uint32_t w = Load16(s);
        c = ColorRGBAf((w >> 11) / 31.0f, ((w >> 5) & 63) / 63.0f, (w & 31) / 31.0f, 1.0f);
        return;
    }
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    {
        ColorRGBA32 bytes;
        UnpackColor32(source, format, bytes);
        c = ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
        return;
    }
    case kTexFormatRHalf:
        halves(1);
        return;
    case kTexFormatRGHalf:
        halves(2);
        return;
    case kTexFormatRGBAHalf:
        halves(4);
        return;
    case kTexFormatRFloat:
        floats(1);
        return;
    case kTexFormatRGFloat:
        floats(2);
        return;
    case kTexFormatRGBFloat:
        floats(3);
        return;
    case kTexFormatRGBAFloat:
        floats(4);
        return;
    case kTexFormatARGBFloat:
        floats(4);
        c = ColorRGBAf(v[1], v[2], v[3], v[0]);
        return;
    default:
        ErrorString(kUnpackError);
        return;
    }
}
