#pragma once
#include <cstdint>

#include "Runtime/Math/TransferQueries.h"

// Colour with float components.
struct ColorRGBAf
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    ColorRGBAf() = default;
    ColorRGBAf(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBAf& o) const { return !(*this == o); }
    ColorRGBAf operator+(const ColorRGBAf& o) const { return ColorRGBAf(r + o.r, g + o.g, b + o.b, a + o.a); }
    ColorRGBAf operator-(const ColorRGBAf& o) const { return ColorRGBAf(r - o.r, g - o.g, b - o.b, a - o.a); }
    ColorRGBAf operator*(float s) const { return ColorRGBAf(r * s, g * s, b * s, a * s); }
    ColorRGBAf operator*(const ColorRGBAf& o) const { return ColorRGBAf(r * o.r, g * o.g, b * o.b, a * o.a); }

    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAddMetaFlag(transfer, kVectorValueMetaFlag);
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t)
{
    return from + (to - from) * t;
}

// Four bytes r, g, b, a in memory order, handled as one little-endian word: opaque red is
// 0xFF0000FF.
struct ColorRGBA32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    ColorRGBA32() = default;
    ColorRGBA32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit ColorRGBA32(uint32_t word) { SetWord(word); }
    explicit ColorRGBA32(const ColorRGBAf& c);

    uint32_t GetWord() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
    void SetWord(uint32_t word)
    {
        r = uint8_t(word);
        g = uint8_t(word >> 8);
        b = uint8_t(word >> 16);
        a = uint8_t(word >> 24);
    }
    ColorRGBAf ToColorRGBAf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    bool operator==(const ColorRGBA32& o) const { return GetWord() == o.GetWord(); }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }

    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr unsigned kRgbaMetaFlags = 1;

    // One "unsigned int" field. Data of the other byte order arrives swapped as a word; swapping
    // it back keeps the bytes in r, g, b, a order.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferSetVersion(transfer, 2);
        uint32_t rgba = GetWord();
        transfer.Transfer(rgba, "rgba", kRgbaMetaFlags);
        if (TransferNeedsByteSwap(transfer))
            rgba = __builtin_bswap32(rgba);
        SetWord(rgba);
    }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is one 32-bit word");

// c0 + ((c1 − c0)·w >> 8) for a weight w of 0 … 256 (256 reaches c1); the shift rounds towards
// minus infinity.
inline uint8_t Lerp8(uint8_t c0, uint8_t c1, int w)
{
    return uint8_t(int(c0) + (((int(c1) - int(c0)) * w) >> 8));
}

// Lerp8 of each channel on its own.
inline ColorRGBA32 Lerp8(const ColorRGBA32& c0, const ColorRGBA32& c1, int w)
{
    return ColorRGBA32(Lerp8(c0.r, c1.r, w), Lerp8(c0.g, c1.g, w), Lerp8(c0.b, c1.b, w), Lerp8(c0.a, c1.a, w));
}

inline uint8_t NormalizedToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

inline ColorRGBA32::ColorRGBA32(const ColorRGBAf& c)
    : r(NormalizedToByte(c.r)), g(NormalizedToByte(c.g)), b(NormalizedToByte(c.b)), a(NormalizedToByte(c.a))
{
}
