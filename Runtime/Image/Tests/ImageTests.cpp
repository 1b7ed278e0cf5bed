#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PixelCodecs.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
void FillPattern(ImageReference& image)
{
    const int bytes = image.GetWidth() * GetBytesFromTextureFormat(image.GetFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int i = 0; i < bytes; ++i)
            image.GetRowPtr(y)[i] = uint8_t(y * 16 + i);
}
} // namespace

TEST(TextureFormats, SizeRuleCoversEveryKindOfFormat)
{
    struct Case
    {
        int width, height, format;
        int64_t bytes;
    };
    const Case cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {1, 1, kTexFormatPVRTC_RGB4, 32},
        {1, 1, kTexFormatETC_RGB4, 8},
        {13, 13, kTexFormatASTC_RGB_12x12, 64},
        {13, 13, kTexFormatASTC_RGBA_12x12, 64},
        {5, 5, kTexFormatDXT5, 64},
        {1, 1, kTexFormatPVRTC_RGBA2, 32},
        {16, 16, kTexFormatPVRTC_RGB2, 64},
        {2, 2, kTexFormatETC2_RGBA8, 16},
        {12, 12, kTexFormatASTC_RGB_5x5, 144},
        {3, 2, 21, 12},
        {3, 2, kTexFormatRGB24, 18},
        {1, 1, kTexFormatABGR32, 4},
        {4, 4, 22, 0},
        {0, 4, kTexFormatRGBA32, 0},
        {4, -1, kTexFormatDXT1, 0},
        {2, 2, kTexFormatRGBAFloat, 64},
        {1, 1, kTexFormatRGBFloat, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageSize(c.width, c.height, c.format), c.bytes)
            << c.format << " " << c.width << "x" << c.height;
    EXPECT_EQ(GetTextureSizeAlignment(kTexFormatETC2_RGB), 4);
    EXPECT_EQ(GetTextureSizeAlignment(kTexFormatASTC_RGB_4x4), 1);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatPVRTC_RGB2), 16);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatPVRTC_RGBA4), 8);
    EXPECT_TRUE(IsCompressedTextureFormat(28));
    EXPECT_FALSE(IsCompressedTextureFormat(37));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatABGR32));
}

TEST(MipChains, SizesAndLevelCounts)
{
    EXPECT_EQ(ComputeMipChainSize(4, 1, kTexFormatRGBA32, 3), 28);
    EXPECT_EQ(ComputeMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    EXPECT_EQ(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(ComputeMipChainSize(1, 1, kTexFormatRGBA32, 40), 40 * 4);
    EXPECT_EQ(ComputeFullMipChainSize(8, 8, kTexFormatDXT1), 32 + 8 + 8 + 8);
    EXPECT_EQ(CalculateMipMapCount3D(256, 16, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(2, 2, 16), 5);
}

TEST(ImageReferences, InvalidShapesHaveNoData)
{
    uint8_t pixels[64] = {};
    EXPECT_FALSE(ImageReference(4, 4, 8, 9, pixels).IsValid());
    EXPECT_FALSE(ImageReference(4, 4, 8, 22, pixels).IsValid());
    EXPECT_FALSE(ImageReference(0, 4, 8, kTexFormatRGBA32, pixels).IsValid());
    EXPECT_TRUE(ImageReference(4, 4, 16, kTexFormatRGBA32, pixels).IsValid());
    Image noBuffer(4, 4, kTexFormatDXT1);
    EXPECT_FALSE(noBuffer.IsValid());
}

TEST(ImageReferences, ClipMovesANegativeOriginToTheEdgeWithoutShortening)
{
    Image image(10, 10, kTexFormatRGBA32);
    const ImageReference clipped = image.ClipImage(-5, 2, 8, 20);
    EXPECT_EQ(clipped.GetWidth(), 8);
    EXPECT_EQ(clipped.GetHeight(), 8);
    EXPECT_EQ(clipped.GetRowBytes(), 40);
    EXPECT_EQ(clipped.GetImageData(), image.GetRowPtr(2));

    const ImageReference inside = image.ClipImage(3, 4, 2, 2);
    EXPECT_EQ(inside.GetImageData(), image.GetRowPtr(4) + 12);
    EXPECT_FALSE(image.ClipImage(12, 0, 4, 4).IsValid());
    EXPECT_EQ(ImageReference().ClipImage(0, 0, 1, 1).GetFormat(), 0);
}

TEST(ImageReferences, BlitAtANegativePositionCopiesTheSourceFromItsOffset)
{
    Image source(4, 4, kTexFormatRGB24), destination(4, 4, kTexFormatRGB24);
    FillPattern(source);
    memset(destination.GetImageData(), 0, 48);
    BlitImageAt(destination, -2, -2, source);
    EXPECT_EQ(0, memcmp(destination.GetRowPtr(0), source.GetRowPtr(2) + 6, 6));
    EXPECT_EQ(0, memcmp(destination.GetRowPtr(1), source.GetRowPtr(3) + 6, 6));
    EXPECT_EQ(destination.GetRowPtr(0)[6], 0);
    EXPECT_EQ(destination.GetRowPtr(2)[0], 0);
}

TEST(ImageReferences, FlipExchangesRowsAroundTheMiddle)
{
    Image image(3, 3, kTexFormatRGBAHalf);
    FillPattern(image);
    std::vector<uint8_t> row0(image.GetRowPtr(0), image.GetRowPtr(0) + 24);
    std::vector<uint8_t> row1(image.GetRowPtr(1), image.GetRowPtr(1) + 24);
    std::vector<uint8_t> row2(image.GetRowPtr(2), image.GetRowPtr(2) + 24);
    image.FlipImageY();
    EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(0), image.GetRowPtr(0) + 24), row2);
    EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(1), image.GetRowPtr(1) + 24), row1);
    EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(2), image.GetRowPtr(2) + 24), row0);

    Image single(2, 1, kTexFormatRGBA32);
    FillPattern(single);
    single.FlipImageY();
    EXPECT_EQ(single.GetImageData()[5], 5);
}

