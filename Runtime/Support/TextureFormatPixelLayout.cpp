#include "Runtime/Support/TextureFormatPixelLayout.h"

namespace
{
struct FormatRow
{
    int32_t format;
    TextureFormatPixelLayout layout;
};

constexpr TextureFormatPixelChannel kNone = {0, 0, 0};

constexpr TextureFormatPixelChannel Int(uint32_t bits, uint32_t shift, uint32_t mask)
{
    return {bits, shift, mask};
}

// A float or half-float component at its index.
constexpr TextureFormatPixelChannel Comp(uint32_t index)
{
    return {1, index, 1u << index};
}

constexpr TextureFormatPixelLayout Layout(uint32_t kind, uint32_t bytes, TextureFormatPixelChannel a,
                                          TextureFormatPixelChannel r, TextureFormatPixelChannel g,
                                          TextureFormatPixelChannel b)
{
    return {kind, bytes, {0, 0, 0}, a, r, g, b};
}

const FormatRow kRows[] = {
    {1, Layout(kPixelKindInteger, 1, Int(8, 0, 0xFF), kNone, kNone, kNone)},
    {2, Layout(kPixelKindInteger, 2, Int(4, 12, 0xF000), Int(4, 8, 0x0F00), Int(4, 4, 0x00F0),
               Int(4, 0, 0x000F))},
    {3, Layout(kPixelKindInteger, 3, kNone, Int(8, 0, 0xFF), Int(8, 8, 0xFF00), Int(8, 16, 0xFF0000))},
    {5, Layout(kPixelKindInteger, 4, Int(8, 0, 0xFF), Int(8, 8, 0xFF00), Int(8, 16, 0xFF0000),
               Int(8, 24, 0xFF000000))},
    // Float components in the order alpha, red, green, blue.
    {6, Layout(kPixelKindFloat, 16, Comp(0), Comp(1), Comp(2), Comp(3))},
    {7, Layout(kPixelKindInteger, 2, kNone, Int(5, 11, 0xF800), Int(6, 5, 0x07E0), Int(5, 0, 0x001F))},
    {8, Layout(kPixelKindInteger, 3, kNone, Int(8, 16, 0xFF0000), Int(8, 8, 0xFF00), Int(8, 0, 0xFF))},
    {13, Layout(kPixelKindInteger, 2, Int(4, 0, 0x000F), Int(4, 12, 0xF000), Int(4, 8, 0x0F00),
                Int(4, 4, 0x00F0))},
    {14, Layout(kPixelKindInteger, 4, Int(8, 24, 0xFF000000), Int(8, 16, 0xFF0000), Int(8, 8, 0xFF00),
                Int(8, 0, 0xFF))},
    {15, Layout(kPixelKindHalf, 2, kNone, Comp(0), kNone, kNone)},
    {16, Layout(kPixelKindHalf, 4, kNone, Comp(0), Comp(1), kNone)},
    {17, Layout(kPixelKindHalf, 8, Comp(3), Comp(0), Comp(1), Comp(2))},
    {18, Layout(kPixelKindFloat, 4, kNone, Comp(0), kNone, kNone)},
    {19, Layout(kPixelKindFloat, 8, kNone, Comp(0), Comp(1), kNone)},
    {20, Layout(kPixelKindFloat, 16, Comp(3), Comp(0), Comp(1), Comp(2))},
    {23, Layout(kPixelKindFloat, 12, kNone, Comp(0), Comp(1), Comp(2))},
    {1000, Layout(kPixelKindInteger, 4, Int(8, 0, 0xFF), Int(8, 24, 0xFF000000), Int(8, 16, 0xFF0000),
                  Int(8, 8, 0xFF00))},
};

const TextureFormatPixelLayout kOtherFormats = Layout(
    kPixelKindInteger, 4, Int(8, 24, 0xFF000000), Int(8, 0, 0xFF), Int(8, 8, 0xFF00), Int(8, 16, 0xFF0000));
} // namespace

const TextureFormatPixelLayout* GetTextureFormatPixelLayout(int32_t format)
{
    for (const FormatRow& row : kRows)
    {
        if (row.format == format) return &row.layout;
    }
    return &kOtherFormats;
}
