#include "Kits/Metal/MTLPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mtl
{
namespace
{
constexpr MTLPixelFormatLayout Colour(uint32_t bytes)
{
    return MTLPixelFormatLayout{bytes, 1, 1, 1, MTLPixelKind::Colour};
}

constexpr MTLPixelFormatLayout Blocks(uint32_t bytes, uint32_t width, uint32_t height, uint32_t minimum = 1)
{
    return MTLPixelFormatLayout{bytes, width, height, minimum, MTLPixelKind::Compressed};
}

float Saturate(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

uint32_t ToUnorm(float value, uint32_t maximum)
{
    return uint32_t(std::lround(double(Saturate(value)) * double(maximum)));
}

float FromUnorm(uint32_t value, uint32_t maximum)
{
    return float(double(value) / double(maximum));
}

uint32_t ToUint(float value)
{
    if (!(value > 0.0f)) return 0;
    if (double(value) >= 4294967295.0) return UINT32_MAX;
    return uint32_t(std::llround(double(value)));
}

float LinearToSRGB(float value)
{
    if (value <= 0.0f) return 0.0f;
    if (value <= 0.0031308f) return 12.92f * value;
    if (value < 1.0f) return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    return 1.0f;
}

float SRGBToLinear(float value)
{
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return 1.0f;
}

// The unsigned 11- and 10-bit floats of RG11B10Float: five exponent bits (bias 15) over mantissa
// bits; negative values and NaN store 0, values past the largest store the largest.
uint32_t ToSmallFloat(float value, int mantissaBits)
{
    const uint32_t one = 1u << mantissaBits;
    if (!(value > 0.0f)) return 0;
    if (std::isinf(value)) return 31u << mantissaBits;
    int exponent = 0;
    const double fraction = std::frexp(double(value), &exponent);
    int biased = exponent - 1 + 15;
    if (biased <= 0) return uint32_t(std::lround(double(value) * std::ldexp(1.0, 14 + mantissaBits)));
    uint32_t mantissa = uint32_t(std::lround((fraction * 2.0 - 1.0) * double(one)));
    if (mantissa == one)
    {
        mantissa = 0;
        ++biased;
    }
    if (biased >= 31) return (30u << mantissaBits) | (one - 1);
    return (uint32_t(biased) << mantissaBits) | mantissa;
}

float FromSmallFloat(uint32_t bits, int mantissaBits)
{
    const uint32_t exponent = bits >> mantissaBits;
    const uint32_t mantissa = bits & ((1u << mantissaBits) - 1);
    if (exponent == 0) return float(std::ldexp(double(mantissa), -14 - mantissaBits));
    if (exponent == 31) return mantissa != 0 ? NAN : INFINITY;
    return float(std::ldexp(1.0 + std::ldexp(double(mantissa), -mantissaBits), int(exponent) - 15));
}

template <class T> void Store(uint8_t* pixel, T value)
{
    std::memcpy(pixel, &value, sizeof value);
}

template <class T> T Load(const uint8_t* pixel)
{
    T value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}
} // namespace

const MTLPixelFormatLayout* GetMTLPixelFormatLayout(uint32_t format)
{
    static constexpr MTLPixelFormatLayout k1 = Colour(1), k2 = Colour(2), k4 = Colour(4), k8 = Colour(8),
                                          k16 = Colour(16);
    static constexpr MTLPixelFormatLayout kDepth{4, 1, 1, 1, MTLPixelKind::Depth};
    static constexpr MTLPixelFormatLayout kStencil{1, 1, 1, 1, MTLPixelKind::Stencil};
    static constexpr MTLPixelFormatLayout kPVRTC2 = Blocks(8, 8, 4, 2), kPVRTC4 = Blocks(8, 4, 4, 2);
    static constexpr MTLPixelFormatLayout k4x4x8 = Blocks(8, 4, 4), k4x4x16 = Blocks(16, 4, 4);
    static constexpr MTLPixelFormatLayout kASTC5 = Blocks(16, 5, 5), kASTC6 = Blocks(16, 6, 6),
                                          kASTC8 = Blocks(16, 8, 8), kASTC10 = Blocks(16, 10, 10),
                                          kASTC12 = Blocks(16, 12, 12);
    switch (format)
    {
    case MTLPixelFormatA8Unorm:
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB: return &k1;
    case MTLPixelFormatR16Unorm:
    case MTLPixelFormatR16Float:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatA1BGR5Unorm:
    case MTLPixelFormatABGR4Unorm: return &k2;
    case MTLPixelFormatR32Uint:
    case MTLPixelFormatR32Float:
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatRGB10A2Unorm:
    case MTLPixelFormatRG11B10Float: return &k4;
    case MTLPixelFormatRG32Uint:
    case MTLPixelFormatRG32Float:
    case MTLPixelFormatRGBA16Float: return &k8;
    case MTLPixelFormatRGBA32Uint:
    case MTLPixelFormatRGBA32Float: return &k16;
    case MTLPixelFormatPVRTC_RGB_2BPP:
    case MTLPixelFormatPVRTC_RGB_2BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_2BPP:
    case MTLPixelFormatPVRTC_RGBA_2BPP_sRGB: return &kPVRTC2;
    case MTLPixelFormatPVRTC_RGB_4BPP:
    case MTLPixelFormatPVRTC_RGB_4BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_4BPP:
    case MTLPixelFormatPVRTC_RGBA_4BPP_sRGB: return &kPVRTC4;
    case MTLPixelFormatEAC_R11Unorm:
    case MTLPixelFormatEAC_R11Snorm:
    case MTLPixelFormatETC2_RGB8:
    case MTLPixelFormatETC2_RGB8_sRGB:
    case MTLPixelFormatETC2_RGB8A1:
    case MTLPixelFormatETC2_RGB8A1_sRGB: return &k4x4x8;
    case MTLPixelFormatEAC_RG11Unorm:
    case MTLPixelFormatEAC_RG11Snorm:
    case MTLPixelFormatEAC_RGBA8:
    case MTLPixelFormatEAC_RGBA8_sRGB:
    case MTLPixelFormatASTC_4x4_sRGB:
    case MTLPixelFormatASTC_4x4_LDR: return &k4x4x16;
    case MTLPixelFormatASTC_5x5_sRGB:
    case MTLPixelFormatASTC_5x5_LDR: return &kASTC5;
    case MTLPixelFormatASTC_6x6_sRGB:
    case MTLPixelFormatASTC_6x6_LDR: return &kASTC6;
    case MTLPixelFormatASTC_8x8_sRGB:
    case MTLPixelFormatASTC_8x8_LDR: return &kASTC8;
    case MTLPixelFormatASTC_10x10_sRGB:
    case MTLPixelFormatASTC_10x10_LDR: return &kASTC10;
    case MTLPixelFormatASTC_12x12_sRGB:
    case MTLPixelFormatASTC_12x12_LDR: return &kASTC12;
    case MTLPixelFormatDepth32Float: return &kDepth;
    case MTLPixelFormatStencil8: return &kStencil;
    default: return nullptr;
    }
}

bool IsSRGBPixelFormat(uint32_t format)
{
    switch (format)
    {
    case MTLPixelFormatR8Unorm_sRGB:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatPVRTC_RGB_2BPP_sRGB:
    case MTLPixelFormatPVRTC_RGB_4BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_2BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_4BPP_sRGB:
    case MTLPixelFormatEAC_RGBA8_sRGB:
    case MTLPixelFormatETC2_RGB8_sRGB:
    case MTLPixelFormatETC2_RGB8A1_sRGB:
    case MTLPixelFormatASTC_4x4_sRGB:
    case MTLPixelFormatASTC_5x5_sRGB:
    case MTLPixelFormatASTC_6x6_sRGB:
    case MTLPixelFormatASTC_8x8_sRGB:
    case MTLPixelFormatASTC_10x10_sRGB:
    case MTLPixelFormatASTC_12x12_sRGB: return true;
    default: return false;
    }
}

size_t MTLRowBytes(uint32_t format, uint32_t width)
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(format);
    if (layout == nullptr) return 0;
    const size_t blocks = std::max<size_t>((size_t(width) + layout->blockWidth - 1) / layout->blockWidth,
                                           layout->minimumBlocks);
    return blocks * layout->bytesPerBlock;
}

size_t MTLImageBytes(uint32_t format, uint32_t width, uint32_t height)
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(format);
    if (layout == nullptr) return 0;
    const size_t rows = std::max<size_t>((size_t(height) + layout->blockHeight - 1) / layout->blockHeight,
                                         layout->minimumBlocks);
    return rows * MTLRowBytes(format, width);
}

