#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/ETCDecoder.h"
#include "Runtime/Textures/Tests/TextureFixtures.h"

namespace
{
// A 64-bit block word from (high bit, low bit, value) fields, stored big-endian.
struct Field
{
    int high, low;
    uint64_t value;
};

std::vector<uint8_t> Block(std::initializer_list<Field> fields)
{
    uint64_t word = 0;
    for (const Field& f : fields)
        word |= (f.value & ((uint64_t(1) << (f.high - f.low + 1)) - 1)) << f.low;
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(word >> (56 - 8 * i));
    return bytes;
}

// Pixel (x, y) of index i sets bit 4x + y of the low half (i & 1) and of the high half (i >> 1).
Field IndexHigh(std::initializer_list<std::pair<int, int>> pixelIndexes)
{
    uint64_t bits = 0;
    for (auto [k, index] : pixelIndexes)
        bits |= uint64_t(index >> 1) << k;
    return {31, 16, bits};
}

Field IndexLow(std::initializer_list<std::pair<int, int>> pixelIndexes)
{
    uint64_t bits = 0;
    for (auto [k, index] : pixelIndexes)
        bits |= uint64_t(index & 1) << k;
    return {15, 0, bits};
}

struct Pixels
{
    int width, height;
    std::vector<uint8_t> bytes;
    Pixels(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4, 0xCD) {}
    std::vector<int> At(int x, int y) const
    {
        const uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Pixels Decode(int format, const std::vector<uint8_t>& blocks, int width = 4, int height = 4)
{
    Pixels out(width, height);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, width, height, blocks.data(), blocks.size(), width,
                                              height, out.bytes.data()));
    return out;
}

const auto kFirstColumnIndexes = {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}};

} // namespace

TEST(ETCDecoders, IndividualModeUsesTwoFourBitColoursAndTheirModifierRows)
{
    const std::vector<uint8_t> block = Block({{63, 60, 0xA},
                                              {59, 56, 0x5},
                                              {55, 52, 0x3},
                                              {51, 48, 0xC},
                                              {47, 44, 0x0},
                                              {43, 40, 0xF},
                                              {39, 37, 0},
                                              {36, 34, 7},
                                              {33, 33, 0},
                                              {32, 32, 1},
                                              IndexHigh(kFirstColumnIndexes),
                                              IndexLow(kFirstColumnIndexes)});
    for (int format : {kTexFormatETC_RGB4, kTexFormatETC2_RGB})
    {
        const Pixels out = Decode(format, block);
        EXPECT_EQ(out.At(0, 0), (std::vector<int>{172, 53, 2, 255}));
        EXPECT_EQ(out.At(0, 1), (std::vector<int>{178, 59, 8, 255}));
        EXPECT_EQ(out.At(0, 2), (std::vector<int>{38, 157, 208, 255})); // flipped: lower half, -a
        EXPECT_EQ(out.At(0, 3), (std::vector<int>{0, 21, 72, 255}));    // -b, clamped
        EXPECT_EQ(out.At(3, 0), (std::vector<int>{172, 53, 2, 255}));
    }
}

TEST(ETCDecoders, DifferentialModeAddsTheSignedDeltaToTheFiveBitBase)
{
    const auto indexes = {std::pair{8, 3}};
    const std::vector<uint8_t> block = Block({{63, 59, 20},
                                              {58, 56, 3},
                                              {55, 51, 10},
                                              {50, 48, 4},
                                              {47, 43, 31},
                                              {42, 40, 0},
                                              {39, 37, 1},
                                              {36, 34, 2},
                                              {33, 33, 1},
                                              {32, 32, 0},
                                              IndexHigh(indexes),
                                              IndexLow(indexes)});
    const Pixels out = Decode(kTexFormatETC2_RGB, block);
    EXPECT_EQ(out.At(0, 0), (std::vector<int>{170, 87, 255, 255}));
    EXPECT_EQ(out.At(2, 0), (std::vector<int>{160, 20, 226, 255}));
}

TEST(ETCDecoders, TModePaintsFromTwoColoursAndADistance)
{
    // Red 2 plus delta -3 overflows: T mode.
    const std::vector<uint8_t> block = Block({{63, 56, 0x15},
                                              {55, 52, 4},
                                              {51, 48, 8},
                                              {47, 44, 2},
                                              {43, 40, 0xE},
                                              {39, 36, 6},
                                              {35, 34, 2},
                                              {33, 33, 1},
                                              {32, 32, 1},
                                              IndexHigh(kFirstColumnIndexes),
                                              IndexLow(kFirstColumnIndexes)});
    const Pixels out = Decode(kTexFormatETC2_RGB, block);
    EXPECT_EQ(out.At(0, 0), (std::vector<int>{153, 68, 136, 255}));
    EXPECT_EQ(out.At(0, 1), (std::vector<int>{66, 255, 134, 255}));
    EXPECT_EQ(out.At(0, 2), (std::vector<int>{34, 238, 102, 255}));
    EXPECT_EQ(out.At(0, 3), (std::vector<int>{2, 206, 70, 255}));
}

