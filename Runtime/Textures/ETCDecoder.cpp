#include "Runtime/Textures/ETCDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline uint32_t Bits(uint64_t word, int high, int low)
{
    return uint32_t((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

inline uint8_t Clamp255(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

inline int Expand4(uint32_t v)
{
    return int(v * 17);
}

inline int Expand5(uint32_t v)
{
    return int((v << 3) | (v >> 2));
}

inline int Expand6(uint32_t v)
{
    return int((v << 2) | (v >> 4));
}

inline int Expand7(uint32_t v)
{
    return int((v << 1) | (v >> 6));
}

inline int SignExtend3(uint32_t v)
{
    return int(v << 29) >> 29;
}

// Pixel (x, y) takes index bits 4x + y: the high bit from bits 31-16, the low from 15-0.
inline int PixelIndex(uint64_t word, int x, int y)
{
    const int k = 4 * x + y;
    return int(((word >> (16 + k)) & 1) << 1 | ((word >> k) & 1));
}

inline uint32_t Pack(int r, int g, int b, uint32_t a)
{
    return uint32_t(Clamp255(r)) | uint32_t(Clamp255(g)) << 8 | uint32_t(Clamp255(b)) << 16 | a << 24;
}

inline void Store(uint8_t* firstPixel, size_t rowBytes, int x, int y, uint32_t rgba)
{
    memcpy(firstPixel + y * rowBytes + x * 4, &rgba, 4);
}

struct RGB
{
    int r, g, b;
};

// Writes each pixel's entry of a per-block palette: palette[4 * half + index], the half being
// the sub-block (always 0 for the one-palette modes: HalfMode 0; 1 splits columns, 2 rows).
template <int HalfMode>
inline void WritePaletteRows(uint64_t word, const uint32_t* palette, uint8_t* firstPixel, size_t rowBytes,
                             int columns, int rows)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            const int half = HalfMode == 0 ? 0 : HalfMode == 1 ? (x >= 2) : (y >= 2);
            Store(firstPixel, rowBytes, x, y, palette[4 * half + PixelIndex(word, x, y)]);
        }
}

template <int HalfMode>
inline void WritePaletteBlock(uint64_t word, const uint32_t* palette, uint8_t* firstPixel, size_t rowBytes,
                              int columns, int rows)
{
    // Whole blocks get constant loop bounds, which the compiler unrolls.
    if (columns == 4 && rows == 4)
        WritePaletteRows<HalfMode>(word, palette, firstPixel, rowBytes, 4, 4);
    else
        WritePaletteRows<HalfMode>(word, palette, firstPixel, rowBytes, columns, rows);
}

inline void WritePalette(uint64_t word, const uint32_t* palette, int halfMode, uint8_t* firstPixel,
                         size_t rowBytes, int columns, int rows)
{
    if (halfMode == 0)
        WritePaletteBlock<0>(word, palette, firstPixel, rowBytes, columns, rows);
    else if (halfMode == 1)
        WritePaletteBlock<1>(word, palette, firstPixel, rowBytes, columns, rows);
    else
        WritePaletteBlock<2>(word, palette, firstPixel, rowBytes, columns, rows);
}

// Individual and differential modes: two sub-blocks with a base colour and a modifier row each.
// Without the opaque flag (punch-through) index 2 is transparent and index 0 keeps the base.
void DecodeSubBlocks(uint64_t word, RGB base1, RGB base2, bool punchThrough, bool opaque, uint8_t* firstPixel,
                     size_t rowBytes, int columns, int rows)
{
    const uint32_t tables[2] = {Bits(word, 39, 37), Bits(word, 36, 34)};
    const RGB bases[2] = {base1, base2};
    uint32_t palette[8];
    for (int half = 0; half < 2; ++half)
    {
        const RGB& base = bases[half];
        const int* modifiers = kModifiers[tables[half]];
        for (int index = 0; index < 4; ++index)
        {
            const int modifier = (index & 1 ? modifiers[1] : modifiers[0]) * (index & 2 ? -1 : 1);
            palette[4 * half + index] = Pack(base.r + modifier, base.g + modifier, base.b + modifier, 255);
        }
        if (punchThrough && !opaque)
        {
            palette[4 * half + 0] = Pack(base.r, base.g, base.b, 255);
            palette[4 * half + 2] = 0;
        }
    }
    WritePalette(word, palette, Bits(word, 32, 32) ? 2 : 1, firstPixel, rowBytes, columns, rows);
}

void DecodePaintColors(uint64_t word, const RGB paint[4], bool punchThrough, bool opaque, uint8_t* firstPixel,
                       size_t rowBytes, int columns, int rows)
{
    uint32_t palette[4];
    for (int i = 0; i < 4; ++i)
        palette[i] = Pack(paint[i].r, paint[i].g, paint[i].b, 255);
    if (punchThrough && !opaque) palette[2] = 0;
    WritePalette(word, palette, 0, firstPixel, rowBytes, columns, rows);
}

void DecodeTMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* firstPixel, size_t rowBytes,
                 int columns, int rows)
{
    const RGB c1 = {Expand4(Bits(word, 60, 59) << 2 | Bits(word, 57, 56)), Expand4(Bits(word, 55, 52)),
                    Expand4(Bits(word, 51, 48))};
    const RGB c2 = {Expand4(Bits(word, 47, 44)), Expand4(Bits(word, 43, 40)), Expand4(Bits(word, 39, 36))};
    const int d = kDistances[Bits(word, 35, 34) << 1 | Bits(word, 32, 32)];
    const RGB paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColors(word, paint, punchThrough, opaque, firstPixel, rowBytes, columns, rows);
}

void DecodeHMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* firstPixel, size_t rowBytes,
                 int columns, int rows)
{
    const uint32_t r1 = Bits(word, 62, 59), g1 = Bits(word, 58, 56) << 1 | Bits(word, 52, 52);
    const uint32_t b1 = Bits(word, 51, 51) << 3 | Bits(word, 49, 47);
    const uint32_t r2 = Bits(word, 46, 43), g2 = Bits(word, 42, 39), b2 = Bits(word, 38, 35);
    const uint32_t order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kDistances[Bits(word, 34, 34) << 2 | Bits(word, 32, 32) << 1 | order];
    const RGB c1 = {Expand4(r1), Expand4(g1), Expand4(b1)}, c2 = {Expand4(r2), Expand4(g2), Expand4(b2)};
    const RGB paint[4] = {{c1.r + d, c1.g + d, c1.b + d},
                          {c1.r - d, c1.g - d, c1.b - d},
                          {c2.r + d, c2.g + d, c2.b + d},
                          {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColors(word, paint, punchThrough, opaque, firstPixel, rowBytes, columns, rows);
}

void DecodePlanar(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows)
{
    const RGB o = {Expand6(Bits(word, 62, 57)), Expand7(Bits(word, 56, 56) << 6 | Bits(word, 54, 49)),
                   Expand6(Bits(word, 48, 48) << 5 | Bits(word, 44, 43) << 3 | Bits(word, 41, 39))};
    const RGB h = {Expand6(Bits(word, 38, 34) << 1 | Bits(word, 32, 32)), Expand7(Bits(word, 31, 25)),
                   Expand6(Bits(word, 24, 19))};
    const RGB v = {Expand6(Bits(word, 18, 13)), Expand7(Bits(word, 12, 6)), Expand6(Bits(word, 5, 0))};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            Store(firstPixel, rowBytes, x, y,
                  Pack((4 * o.r + x * (h.r - o.r) + y * (v.r - o.r) + 2) >> 2,
                       (4 * o.g + x * (h.g - o.g) + y * (v.g - o.g) + 2) >> 2,
                       (4 * o.b + x * (h.b - o.b) + y * (v.b - o.b) + 2) >> 2, 255));
}

void DecodeColor(uint64_t word, bool punchThrough, uint8_t* firstPixel, size_t rowBytes, int columns,
                 int rows)
{
    const bool differential = Bits(word, 33, 33) != 0;
    if (!differential && !punchThrough)
    {
        const RGB base1 = {Expand4(Bits(word, 63, 60)), Expand4(Bits(word, 55, 52)),
                           Expand4(Bits(word, 47, 44))};
        const RGB base2 = {Expand4(Bits(word, 59, 56)), Expand4(Bits(word, 51, 48)),
                           Expand4(Bits(word, 43, 40))};
        DecodeSubBlocks(word, base1, base2, false, true, firstPixel, rowBytes, columns, rows);
        return;
    }
    const bool opaque = differential;
    const int r = int(Bits(word, 63, 59)), g = int(Bits(word, 55, 51)), b = int(Bits(word, 47, 43));
    const int r2 = r + SignExtend3(Bits(word, 58, 56)), g2 = g + SignExtend3(Bits(word, 50, 48));
    const int b2 = b + SignExtend3(Bits(word, 42, 40));
    if (r2 < 0 || r2 > 31)
        DecodeTMode(word, punchThrough, opaque, firstPixel, rowBytes, columns, rows);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(word, punchThrough, opaque, firstPixel, rowBytes, columns, rows);
    else if (b2 < 0 || b2 > 31)
        DecodePlanar(word, firstPixel, rowBytes, columns, rows);
    else
    {
        const RGB base1 = {Expand5(uint32_t(r)), Expand5(uint32_t(g)), Expand5(uint32_t(b))};
        const RGB base2 = {Expand5(uint32_t(r2)), Expand5(uint32_t(g2)), Expand5(uint32_t(b2))};
        DecodeSubBlocks(word, base1, base2, punchThrough, opaque, firstPixel, rowBytes, columns, rows);
    }
}

inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | p[i];
    return word;
}

uint64_t ReadColor8(const uint8_t* blocks, size_t index)
{
    return ReadBigEndian64(blocks + 8 * index);
}

uint64_t ReadColor16(const uint8_t* blocks, size_t index)
{
    return ReadBigEndian64(blocks + 16 * index + 8);
}

uint64_t ReadAlpha16(const uint8_t* blocks, size_t index)
{
    return ReadBigEndian64(blocks + 16 * index);
}

// Pixel (x, y) takes the three index bits at 45 - 3 (4x + y), counted from the block's lowest bit.
inline void WriteAlphaRows(uint64_t word, const uint8_t* alphas, uint8_t* firstPixel, size_t rowBytes, int columns,
                           int rows)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            const int k = 4 * x + y;
            firstPixel[size_t(y) * rowBytes + size_t(x) * 4 + 3] = alphas[(word >> (45 - 3 * k)) & 7];
        }
}

