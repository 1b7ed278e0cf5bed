#include <gtest/gtest.h>

#include <png.h>

#include <cstdarg>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/Tests/TextureFixtures.h"

namespace
{

std::vector<int> PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A PVRTC block: modulation word then colour word, both little-endian.
void PutPVRTCBlock(std::vector<uint8_t>& blocks, size_t index, uint32_t modulation, uint32_t color)
{
    for (int i = 0; i < 4; ++i)
    {
        blocks[index * 8 + i] = uint8_t(modulation >> (8 * i));
        blocks[index * 8 + 4 + i] = uint8_t(color >> (8 * i));
    }
}

// Colour B opaque white, colour A opaque black.
const uint32_t kBlackToWhite = 0xFFFF8000;
const uint32_t kBlackToBlack = 0x80008000;

struct ConsoleCapture
{
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int Record(int, const char* format, va_list args)
    {
        char line[512];
        vsnprintf(line, sizeof(line), format, args);
        Text() += line;
        return 0;
    }
    ConsoleCapture()
    {
        Text().clear();
        SetConsoleCallback(Record);
    }
    ~ConsoleCapture() { SetConsoleCallback(nullptr); }
};
} // namespace

TEST(PVRTCDecoder, FourBitTextureOfFourPixelsReadsTheMinimumTwoByTwoGrid)
{
    struct Case
    {
        uint32_t modulation, color;
        std::vector<int> pixel;
    };
    const Case cases[] = {
        {0xFFFFFFFF, kBlackToWhite, {255, 255, 255, 255}},
        {0x00000000, kBlackToWhite, {0, 0, 0, 255}},
        {0x55555555, kBlackToWhite, {95, 95, 95, 255}},
        {0xAAAAAAAA, kBlackToWhite | 1, {127, 127, 127, 0}}, // punch-through: value 2 is transparent
        {0x55555555, kBlackToWhite | 1, {127, 127, 127, 255}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blocks(32);
        for (size_t i = 0; i < 4; ++i)
            PutPVRTCBlock(blocks, i, c.modulation, c.color);
        std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), blocks.size(),
                                                  4, 4, out.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(out, 4, x, y), c.pixel)
                    << std::hex << c.modulation << " at " << x << "," << y;
        // One block is not the grid.
        EXPECT_FALSE(
            DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), 8, 4, 4, out.data()));
    }
}

TEST(PVRTCDecoder, BlendsTheFourNearestBlocksInTwiddledOrderWrappingAtTheEdges)
{
    // Stored third in Morton order, block (1, 0) alone has a white colour B.
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < 4; ++i)
        PutPVRTCBlock(blocks, i, 0xFFFFFFFF, i == 2 ? kBlackToWhite : kBlackToBlack);
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, blocks.data(), blocks.size(), 8, 8,
                                              out.data()));
    EXPECT_EQ(PixelAt(out, 8, 6, 2)[0], 255); // the block's centre
    EXPECT_EQ(PixelAt(out, 8, 2, 6)[0], 0);
    EXPECT_EQ(PixelAt(out, 8, 4, 0)[0], 63);  // a quarter of each of four blocks, across the top edge
    EXPECT_EQ(PixelAt(out, 8, 5, 1)[0], 143); // weight 9 of 16
    EXPECT_EQ(PixelAt(out, 8, 6, 0)[0], 127); // half, between rows 0 and the wrapped row 1
}

TEST(PVRTCDecoder, TwoBitBlocksCoverEightByFourPixels)
{
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < 4; ++i)
        PutPVRTCBlock(blocks, i, 0x0000FFFF, kBlackToWhite);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 16, 8, blocks.data(), blocks.size(), 16,
                                              8, out.data()));
    EXPECT_EQ(PixelAt(out, 16, 3, 1)[0], 255); // rows 0 and 1 of each block are set
    EXPECT_EQ(PixelAt(out, 16, 3, 2)[0], 0);
    EXPECT_EQ(PixelAt(out, 16, 11, 5)[0], 255);
    // A grid that is not a power of two is refused.
    std::vector<uint8_t> wide(3 * 2 * 8);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 24, 8, wide.data(), wide.size(), 24, 8,
                                               out.data()));
}