TEST(ETCDecoders, HModeTakesTheDistanceLowBitFromTheColourOrder)
{
    // Green 1 plus delta -4 overflows: H mode.
    const std::vector<uint8_t> block = Block({{62, 59, 8},
                                              {58, 56, 3},
                                              {52, 52, 0},
                                              {51, 51, 1},
                                              {50, 50, 1},
                                              {49, 47, 1},
                                              {46, 43, 3},
                                              {42, 39, 0xA},
                                              {38, 35, 5},
                                              {34, 34, 1},
                                              {33, 33, 1},
                                              {32, 32, 0},
                                              IndexHigh(kFirstColumnIndexes),
                                              IndexLow(kFirstColumnIndexes)});
    const Pixels out = Decode(kTexFormatETC2_RGB, block);
    EXPECT_EQ(out.At(0, 0), (std::vector<int>{168, 134, 185, 255}));
    EXPECT_EQ(out.At(0, 1), (std::vector<int>{104, 70, 121, 255}));
    EXPECT_EQ(out.At(0, 2), (std::vector<int>{83, 202, 117, 255}));
    EXPECT_EQ(out.At(0, 3), (std::vector<int>{19, 138, 53, 255}));
}

TEST(ETCDecoders, PlanarModeInterpolatesThreeCornerColours)
{
    // Blue 31 plus delta 1 overflows: planar mode.
    const std::vector<uint8_t> block = Block({{62, 57, 32},
                                              {56, 56, 0},
                                              {54, 49, 32},
                                              {48, 48, 0},
                                              {47, 45, 7},
                                              {44, 43, 3},
                                              {41, 39, 2},
                                              {38, 34, 31},
                                              {33, 33, 1},
                                              {32, 32, 1},
                                              {31, 25, 0},
                                              {24, 19, 26},
                                              {18, 13, 32},
                                              {12, 6, 127},
                                              {5, 0, 0}});
    const Pixels out = Decode(kTexFormatETC2_RGB, block);
    EXPECT_EQ(out.At(0, 0), (std::vector<int>{130, 64, 105, 255}));
    EXPECT_EQ(out.At(3, 0), (std::vector<int>{224, 16, 105, 255}));
    EXPECT_EQ(out.At(3, 3), (std::vector<int>{224, 159, 26, 255}));
    EXPECT_EQ(out.At(0, 3), (std::vector<int>{130, 207, 26, 255}));
}