TEST(Images, SetImageSizeKeepsALargeEnoughBufferUnlessAnExactFitIsAsked)
{
    Image image(4, 4, kTexFormatRGBA32);
    uint8_t* buffer = image.GetImageData();
    image.SetImageSize(2, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), buffer);
    EXPECT_EQ(image.GetRowBytes(), 8);
    image.SetImageSize(4, 4, kTexFormatRGBA32, false);
    image.SetImageSize(2, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_TRUE(image.IsValid());
    image.SetImageSize(2, 2, kTexFormatDXT1, false);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetFormat(), kTexFormatDXT1);
}

TEST(Images, CopyAndReformatConvertThroughTheBlitter)
{
    Image source(2, 1, kTexFormatRGB24);
    const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
    memcpy(source.GetImageData(), pixels, 6);
    Image copy;
    copy.CopyFrom(source);
    EXPECT_EQ(0, memcmp(copy.GetImageData(), pixels, 6));
    copy.ReformatImageIfChanged(2, 1, kTexFormatBGRA32);
    const uint8_t bgra[8] = {30, 20, 10, 255, 60, 50, 40, 255};
    EXPECT_EQ(0, memcmp(copy.GetImageData(), bgra, 8));
    copy.ReformatImage(copy, 4, 1, kTexFormatBGRA32, kImageBlitNearest);
    EXPECT_EQ(copy.GetImageData()[4 * 3], 60);
}

TEST(Images, HighQualityModeResamplesInAWorkingFormatOrNotAtAll)
{
    // A constant picture stays constant through the filter, also via the 4444 working format.
    Image source(4, 4, kTexFormatARGB4444), destination(2, 2, kTexFormatARGB4444);
    std::vector<uint16_t> constant(16, 0xF5A3);
    memcpy(source.GetImageData(), constant.data(), 32);
    BlitImageInto(source, destination, kImageBlitHighQuality);
    for (int i = 0; i < 4; ++i)
    {
        uint16_t v;
        memcpy(&v, destination.GetImageData() + i * 2, 2);
        EXPECT_EQ(v, 0xF5A3);
    }

    Image gradient(4, 1, kTexFormatRGBA32), wide(8, 1, kTexFormatRGBA32);
    for (int i = 0; i < 4; ++i)
        memset(gradient.GetImageData() + i * 4, 60 * i, 3), gradient.GetImageData()[i * 4 + 3] = 255;
    BlitImageInto(gradient, wide, kImageBlitHighQuality);
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(wide.GetImageData()[i * 4], wide.GetImageData()[(i - 1) * 4]) << "monotonic at " << i;

    Image halfSource(4, 4, kTexFormatRHalf), halfDestination(2, 2, kTexFormatRHalf);
    memset(halfSource.GetImageData(), 0x11, 32);
    memset(halfDestination.GetImageData(), 0x77, 8);
    BlitImageInto(halfSource, halfDestination, kImageBlitHighQuality);
    EXPECT_EQ(std::vector<uint8_t>(halfDestination.GetImageData(), halfDestination.GetImageData() + 8),
              std::vector<uint8_t>(8, 0x77));
}