bool EncodeMTLPixel(uint32_t format, const float v[4], uint8_t* pixel)
{
    const bool srgb = IsSRGBPixelFormat(format);
    auto colour = [&](int i) { return srgb && i < 3 ? LinearToSRGB(v[i]) : v[i]; };
    switch (format)
    {
    case MTLPixelFormatA8Unorm: pixel[0] = uint8_t(ToUnorm(v[3], 255)); return true;
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB: pixel[0] = uint8_t(ToUnorm(colour(0), 255)); return true;
    case MTLPixelFormatR16Unorm: Store(pixel, uint16_t(ToUnorm(v[0], 65535))); return true;
    case MTLPixelFormatR16Float: Store(pixel, FloatToMTLHalf(v[0])); return true;
    case MTLPixelFormatB5G6R5Unorm:
        Store(pixel, uint16_t(ToUnorm(v[2], 31) | ToUnorm(v[1], 63) << 5 | ToUnorm(v[0], 31) << 11));
        return true;
    case MTLPixelFormatA1BGR5Unorm:
        Store(pixel, uint16_t(ToUnorm(v[3], 1) | ToUnorm(v[2], 31) << 1 | ToUnorm(v[1], 31) << 6 |
                              ToUnorm(v[0], 31) << 11));
        return true;
    case MTLPixelFormatABGR4Unorm:
        Store(pixel, uint16_t(ToUnorm(v[3], 15) | ToUnorm(v[2], 15) << 4 | ToUnorm(v[1], 15) << 8 |
                              ToUnorm(v[0], 15) << 12));
        return true;
    case MTLPixelFormatR32Uint: Store(pixel, ToUint(v[0])); return true;
    case MTLPixelFormatR32Float:
    case MTLPixelFormatDepth32Float: Store(pixel, v[0]); return true;
    case MTLPixelFormatRG16Float:
        for (int i = 0; i < 2; ++i) Store(pixel + 2 * i, FloatToMTLHalf(v[i]));
        return true;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i) pixel[i] = uint8_t(ToUnorm(colour(i), 255));
        return true;
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        pixel[0] = uint8_t(ToUnorm(colour(2), 255));
        pixel[1] = uint8_t(ToUnorm(colour(1), 255));
        pixel[2] = uint8_t(ToUnorm(colour(0), 255));
        pixel[3] = uint8_t(ToUnorm(v[3], 255));
        return true;
    case MTLPixelFormatRGB10A2Unorm:
        Store(pixel, ToUnorm(v[0], 1023) | ToUnorm(v[1], 1023) << 10 | ToUnorm(v[2], 1023) << 20 |
                         ToUnorm(v[3], 3) << 30);
        return true;
    case MTLPixelFormatRG11B10Float:
        Store(pixel, ToSmallFloat(v[0], 6) | ToSmallFloat(v[1], 6) << 11 | ToSmallFloat(v[2], 5) << 22);
        return true;
    case MTLPixelFormatRG32Uint:
        for (int i = 0; i < 2; ++i) Store(pixel + 4 * i, ToUint(v[i]));
        return true;
    case MTLPixelFormatRG32Float:
        for (int i = 0; i < 2; ++i) Store(pixel + 4 * i, v[i]);
        return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i) Store(pixel + 2 * i, FloatToMTLHalf(v[i]));
        return true;
    case MTLPixelFormatRGBA32Uint:
        for (int i = 0; i < 4; ++i) Store(pixel + 4 * i, ToUint(v[i]));
        return true;
    case MTLPixelFormatRGBA32Float:
        for (int i = 0; i < 4; ++i) Store(pixel + 4 * i, v[i]);
        return true;
    case MTLPixelFormatStencil8: pixel[0] = uint8_t(std::clamp(ToUint(v[0]), 0u, 255u)); return true;
    default: return false;
    }
}

