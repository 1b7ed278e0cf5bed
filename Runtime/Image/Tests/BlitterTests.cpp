#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
// One pixel blitted (mode 0) from a source format to a destination format.
std::vector<uint8_t> ConvertPixel(int from, const std::vector<uint8_t>& pixel, int to)
{
    Image source(1, 1, from), destination(1, 1, to);
    memcpy(source.GetImageData(), pixel.data(), pixel.size());
    memset(destination.GetImageData(), 0xCD, GetBytesFromTextureFormat(to));
    BlitImageInto(source, destination, kImageBlitCopy);
    return std::vector<uint8_t>(destination.GetImageData(),
                                destination.GetImageData() + GetBytesFromTextureFormat(to));
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

std::vector<uint8_t> HalfBytes(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

struct ConversionCase
{
    const char* name;
    int from;
    std::vector<uint8_t> source;
    int to;
    std::vector<uint8_t> expected;
};
} // namespace

TEST(PixelConverters, ConvertsBitExactlyBetweenFormats)
{
    const ConversionCase cases[] = {
        {"565 red widens by replication", kTexFormatRGB565, {0x00, 0xF8}, kTexFormatRGB24, {255, 0, 0}},
        {"565 mid fields", kTexFormatRGB565, {0x10, 0x84}, kTexFormatRGB24, {0x84, 0x82, 0x84}},
        {"RGB24 narrows by truncation", kTexFormatRGB24, {255, 128, 7}, kTexFormatRGB565, {0x00, 0xFC}},
        {"4444 to ARGB32", kTexFormatARGB4444, {0x00, 0x8F}, kTexFormatARGB32, {0x88, 0xFF, 0x00, 0x00}},
        {"RGBA4444 to RGBA32", kTexFormatRGBA4444, {0x1F, 0x2E}, kTexFormatRGBA32, {0x22, 0xEE, 0x11, 0xFF}},
        {"4444 to 565 replicates", kTexFormatARGB4444, {0x9F, 0xF8}, kTexFormatRGB565, {0xDF, 0x8C}},
        {"ARGB32 to 4444 truncates",
         kTexFormatARGB32,
         {0xFF, 0x8F, 0x70, 0x0F},
         kTexFormatARGB4444,
         {0x70, 0xF8}},
        {"RGBA32 to BGRA32", kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatBGRA32, {3, 2, 1, 4}},
        {"BGRA32 to ABGR32", kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatABGR32, {4, 1, 2, 3}},
        {"RGB24 to ARGB32 is opaque", kTexFormatRGB24, {1, 2, 3}, kTexFormatARGB32, {255, 1, 2, 3}},
        {"BGR24 to RGBA32", kTexFormatBGR24, {1, 2, 3}, kTexFormatRGBA32, {3, 2, 1, 255}},
        {"Alpha8 to RGBA32 is black", kTexFormatAlpha8, {0x40}, kTexFormatRGBA32, {0, 0, 0, 0x40}},
        {"RGBA32 to Alpha8 keeps alpha", kTexFormatRGBA32, {1, 2, 3, 0x77}, kTexFormatAlpha8, {0x77}},
        {"RGB565 to 4444 is opaque", kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatRGBA4444, {0xFF, 0xFF}},
        {"RFloat fills missing channels",
         kTexFormatRFloat,
         FloatBytes({0.5f}),
         kTexFormatARGB32,
         {255, 128, 255, 255}},
        {"floats clamp and round",
         kTexFormatRGBAFloat,
         FloatBytes({-1.0f, 2.0f, 0.2f, 0.998f}),
         kTexFormatRGBA32,
         {0, 255, 51, 254}},
        {"ARGB32 to RGHalf",
         kTexFormatARGB32,
         {255, 255, 0, 0},
         kTexFormatRGHalf,
         HalfBytes({0x3C00, 0x0000})},
        {"bytes to float divide by 255",
         kTexFormatRGB24,
         {255, 0, 51},
         kTexFormatRGBAFloat,
         FloatBytes({255 * 0.003921569f, 0.0f, 51 * 0.003921569f, 255 * 0.003921569f})},
        {"half to float by name", kTexFormatRGHalf, HalfBytes({0x3800, 0xC000}), kTexFormatARGBFloat,
         FloatBytes({1.0f, 0.5f, -2.0f, 1.0f})},
        {"float to half rounds", kTexFormatRGBAFloat, FloatBytes({1.0f, 65504.0f, 65520.0f, -0.0f}),
         kTexFormatRGBAHalf, HalfBytes({0x3C00, 0x7BFF, 0x7C00, 0x0000})},
        {"ARGBFloat to RFloat keeps red", kTexFormatARGBFloat, FloatBytes({0.1f, 0.2f, 0.3f, 0.4f}),
         kTexFormatRFloat, FloatBytes({0.2f})},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ConvertPixel(c.from, c.source, c.to), c.expected) << c.name;
}

TEST(PixelConverters, ConvertsOnlyTheOverlappingTopLeftRegion)
{
    Image source(3, 2, kTexFormatRGB24), destination(2, 3, kTexFormatRGBA32);
    for (int i = 0; i < 3 * 2 * 3; ++i)
        source.GetImageData()[i] = uint8_t(i + 1);
    memset(destination.GetImageData(), 0xEE, 2 * 3 * 4);
    BlitImageInto(source, destination, kImageBlitCopy);
    const uint8_t* row0 = destination.GetRowPtr(0);
    const uint8_t* row1 = destination.GetRowPtr(1);
    EXPECT_EQ(std::vector<uint8_t>(row0, row0 + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(std::vector<uint8_t>(row1, row1 + 8), (std::vector<uint8_t>{10, 11, 12, 255, 13, 14, 15, 255}));
    EXPECT_EQ(destination.GetRowPtr(2)[0], 0xEE);
}

TEST(Scalers, BilinearHalvingAveragesEachTwoByTwoBlockWithTruncation)
{
    for (int format : {kTexFormatRGBA32, kTexFormatRGB24, kTexFormatAlpha8})
    {
        const int b = GetBytesFromTextureFormat(format);
        Image source(4, 4, format), destination(2, 2, format);
        for (int i = 0; i < 16 * b; ++i)
            source.GetImageData()[i] = uint8_t((i * 37 + 11) & 0xFF);
        BlitImageInto(source, destination, kImageBlitBilinear);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                for (int k = 0; k < b; ++k)
                {
                    const int a = source.GetRowPtr(2 * y)[(2 * x) * b + k],
                              bb = source.GetRowPtr(2 * y)[(2 * x + 1) * b + k];
                    const int c = source.GetRowPtr(2 * y + 1)[(2 * x) * b + k];
                    const int d = source.GetRowPtr(2 * y + 1)[(2 * x + 1) * b + k];
                    EXPECT_EQ(destination.GetRowPtr(y)[x * b + k], (((a + bb) >> 1) + ((c + d) >> 1)) >> 1)
                        << "format " << format << " at " << x << "," << y << " channel " << k;
                }
    }
}

TEST(Scalers, BilinearUpscaleOfTwoPixelsToThreeMeetsTheEndPoints)
{
    Image source(2, 1, kTexFormatARGB32), destination(3, 1, kTexFormatARGB32);
    const uint8_t pixels[8] = {255, 10, 101, 200, 255, 21, 0, 7};
    memcpy(source.GetImageData(), pixels, 8);
    BlitImageInto(source, destination, kImageBlitBilinear);
    const uint8_t expected[12] = {255, 10, 101, 200, 255, 15, 50, 103, 255, 21, 0, 7};
    EXPECT_EQ(0, memcmp(destination.GetImageData(), expected, 12));
}

TEST(Scalers, PackedFormatsInterpolateFieldByFieldWithTheirOwnWeights)
{
    // Halving two 565 pixels: 5-bit weight 16 of 32 gives the truncated mean of each field.
    Image source(2, 1, kTexFormatRGB565), destination(1, 1, kTexFormatRGB565);
    const uint16_t pixels[2] = {uint16_t(31 << 11 | 10 << 5 | 3), uint16_t(0 << 11 | 63 << 5 | 4)};
    memcpy(source.GetImageData(), pixels, 4);
    BlitImageInto(source, destination, kImageBlitBilinear);
    uint16_t result;
    memcpy(&result, destination.GetImageData(), 2);
    EXPECT_EQ(result, uint16_t(15 << 11 | 36 << 5 | 3));

    Image source4444(2, 1, kTexFormatARGB4444), destination4444(1, 1, kTexFormatARGB4444);
    const uint16_t pixels4444[2] = {0xF0A3, 0x0F54};
    memcpy(source4444.GetImageData(), pixels4444, 4);
    BlitImageInto(source4444, destination4444, kImageBlitBilinear);
    memcpy(&result, destination4444.GetImageData(), 2);
    EXPECT_EQ(result, 0x7773);
}

TEST(Scalers, NearestPicksTheSourcePixelUnderEachCentreAndConvertsOnTheSmallerSide)
{
    Image source(4, 1, kTexFormatRGB24), destination(2, 1, kTexFormatRGBA32);
    const uint8_t pixels[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    memcpy(source.GetImageData(), pixels, 12);
    BlitImageInto(source, destination, kImageBlitNearest);
    const uint8_t expected[8] = {2, 2, 2, 255, 4, 4, 4, 255};
    EXPECT_EQ(0, memcmp(destination.GetImageData(), expected, 8));
}

TEST(FloatBlitter, ScalesRGBAFloatBilinearlyAndRefusesEverythingElse)
{
    Image source(2, 1, kTexFormatRGBAFloat), destination(3, 1, kTexFormatRGBAFloat);
    const float pixels[8] = {0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 3.0f, 4.0f, 5.0f};
    memcpy(source.GetImageData(), pixels, sizeof(pixels));
    BlitImageInto(source, destination, kImageBlitNearest);
    float out[12];
    memcpy(out, destination.GetImageData(), sizeof(out));
    const float expected[12] = {0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 2.0f, 3.0f, 4.0f, 1.0f, 3.0f, 4.0f, 5.0f};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;

    struct Refusal
    {
        int from, to;
        const char* message;
    };
    const Refusal refusals[] = {
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBAFloat, kTexFormatRGFloat,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
        {kTexFormatRGFloat, kTexFormatRGBA32,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBA32, kTexFormatRHalf,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
    };
    for (const Refusal& r : refusals)
    {
        LogEntryCapture log;
        Image from(4, 4, r.from), to(2, 2, r.to);
        memset(from.GetImageData(), 0x3C, 4 * 4 * GetBytesFromTextureFormat(r.from));
        const size_t bytes = 2 * 2 * GetBytesFromTextureFormat(r.to);
        memset(to.GetImageData(), 0xAB, bytes);
        BlitImageInto(from, to, kImageBlitBilinear);
        EXPECT_EQ(log.messages(), std::vector<std::string>{r.message}) << r.from << " to " << r.to;
        EXPECT_EQ(std::vector<uint8_t>(to.GetImageData(), to.GetImageData() + bytes),
                  std::vector<uint8_t>(bytes, 0xAB));
    }
}

TEST(FloatBlitter, ScalesUnormIntoFloatThroughATemporaryOfTheSourceSize)
{
    Image source(2, 1, kTexFormatRGBA32), destination(1, 1, kTexFormatRGBAFloat);
    const uint8_t pixels[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    memcpy(source.GetImageData(), pixels, 8);
    BlitImageInto(source, destination, kImageBlitBilinear);
    float out[4];
    memcpy(out, destination.GetImageData(), sizeof(out));
    for (float v : out)
        EXPECT_NEAR(v, 0.5f, 1e-6f);
}

TEST(HalfFloat, FloatToHalfRoundsAndSaturates)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {{65504.0f, 0x7BFF},       {65520.0f, 0x7C00},       {1.0f, 0x3C00},
                          {-0.0f, 0x0000},          {-2.0f, 0xC000},          {1.0f + 1.0f / 2048, 0x3C01},
                          {6.1035156e-05f, 0x0400}, {5.9604645e-08f, 0x0001}, {1e-10f, 0x0000},
                          {1e10f, 0x7C00}};
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::infinity()), 0x7C00);
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
    EXPECT_NE(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x3FF, 0);
    for (uint32_t h : {0x0001u, 0x03FFu, 0x3C00u, 0x7BFFu, 0xBC00u, 0x8001u})
        EXPECT_EQ(FloatToHalf(GetHalfToFloatTable()[h]), h) << h;
}

TEST(ImageFill, WritesTheChosenChannelsThroughTheFormatMasks)
{
    Image image(2, 2, kTexFormatRGB565);
    memset(image.GetImageData(), 0, 8);
    const uint8_t white[4] = {255, 255, 255, 0};
    image.ClearImage(white, 2);
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 8),
              std::vector<uint8_t>(8, 0));
    image.ClearImage(white, 1);
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 8),
              std::vector<uint8_t>(8, 0xFF));

    Image argb(1, 1, kTexFormatARGB4444);
    const uint8_t start[2] = {0x34, 0x12};
    memcpy(argb.GetImageData(), start, 2);
    const uint8_t color[4] = {0xA0, 0xB0, 0xC0, 0xD0};
    argb.ClearImage(color, 2);
    EXPECT_EQ(argb.GetImageData()[1], 0xD2);
    EXPECT_EQ(argb.GetImageData()[0], 0x34);

    LogEntryCapture log;
    Image floats(1, 1, kTexFormatRGBAFloat);
    floats.ClearImage(color, 3);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Clearing float images not supported in player"});
}
