#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/MipLevelPixels.h"
#include "Runtime/Textures/Tests/TextureFixtures.h"

namespace
{
const char* const kReadError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
    "RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char* const kWriteError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// A 4x2 Alpha8 level whose texel (x, y) is 10 x + 100 y.
std::vector<uint8_t> Ramp()
{
    return {0, 10, 20, 30, 100, 110, 120, 130};
}

float Alpha(const ColorRGBAf& c)
{
    return c.a * 255.0f;
}

std::vector<uint8_t> ReadFixture(const char* name)
{
    std::ifstream file(TextureFixturePath(name),
                       std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}
} // namespace

TEST(MipLevelPixels, RepeatAndClampAddressing)
{
    const std::vector<uint8_t> level = Ramp();
    struct Case
    {
        int x, y, wrap;
        float alpha;
    };
    const Case cases[] = {{-1, 0, kMipLevelWrapRepeat, 30},   {-1, 0, kMipLevelWrapClamp, 0},
                          {9, 0, kMipLevelWrapRepeat, 10},    {9, 0, kMipLevelWrapClamp, 30},
                          {-5, -1, kMipLevelWrapRepeat, 130}, {2, 7, kMipLevelWrapClamp, 120}};
    for (const Case& c : cases)
        EXPECT_NEAR(Alpha(GetImagePixel(level.data(), 4, 2, kTexFormatAlpha8, c.wrap, c.x, c.y)), c.alpha,
                    1e-3f)
            << c.x << "," << c.y << " wrap " << c.wrap;
    EXPECT_EQ(ApplyTextureWrap(5, 0, kMipLevelWrapRepeat), 0);
    EXPECT_EQ(GetImagePixel(level.data(), 4, 2, kTexFormatAlpha8, 0, 0, 0).r, 1.0f);
}

TEST(MipLevelPixels, BilinearReadsWithoutAHalfTexelOffset)
{
    const std::vector<uint8_t> level = Ramp();
    EXPECT_NEAR(Alpha(GetImagePixelBilinear(level.data(), 4, 2, kTexFormatAlpha8, 1, 0.0f, 0.0f)), 0, 1e-3f);
    EXPECT_NEAR(Alpha(GetImagePixelBilinear(level.data(), 4, 2, kTexFormatAlpha8, 1, 0.5f, 0.0f)), 20, 1e-3f);
    EXPECT_NEAR(Alpha(GetImagePixelBilinear(level.data(), 4, 2, kTexFormatAlpha8, 1, 0.125f, 0.25f)), 55,
                1e-3f);
    // Repeat wraps the right neighbour of the last column to column 0.
    EXPECT_NEAR(Alpha(GetImagePixelBilinear(level.data(), 4, 2, kTexFormatAlpha8, 0, 0.875f, 0.0f)), 15,
                1e-3f);
}

TEST(MipLevelPixels, RectangleReadsCheckTheRectangleAndTheFormat)
{
    const std::vector<uint8_t> level = Ramp();
    std::vector<ColorRGBAf> colors(8);
    {
        LogEntryCapture log;
        EXPECT_FALSE(GetImagePixels(level.data(), 4, 2, kTexFormatAlpha8, -1, 0, 6, 1, colors.data()));
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"Texture rectangle is out of bounds (-1 + 6 > 4)"});
    }
    {
        LogEntryCapture log;
        EXPECT_FALSE(GetImagePixels(level.data(), 4, 2, kTexFormatAlpha8, 0, -2, 1, 1, colors.data()));
        EXPECT_FALSE(GetImagePixels(level.data(), 4, 2, kTexFormatAlpha8, 0, 0, 0, 1, colors.data()));
        std::vector<uint8_t> dxt(64);
        EXPECT_FALSE(GetImagePixels(dxt.data(), 4, 4, kTexFormatDXT5, 0, 0, 4, 4, colors.data()));
        EXPECT_EQ(log.messages(),
                  (std::vector<std::string>{"Texture rectangle is out of bounds (-2 < 0)",
                                            "Width and height must be positive", kReadError}));
    }
    ASSERT_TRUE(GetImagePixels(level.data(), 4, 2, kTexFormatAlpha8, 1, 0, 2, 2, colors.data()));
    EXPECT_EQ(colors[0], ColorRGBAf(1.0f, 1.0f, 1.0f, 10 / 255.0f));
    EXPECT_EQ(colors[3], ColorRGBAf(1.0f, 1.0f, 1.0f, 120 / 255.0f));

    std::vector<ColorRGBA32> bytes(8);
    const uint8_t alpha = 0x80;
    ASSERT_TRUE(GetImagePixels32(&alpha, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, bytes.data()));
    EXPECT_EQ(bytes[0].GetWord(), ColorRGBA32(255, 255, 255, 128).GetWord());
    const uint16_t rgb565 = 0xF81F;
    ASSERT_TRUE(GetImagePixels32(reinterpret_cast<const uint8_t*>(&rgb565), 1, 1, kTexFormatRGB565, 0, 0, 1,
                                 1, bytes.data()));
    EXPECT_EQ(bytes[0].GetWord(), ColorRGBA32(255, 0, 255, 255).GetWord());
    const float rgba[4] = {-0.5f, 0.5f, 1.5f, 1.0f};
    ASSERT_TRUE(GetImagePixels32(reinterpret_cast<const uint8_t*>(rgba), 1, 1, kTexFormatRGBAFloat, 0, 0, 1,
                                 1, bytes.data()));
    EXPECT_EQ(bytes[0].GetWord(), ColorRGBA32(0, 128, 255, 255).GetWord());
}