bool DecodeMTLPixel(uint32_t format, const uint8_t* pixel, float v[4])
{
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
    const bool srgb = IsSRGBPixelFormat(format);
    auto colour = [&](int i, float value) { v[i] = srgb && i < 3 ? SRGBToLinear(value) : value; };
    switch (format)
    {
    case MTLPixelFormatA8Unorm: v[3] = FromUnorm(pixel[0], 255); return true;
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB: colour(0, FromUnorm(pixel[0], 255)); return true;
    case MTLPixelFormatR16Unorm: v[0] = FromUnorm(Load<uint16_t>(pixel), 65535); return true;
    case MTLPixelFormatR16Float: v[0] = MTLHalfToFloat(Load<uint16_t>(pixel)); return true;
    case MTLPixelFormatB5G6R5Unorm:
    {
        const uint32_t bits = Load<uint16_t>(pixel);
        v[2] = FromUnorm(bits & 31, 31);
        v[1] = FromUnorm(bits >> 5 & 63, 63);
        v[0] = FromUnorm(bits >> 11 & 31, 31);
        return true;
    }
    case MTLPixelFormatA1BGR5Unorm:
    {
        const uint32_t bits = Load<uint16_t>(pixel);
        v[3] = FromUnorm(bits & 1, 1);
        v[2] = FromUnorm(bits >> 1 & 31, 31);
        v[1] = FromUnorm(bits >> 6 & 31, 31);
        v[0] = FromUnorm(bits >> 11 & 31, 31);
        return true;
    }
    case MTLPixelFormatABGR4Unorm:
    {
        const uint32_t bits = Load<uint16_t>(pixel);
        for (int i = 0; i < 4; ++i) v[3 - i] = FromUnorm(bits >> (4 * i) & 15, 15);
        return true;
    }
    case MTLPixelFormatR32Uint: v[0] = float(Load<uint32_t>(pixel)); return true;
    case MTLPixelFormatR32Float:
    case MTLPixelFormatDepth32Float: v[0] = Load<float>(pixel); return true;
    case MTLPixelFormatRG16Float:
        for (int i = 0; i < 2; ++i) v[i] = MTLHalfToFloat(Load<uint16_t>(pixel + 2 * i));
        return true;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i) colour(i, FromUnorm(pixel[i], 255));
        return true;
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        colour(2, FromUnorm(pixel[0], 255));
        colour(1, FromUnorm(pixel[1], 255));
        colour(0, FromUnorm(pixel[2], 255));
        v[3] = FromUnorm(pixel[3], 255);
        return true;
    case MTLPixelFormatRGB10A2Unorm:
    {
        const uint32_t bits = Load<uint32_t>(pixel);
        for (int i = 0; i < 3; ++i) v[i] = FromUnorm(bits >> (10 * i) & 1023, 1023);
        v[3] = FromUnorm(bits >> 30, 3);
        return true;
    }
    case MTLPixelFormatRG11B10Float:
    {
        const uint32_t bits = Load<uint32_t>(pixel);
        v[0] = FromSmallFloat(bits & 0x7FF, 6);
        v[1] = FromSmallFloat(bits >> 11 & 0x7FF, 6);
        v[2] = FromSmallFloat(bits >> 22, 5);
        return true;
    }
    case MTLPixelFormatRG32Uint:
        for (int i = 0; i < 2; ++i) v[i] = float(Load<uint32_t>(pixel + 4 * i));
        return true;
    case MTLPixelFormatRG32Float:
        for (int i = 0; i < 2; ++i) v[i] = Load<float>(pixel + 4 * i);
        return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i) v[i] = MTLHalfToFloat(Load<uint16_t>(pixel + 2 * i));
        return true;
    case MTLPixelFormatRGBA32Uint:
        for (int i = 0; i < 4; ++i) v[i] = float(Load<uint32_t>(pixel + 4 * i));
        return true;
    case MTLPixelFormatRGBA32Float:
        for (int i = 0; i < 4; ++i) v[i] = Load<float>(pixel + 4 * i);
        return true;
    case MTLPixelFormatStencil8: v[0] = float(pixel[0]); return true;
    default: return false;
    }
}

uint16_t FloatToMTLHalf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t sign = bits >> 16 & 0x8000;
    const uint32_t exponent = bits >> 23 & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF) return uint16_t(sign | 0x7C00 | (mantissa != 0 ? 0x200 : 0));
    const int biased = int(exponent) - 127 + 15;
    if (biased >= 31) return uint16_t(sign | 0x7C00);
    if (biased <= 0)
    {
        if (biased < -10) return uint16_t(sign);
        mantissa |= 0x800000;
        const uint32_t shift = uint32_t(14 - biased);
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1) != 0)) ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = uint32_t(biased) << 10 | mantissa >> 13;
    const uint32_t rest = mantissa & 0x1FFF;
    // A carry out of the mantissa raises the exponent, up to infinity: still the nearest.
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1) != 0)) ++half;
    return uint16_t(sign | half);
}

float MTLHalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = half >> 10 & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    if (exponent == 0)
    {
        const float magnitude = float(std::ldexp(double(mantissa), -24));
        return sign != 0 ? -magnitude : magnitude;
    }
    const uint32_t bits =
        sign | (exponent == 31 ? 0x7F800000u : (exponent - 15 + 127) << 23) | mantissa << 13;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace mtl