TEST(Images, CreateMipMapHalvesFlatAndVolumeChains)
{
    // 4x1: levels 2x1 and 1x1, each the bilinear halving of the one before.
    std::vector<uint8_t> flat(4 + 2 + 1, 0);
    const uint8_t row[4] = {10, 21, 40, 100};
    memcpy(flat.data(), row, 4);
    CreateMipMap(flat.data(), 4, 1, 1, kTexFormatAlpha8);
    EXPECT_EQ(flat[4], 15);
    EXPECT_EQ(flat[5], 70);
    EXPECT_EQ(flat[6], 42);

    // 4x4x4 RGBA32: a 2x2x2 and a 1x1x1 level; each voxel is the halved sum of two halved slices.
    const size_t level0 = 4 * 4 * 4 * 4, level1 = 2 * 2 * 2 * 4;
    std::vector<uint8_t> volume(level0 + level1 + 4 + 16, 0xEE);
    for (size_t i = 0; i < level0; ++i)
        volume[i] = uint8_t((i * 29 + 7) & 0xFF);
    CreateMipMap(volume.data(), 4, 4, 4, kTexFormatRGBA32);
    const auto voxel = [&](const uint8_t* level, int w, int h, int x, int y, int z, int c)
    { return int(level[((z * h + y) * w + x) * 4 + c]); };
    const auto halved = [&](int z, int x, int y, int c)
    {
        const int a = voxel(volume.data(), 4, 4, 2 * x, 2 * y, z, c),
                  b = voxel(volume.data(), 4, 4, 2 * x + 1, 2 * y, z, c);
        const int d = voxel(volume.data(), 4, 4, 2 * x, 2 * y + 1, z, c);
        const int e = voxel(volume.data(), 4, 4, 2 * x + 1, 2 * y + 1, z, c);
        return (((a + b) >> 1) + ((d + e) >> 1)) >> 1;
    };
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(voxel(volume.data() + level0, 2, 2, x, y, z, c),
                              (halved(2 * z, x, y, c) + halved(2 * z + 1, x, y, c)) >> 1);
    const uint8_t* level1Data = volume.data() + level0;
    for (int c = 0; c < 4; ++c)
    {
        const auto slice = [&](int z)
        {
            const int a = voxel(level1Data, 2, 2, 0, 0, z, c), b = voxel(level1Data, 2, 2, 1, 0, z, c);
            const int d = voxel(level1Data, 2, 2, 0, 1, z, c), e = voxel(level1Data, 2, 2, 1, 1, z, c);
            return (((a + b) >> 1) + ((d + e) >> 1)) >> 1;
        };
        EXPECT_EQ(volume[level0 + level1 + c], (slice(0) + slice(1)) >> 1);
    }
    EXPECT_EQ(volume[level0 + level1 + 4], 0xEE);
}

TEST(Images, PadImageBorderRepeatsTheLastValidColumnAndRow)
{
    Image image(3, 3, kTexFormatAlpha8);
    const uint8_t valid[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    memcpy(image.GetImageData(), valid, 9);
    PadImageBorder(image, 2, 2);
    const uint8_t expected[9] = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    EXPECT_EQ(0, memcmp(image.GetImageData(), expected, 9));
}

TEST(Images, CopyCompressedBlocksPlacesThemTopLeftAndClearsTheRest)
{
    // 8x4 DXT1 (2 blocks) into 12x8 (3x2 blocks).
    std::vector<uint8_t> source(16);
    for (int i = 0; i < 16; ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(48, 0xFF);
    CopyCompressedImageBlocks(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 12, 8, true);
    EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + 16), source);
    EXPECT_EQ(std::vector<uint8_t>(destination.begin() + 16, destination.end()), std::vector<uint8_t>(32, 0));

    // ASTC 6x6 blocks: 7x7 covers 2x2 blocks.
    std::vector<uint8_t> astc(64, 7), astcOut(16 * 9, 0xFF);
    CopyCompressedImageBlocks(kTexFormatASTC_RGB_6x6, astc.data(), 7, 7, astcOut.data(), 13, 13, false);
    EXPECT_EQ(astcOut[16 * 3], 7);
    EXPECT_EQ(astcOut[16 * 2], 0xFF);
}

TEST(PixelCodecs, PackAndUnpackOnePixel)
{
    ColorRGBA32 c;
    const uint8_t alpha = 0x40;
    UnpackColor32(&alpha, kTexFormatAlpha8, c);
    EXPECT_EQ(c.GetWord(), ColorRGBA32(255, 255, 255, 64).GetWord());

    uint8_t out[16] = {};
    PackColor32(out, ColorRGBA32(0x12, 0x34, 0x56, 0x78), kTexFormatARGB32);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[1], 0x12);
    PackColorf(out, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), kTexFormatRGB565);
    EXPECT_EQ(out[1], 0xFC);
    EXPECT_EQ(out[0], 0x00 | (32 << 5 & 0xFF));

    ColorRGBAf f;
    const uint16_t half[1] = {0x3800};
    UnpackColorf(half, kTexFormatRHalf, f);
    EXPECT_EQ(f, ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f));

    LogEntryCapture log;
    PackColor32(out, ColorRGBA32(), kTexFormatDXT1);
    UnpackColor32(out, kTexFormatABGR32, c);
    EXPECT_EQ(
        log.messages(),
        (std::vector<std::string>{
            "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
            "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
            "RGBAHalf or one of supported compressed formats."}));
}