TEST(ASTCDecoder, MatchesTheCodecToolOnItsOwnEncoding)
{
    const std::vector<uint8_t> file = ReadTextureFixture("gradient12_5x5.astc");
    ASSERT_EQ(file.size(), 16u + 9 * 16);
    ASSERT_EQ(file[4], 5);
    int width = 0, height = 0;
    const std::vector<uint8_t> reference = ReadTextureFixturePNG("gradient12_astcenc.png", width, height);
    ASSERT_EQ(width, 12);
    ASSERT_EQ(height, 12);

    std::vector<uint8_t> direct(12 * 12 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGBA_5x5, 12, 12, file.data() + 16,
                                              file.size() - 16, 12, 12, direct.data()));
    EXPECT_EQ(direct, reference);

    // A larger destination gets the first 12 rows of 12 pixels and nothing else.
    std::vector<uint8_t> larger(16 * 16 * 4, 0xCD);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_5x5, 12, 12, file.data() + 16,
                                              file.size() - 16, 16, 16, larger.data()));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const std::vector<int> expected =
                x < 12 && y < 12 ? PixelAt(reference, 12, x, y) : std::vector<int>{0xCD, 0xCD, 0xCD, 0xCD};
            ASSERT_EQ(PixelAt(larger, 16, x, y), expected) << x << "," << y;
        }

    std::vector<uint8_t> untouched(12 * 12 * 4, 0xCD);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_5x5, 12, 12, file.data() + 16, 8 * 16, 12,
                                               12, untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(untouched.size(), 0xCD));
}

TEST(ASTCDecoder, VoidExtentBlockIsOneConstantColour)
{
    const std::vector<uint8_t> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0x80, 0x80, 0x40, 0x40, 0xFF, 0xFF, 0x00, 0x00};
    std::vector<uint8_t> out(6 * 6 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGBA_6x6, 6, 6, block.data(), block.size(), 6, 6,
                                              out.data()));
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(PixelAt(out, 6, i % 6, i / 6), (std::vector<int>{0x80, 0x40, 0xFF, 0x00})) << i;
}

TEST(CompressedTextureFallback, FormatsWithoutADecoderAnswerFalseAndWriteNothing)
{
    const std::vector<uint8_t> blocks(1024, 0x5A);
    for (int format :
         std::initializer_list<int>{kTexFormatDXT1, kTexFormatDXT5, 28, kTexFormatATC_RGB4, kTexFormatEAC_R,
                                    kTexFormatEAC_RG_SIGNED, kTexFormatRGBA32, 60, -1})
    {
        std::vector<uint8_t> out(8 * 8 * 4, 0xCD);
        EXPECT_FALSE(
            DecompressNativeTextureFormat(format, 8, 8, blocks.data(), blocks.size(), 8, 8, out.data(), 0))
            << format;
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD)) << format;
    }
}

TEST(CompressedTextureFallback, SupportTestAndWarnings)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    uint8_t saved[sizeof(caps.supportsTextureFormat)];
    memcpy(saved, caps.supportsTextureFormat, sizeof(saved));
    memset(caps.supportsTextureFormat, 0, sizeof(saved));
    caps.supportsTextureFormat[kTexFormatETC_RGB4] = 1;
    EXPECT_TRUE(IsCompressedFormatUnsupported(kTexFormatETC2_RGB));
    EXPECT_TRUE(IsCompressedFormatUnsupported(28));
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatETC_RGB4));
    EXPECT_FALSE(IsCompressedFormatUnsupported(38));
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatRGBA32));
    EXPECT_FALSE(IsCompressedFormatUnsupported(1000));
    memcpy(caps.supportsTextureFormat, saved, sizeof(saved));

    const std::pair<int, const char*> warnings[] = {
        {11, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {31, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {42, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {47, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {28, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {60, "WARNING: Compressed texture format (60) is not supported, decompressing texture\n"},
    };
    for (auto [format, text] : warnings)
    {
        ConsoleCapture console;
        WarnUnsupportedCompressedFormat(format);
        EXPECT_EQ(ConsoleCapture::Text(), text);
    }
}