TEST(MipLevelPixels, WritesRefuseCompressedAndUnlistedFormatsAndShortArrays)
{
    std::vector<uint8_t> level(4 * 4 * 4, 0);
    const std::vector<ColorRGBAf> colors(16, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    struct Refusal
    {
        int format, w, h, count;
        const char* message;
    };
    const Refusal refusals[] = {{kTexFormatETC2_RGB, 4, 4, 16, kWriteError},
                                {kTexFormatBGRA32, 4, 4, 16, kWriteError},
                                {kTexFormatRGBA32, 4, 4, 15, "Array size must be at least width*height"},
                                {kTexFormatRGBA32, 0, 4, 16, "Width and height must be positive"},
                                {kTexFormatRGBA32, 5, 2, 16, "Texture rectangle is out of bounds"}};
    for (const Refusal& r : refusals)
    {
        LogEntryCapture log;
        EXPECT_FALSE(SetImagePixels(level.data(), 4, 4, r.format, 0, 0, r.w, r.h, r.count, colors.data()));
        EXPECT_EQ(log.messages(), std::vector<std::string>{r.message});
    }
    EXPECT_EQ(level, std::vector<uint8_t>(level.size(), 0));

    ASSERT_TRUE(SetImagePixels(level.data(), 4, 4, kTexFormatRGBA32, 1, 2, 2, 1, 2, colors.data()));
    EXPECT_EQ(level[(2 * 4 + 1) * 4 + 1], 128);
    EXPECT_EQ(level[(2 * 4 + 2) * 4 + 3], 255);
    EXPECT_EQ(level[(2 * 4 + 3) * 4 + 3], 0);
    std::vector<uint8_t> halves(4 * 2);
    ASSERT_TRUE(SetImagePixels(halves.data(), 2, 1, kTexFormatRGHalf, 0, 0, 2, 1, 2, colors.data()));
    EXPECT_EQ(halves[1], 0x3C);
    EXPECT_EQ(halves[3], 0x38);
}

TEST(MipLevelPixels, CompressedLevelsDecodeTheCoveringBlocks)
{
    // An 8x4 ETC2 level: two individual-mode blocks of one flat colour each.
    std::vector<uint8_t> etc(16, 0);
    etc[0] = 0x11;
    etc[1] = 0x22;
    etc[2] = 0x33;
    etc[8] = 0xEE;
    etc[9] = 0xDD;
    etc[10] = 0xCC;
    std::vector<ColorRGBA32> pixels(8);
    ASSERT_TRUE(GetImagePixels32(etc.data(), 8, 4, kTexFormatETC2_RGB, 3, 1, 2, 2, pixels.data()));
    EXPECT_EQ(pixels[0].GetWord(), ColorRGBA32(0x13, 0x24, 0x35, 255).GetWord());
    EXPECT_EQ(pixels[1].GetWord(), ColorRGBA32(0xF0, 0xDF, 0xCE, 255).GetWord());
    EXPECT_EQ(pixels[3].GetWord(), ColorRGBA32(0xF0, 0xDF, 0xCE, 255).GetWord());
    const ColorRGBAf texel = GetImagePixel(etc.data(), 8, 4, kTexFormatETC_RGB4, 0, -1, 0);
    EXPECT_EQ(texel, ColorRGBAf(0xF0 / 255.0f, 0xDF / 255.0f, 0xCE / 255.0f, 1.0f));

    LogEntryCapture log;
    EXPECT_EQ(GetImagePixel(etc.data(), 8, 4, kTexFormatDXT1, 0, 0, 0), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(log.messages(), std::vector<std::string>{kReadError});
}

TEST(MipLevelPixels, ASTCRectanglesEqualTheWholeLevelDecode)
{
    const std::vector<uint8_t> file = ReadFixture("gradient12_5x5.astc");
    ASSERT_EQ(file.size(), 16u + 9 * 16);
    const uint8_t* blocks = file.data() + 16;
    std::vector<uint8_t> whole(12 * 12 * 4);
    ASSERT_TRUE(
        DecompressNativeTextureFormat(kTexFormatASTC_RGBA_5x5, 12, 12, blocks, 9 * 16, 12, 12, whole.data()));
    struct Rect
    {
        int x, y, w, h;
    };
    for (const Rect r :
         {Rect{0, 0, 12, 12}, Rect{3, 4, 5, 6}, Rect{11, 11, 1, 1}, Rect{5, 0, 5, 5}, Rect{4, 9, 8, 2}})
    {
        std::vector<ColorRGBA32> pixels(size_t(r.w) * r.h);
        ASSERT_TRUE(
            GetImagePixels32(blocks, 12, 12, kTexFormatASTC_RGBA_5x5, r.x, r.y, r.w, r.h, pixels.data()));
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
            {
                const uint8_t* p = &whole[(size_t(r.y + j) * 12 + r.x + i) * 4];
                ASSERT_EQ(pixels[size_t(j) * r.w + i].GetWord(),
                          ColorRGBA32(p[0], p[1], p[2], p[3]).GetWord())
                    << r.x << "," << r.y << " texel " << i << "," << j;
            }
        const ColorRGBAf single = GetImagePixel(blocks, 12, 12, kTexFormatASTC_RGBA_5x5, 1, r.x, r.y);
        const uint8_t* p = &whole[(size_t(r.y) * 12 + r.x) * 4];
        EXPECT_EQ(single, ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
    }
}

TEST(MipLevelPixels, PVRTCLevelsAreReadWholeAlsoWhenTallerThanWide)
{
    // 8x16 at 4 bits: a 2x4 grid; the blocks of the last block row (Morton indexes 5 and 7) alone
    // have a white second colour.
    std::vector<uint8_t> blocks(8 * 8, 0);
    for (size_t i = 0; i < 8; ++i)
    {
        const uint32_t modulation = 0xFFFFFFFF, color = (i == 5 || i == 7) ? 0xFFFF8000 : 0x80008000;
        memcpy(&blocks[i * 8], &modulation, 4);
        memcpy(&blocks[i * 8 + 4], &color, 4);
    }
    EXPECT_EQ(GetImagePixel(blocks.data(), 8, 16, kTexFormatPVRTC_RGB4, 1, 2, 14).r, 1.0f);
    EXPECT_EQ(GetImagePixel(blocks.data(), 8, 16, kTexFormatPVRTC_RGB4, 1, 2, 6).r, 0.0f);
    std::vector<ColorRGBA32> whole(8 * 16);
    ASSERT_TRUE(GetImagePixels32(blocks.data(), 8, 16, kTexFormatPVRTC_RGB4, 0, 0, 8, 16, whole.data()));
    EXPECT_EQ(whole[14 * 8 + 2].GetWord(), ColorRGBA32(255, 255, 255, 255).GetWord());
    // Rectangles smaller than the level are not decoded for PVRTC.
    LogEntryCapture log;
    EXPECT_FALSE(GetImagePixels32(blocks.data(), 8, 16, kTexFormatPVRTC_RGB4, 0, 0, 4, 4, whole.data()));
    EXPECT_EQ(log.messages(), std::vector<std::string>{kReadError});
}