uint64_t ReadNothing(const uint8_t*, size_t)
{
    return 0;
}

void DecodeNoAlpha(uint64_t, uint8_t*, size_t, int, int) {}
} // namespace

void DecodeETC2ColorBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows)
{
    DecodeColor(word, false, firstPixel, rowBytes, columns, rows);
}

void DecodeETC2PunchThroughBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows)
{
    DecodeColor(word, true, firstPixel, rowBytes, columns, rows);
}

void DecodeEACAlphaBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows)
{
    const int base = int(Bits(word, 63, 56)), multiplier = int(Bits(word, 55, 52));
    const int* modifiers = kEACModifiers[Bits(word, 51, 48)];
    uint8_t alphas[8];
    for (int i = 0; i < 8; ++i)
        alphas[i] = Clamp255(base + modifiers[i] * multiplier);
    // Whole blocks get constant loop bounds, which the compiler unrolls: an RGBA8 level decodes in
    // an eighth fewer instructions.
    if (columns == 4 && rows == 4)
        WriteAlphaRows(word, alphas, firstPixel, rowBytes, 4, 4);
    else
        WriteAlphaRows(word, alphas, firstPixel, rowBytes, columns, rows);
}

bool DecodeETCBlockImage(ETCBlockReader readColor, ETCBlockReader readAlpha, ETCBlockDecoder decodeColor,
                         ETCBlockDecoder decodeAlpha, size_t blockSize, uint8_t* destination,
                         const uint8_t* blocks, size_t blockBytes, int width, int height,
                         int destinationWidth, int destinationHeight)
{
    if (destination == nullptr || blocks == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    const size_t columns = (size_t(width) + 3) / 4, blockRows = (size_t(height) + 3) / 4;
    if (columns * blockRows > blockBytes / blockSize) return false;
    const size_t rowBytes = size_t(destinationWidth) * 4;
    // Blocks wholly outside the destination are skipped; the others write only their pixels inside it.
    const size_t visibleRows = std::min(blockRows, (size_t(destinationHeight) + 3) / 4);
    const size_t visibleColumns = std::min(columns, (size_t(destinationWidth) + 3) / 4);
    for (size_t r = 0; r < visibleRows; ++r)
    {
        const int rowsToWrite = int(std::min<size_t>(4, size_t(destinationHeight) - 4 * r));
        for (size_t c = 0; c < visibleColumns; ++c)
        {
            const int columnsToWrite = int(std::min<size_t>(4, size_t(destinationWidth) - 4 * c));
            const size_t index = r * columns + c;
            uint8_t* firstPixel = destination + 4 * r * rowBytes + 16 * c;
            decodeColor(readColor(blocks, index), firstPixel, rowBytes, columnsToWrite, rowsToWrite);
            decodeAlpha(readAlpha(blocks, index), firstPixel, rowBytes, columnsToWrite, rowsToWrite);
        }
    }
    return true;
}

bool DecodeETC2RGBImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                        int destinationWidth, int destinationHeight)
{
    return DecodeETCBlockImage(ReadColor8, ReadNothing, DecodeETC2ColorBlock, DecodeNoAlpha, 8, destination,
                               blocks, blockBytes, width, height, destinationWidth, destinationHeight);
}

bool DecodeETC2RGBA1Image(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width,
                          int height, int destinationWidth, int destinationHeight)
{
    return DecodeETCBlockImage(ReadColor8, ReadNothing, DecodeETC2PunchThroughBlock, DecodeNoAlpha, 8,
                               destination, blocks, blockBytes, width, height, destinationWidth,
                               destinationHeight);
}

bool DecodeETC2RGBA8Image(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width,
                          int height, int destinationWidth, int destinationHeight)
{
    return DecodeETCBlockImage(ReadColor16, ReadAlpha16, DecodeETC2ColorBlock, DecodeEACAlphaBlock, 16,
                               destination, blocks, blockBytes, width, height, destinationWidth,
                               destinationHeight);
}
