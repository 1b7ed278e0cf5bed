#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Support/TextureFormatPixelLayout.h"

namespace
{
// One row of the layout table as words: kind, bytes, then (bits, shift, mask) for alpha, red,
// green, blue. The three reserved words are checked separately.
struct LayoutRow
{
    int32_t format;
    uint32_t kind, bytes;
    uint32_t a[3], r[3], g[3], b[3];
};

const uint32_t I = kPixelKindInteger, F = kPixelKindFloat, H = kPixelKindHalf;

const LayoutRow kTable[] = {
    {1, I, 1, {8, 0, 0xFF}, {}, {}, {}},
    {2, I, 2, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0}, {4, 0, 0x000F}},
    {3, I, 3, {}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
    {5, I, 4, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}, {8, 24, 0xFF000000}},
    {6, F, 16, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}},
    {7, I, 2, {}, {5, 11, 0xF800}, {6, 5, 0x07E0}, {5, 0, 0x001F}},
    {8, I, 3, {}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF}},
    {13, I, 2, {4, 0, 0x000F}, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0}},
    {14, I, 4, {8, 24, 0xFF000000}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF}},
    {15, H, 2, {}, {1, 0, 1}, {}, {}},
    {16, H, 4, {}, {1, 0, 1}, {1, 1, 2}, {}},
    {17, H, 8, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
    {18, F, 4, {}, {1, 0, 1}, {}, {}},
    {19, F, 8, {}, {1, 0, 1}, {1, 1, 2}, {}},
    {20, F, 16, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
    {23, F, 12, {}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
    {1000, I, 4, {8, 0, 0xFF}, {8, 24, 0xFF000000}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}},
};

const LayoutRow kOther = {-1, I, 4, {8, 24, 0xFF000000}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}};

void ExpectRow(const TextureFormatPixelLayout* layout, const LayoutRow& row, int32_t format)
{
    ASSERT_NE(layout, nullptr) << format;
    // Read back as the 17 words the blitter sees.
    uint32_t words[17];
    std::memcpy(words, layout, sizeof(words));
    const uint32_t expected[17] = {row.kind, row.bytes, 0,        0,        0,        row.a[0],
                                   row.a[1], row.a[2],  row.r[0], row.r[1], row.r[2], row.g[0],
                                   row.g[1], row.g[2],  row.b[0], row.b[1], row.b[2]};
    for (int w = 0; w < 17; ++w)
        EXPECT_EQ(words[w], expected[w]) << "format " << format << " word " << w + 1;
}
} // namespace

TEST(PixelLayout, EveryListedFormatHasItsRow)
{
    for (const LayoutRow& row : kTable)
        ExpectRow(GetTextureFormatPixelLayout(row.format), row, row.format);
}

TEST(PixelLayout, UnlistedFormatsShareTheFallbackRow)
{
    const int32_t unlisted[] = {0, 4, 9, 10, 11, 12, 21, 22, 24, 999, 1001, -1, 0x7FFFFFFF};
    const TextureFormatPixelLayout* fallback = GetTextureFormatPixelLayout(4);
    for (int32_t format : unlisted)
    {
        EXPECT_EQ(GetTextureFormatPixelLayout(format), fallback) << format;
        ExpectRow(GetTextureFormatPixelLayout(format), kOther, format);
    }
    EXPECT_NE(GetTextureFormatPixelLayout(1000), fallback);
}

TEST(PixelLayout, IntegerMasksMatchTheirBitsAndShift)
{
    for (const LayoutRow& row : kTable)
    {
        if (row.kind != kPixelKindInteger) continue;
        const TextureFormatPixelLayout* layout = GetTextureFormatPixelLayout(row.format);
        uint32_t covered = 0;
        for (const TextureFormatPixelChannel* c :
             {&layout->alpha, &layout->red, &layout->green, &layout->blue})
        {
            if (c->bits == 0) continue;
            const uint64_t mask = ((uint64_t(1) << c->bits) - 1) << c->shift;
            EXPECT_EQ(c->mask, uint32_t(mask)) << "format " << row.format;
            EXPECT_EQ(covered & c->mask, 0u) << "channels overlap in format " << row.format;
            covered |= c->mask;
        }
        EXPECT_LE(covered, uint32_t(uint64_t(1) << (row.bytes * 8)) - 1u) << "format " << row.format;
    }
}