TEST(ETCDecoders, PunchThroughMakesIndexTwoTransparentWithoutTheOpaqueFlag)
{
    const std::vector<uint8_t> allTwo =
        Block({{63, 59, 20}, {55, 51, 10}, {47, 43, 12}, {33, 33, 0}, {31, 16, 0xFFFF}});
    const Pixels transparent = Decode(kTexFormatETC2_RGBA1, allTwo);
    EXPECT_EQ(transparent.bytes, std::vector<uint8_t>(64, 0));

    // Without the opaque flag index 0 keeps the base colour and index 3 still subtracts b.
    const auto indexes = {std::pair{8, 3}};
    const std::vector<uint8_t> mixed = Block({{63, 59, 20},
                                              {58, 56, 3},
                                              {55, 51, 10},
                                              {50, 48, 4},
                                              {47, 43, 31},
                                              {39, 37, 1},
                                              {36, 34, 2},
                                              {33, 33, 0},
                                              IndexHigh(indexes),
                                              IndexLow(indexes)});
    const Pixels out = Decode(kTexFormatETC2_RGBA1, mixed);
    EXPECT_EQ(out.At(0, 0), (std::vector<int>{165, 82, 255, 255}));
    EXPECT_EQ(out.At(2, 0), (std::vector<int>{160, 20, 226, 255}));

    // With the flag the block decodes as plain ETC2.
    std::vector<uint8_t> opaque = mixed;
    opaque[3] |= 0x02;
    EXPECT_EQ(Decode(kTexFormatETC2_RGBA1, opaque).At(0, 0), (std::vector<int>{170, 87, 255, 255}));

    // T mode without the flag: index 2 transparent, the others their paint colour.
    const std::vector<uint8_t> tMode = Block({{63, 56, 0x15},
                                              {55, 52, 4},
                                              {51, 48, 8},
                                              {47, 44, 2},
                                              {43, 40, 0xE},
                                              {39, 36, 6},
                                              {35, 34, 2},
                                              {33, 33, 0},
                                              {32, 32, 1},
                                              IndexHigh(kFirstColumnIndexes),
                                              IndexLow(kFirstColumnIndexes)});
    const Pixels t = Decode(kTexFormatETC2_RGBA1, tMode);
    EXPECT_EQ(t.At(0, 2), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(t.At(0, 1), (std::vector<int>{66, 255, 134, 255}));
}

TEST(ETCDecoders, EACAlphaScalesTheModifierRowByTheMultiplier)
{
    const std::vector<uint8_t> color =
        Block({{63, 60, 0x8}, {59, 56, 0x8}, {55, 52, 0x8}, {51, 48, 0x8}, {47, 44, 0x8}, {43, 40, 0x8}});
    struct Case
    {
        std::vector<uint8_t> alpha;
        std::vector<std::pair<int, int>> expected; // (k, alpha)
    };
    const Case cases[] = {
        {Block({{63, 56, 200}, {55, 52, 0}, {51, 48, 5}, {47, 0, 0x123456789ABCull}}),
         {{0, 200}, {5, 200}, {15, 200}}},
        {Block({{63, 56, 100}, {55, 52, 3}, {51, 48, 0}, {47, 45, 7}, {44, 42, 3}}),
         {{0, 142}, {1, 55}, {15, 91}}},
        {Block({{63, 56, 250}, {55, 52, 15}, {51, 48, 0}, {47, 45, 7}, {2, 0, 3}}), {{0, 255}, {15, 25}}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block = c.alpha;
        block.insert(block.end(), color.begin(), color.end());
        const Pixels out = Decode(kTexFormatETC2_RGBA8, block);
        for (auto [k, alpha] : c.expected)
        {
            EXPECT_EQ(out.At(k / 4, k % 4)[3], alpha) << "pixel " << k;
            EXPECT_EQ(out.At(k / 4, k % 4)[0], 0x88 + 2) << "colour comes from the second half";
        }
    }
}

TEST(ETCDecoders, NeverWriteOutsideTheDestination)
{
    std::vector<uint8_t> blocks(4 * 8);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 13);
    struct Case
    {
        int width, height, destinationWidth, destinationHeight;
        int written;
    };
    const Case cases[] = {
        {6, 6, 6, 6, 36}, {8, 8, 8, 8, 64}, {8, 8, 6, 6, 36}, {8, 8, 3, 8, 24}, {6, 6, 16, 16, 64}};
    for (const Case& c : cases)
    {
        const size_t inside = size_t(c.destinationWidth) * c.destinationHeight * 4;
        std::vector<uint8_t> memory(inside + 64, 0);
        ASSERT_TRUE(DecodeETC2RGBImage(memory.data(), blocks.data(), blocks.size(), c.width, c.height,
                                       c.destinationWidth, c.destinationHeight));
        int written = 0;
        for (size_t i = 0; i < inside; i += 4)
            written += memory[i + 3] == 255;
        EXPECT_EQ(written, c.written) << c.width << "x" << c.height << " into " << c.destinationWidth;
        EXPECT_EQ(std::vector<uint8_t>(memory.begin() + inside, memory.end()), std::vector<uint8_t>(64, 0));
    }
}

TEST(ETCDecoders, RefuseBlockDataShorterThanTheLevel)
{
    const std::vector<uint8_t> blocks(8 * 3, 0x42);
    std::vector<uint8_t> out(8 * 8 * 4, 0xCD);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 8, 8, blocks.data(), blocks.size(), 8, 8,
                                               out.data()));
    EXPECT_FALSE(
        DecompressNativeTextureFormat(kTexFormatETC2_RGBA8, 4, 4, blocks.data(), 15, 4, 4, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 4, nullptr, 0, 4, 4, out.data()));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
}

TEST(ETCDecoders, MatchTheReferenceToolOnItsOwnEncoding)
{
    const std::vector<uint8_t> pkm = ReadTextureFixture("gradient16.pkm");
    ASSERT_EQ(pkm.size(), 16u + 16 * 8);
    const int width = pkm[12] << 8 | pkm[13], height = pkm[14] << 8 | pkm[15];
    int referenceWidth = 0, referenceHeight = 0;
    const std::vector<uint8_t> reference =
        ReadTextureFixturePNG("gradient16_etc1tool.png", referenceWidth, referenceHeight);
    ASSERT_EQ(referenceWidth, width);
    ASSERT_EQ(referenceHeight, height);
    Pixels out(width, height);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, width, height, pkm.data() + 16,
                                              pkm.size() - 16, width, height, out.bytes.data()));
    EXPECT_EQ(out.bytes, reference);
}
