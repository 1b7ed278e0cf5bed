#pragma once
#include <cstdint>

// How one pixel of a texture format is laid out, for the image blitter and pixel-format
// conversion. Integer channels are (bit count, shift, mask) within the pixel value; float and
// half-float channels are (1, component index, 1 << component index). An absent channel is zeros.
struct TextureFormatPixelChannel
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

enum TextureFormatPixelKind : uint32_t
{
    kPixelKindInteger = 1,
    kPixelKindFloat = 0x100,
    kPixelKindHalf = 0x10000,
};

// 17 words, in this order.
struct TextureFormatPixelLayout
{
    uint32_t kind;
    uint32_t bytesPerPixel;
    uint32_t reserved[3];
    TextureFormatPixelChannel alpha;
    TextureFormatPixelChannel red;
    TextureFormatPixelChannel green;
    TextureFormatPixelChannel blue;
};

static_assert(sizeof(TextureFormatPixelLayout) == 17 * 4, "the pixel layout is 17 words");

// The layout of a texture format code; formats without a row of their own get the 32-bit RGBA
// layout. Never null.
const TextureFormatPixelLayout* GetTextureFormatPixelLayout(int32_t format);
