#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Metal/Metal.h"

namespace
{
uint8_t Unorm8(float v)
{
    return uint8_t(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f));
}

// The sRGB encoding of a linear value, as the conventions give it.
float Encoded(float v)
{
    if (v <= 0.0031308f) return 12.92f * v;
    return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

TEST(MetalPixelFormatTest, ClearValuesAsEachFormatStoresThem)
{
    struct Case
    {
        uint32_t format;
        float value[4];
        std::vector<uint8_t> bytes;
    };
    const float r = 0.5f, g = 0.25f, b = 1.0f, a = 0.75f;
    const Case cases[] = {
        {mtl::MTLPixelFormatBGRA8Unorm, {r, g, b, a}, {Unorm8(b), Unorm8(g), Unorm8(r), Unorm8(a)}},
        {mtl::MTLPixelFormatRGBA8Unorm, {r, g, b, a}, {Unorm8(r), Unorm8(g), Unorm8(b), Unorm8(a)}},
        {mtl::MTLPixelFormatBGRA8Unorm_sRGB, {r, g, b, a}, {Unorm8(Encoded(b)), Unorm8(Encoded(g)), Unorm8(Encoded(r)), Unorm8(a)}},
        {mtl::MTLPixelFormatRGBA8Unorm_sRGB, {r, g, 0.001f, a}, {Unorm8(Encoded(r)), Unorm8(Encoded(g)), Unorm8(12.92f * 0.001f), Unorm8(a)}},
        // Half floats: 1.0 is 0x3C00, 0.5 0x3800, -2 0xC000, 65504 the largest (0x7BFF).
        {mtl::MTLPixelFormatRGBA16Float, {1.0f, 0.5f, -2.0f, 65504.0f}, {0x00, 0x3C, 0x00, 0x38, 0x00, 0xC0, 0xFF, 0x7B}},
        {mtl::MTLPixelFormatR16Float, {100000.0f, 0, 0, 0}, {0x00, 0x7C}},
        // 5-6-5 from the least significant bit: blue, green, red.
        {mtl::MTLPixelFormatB5G6R5Unorm, {1.0f, 0.0f, 1.0f, 1.0f}, {0x1F, 0xF8}},
        {mtl::MTLPixelFormatABGR4Unorm, {1.0f, 0.0f, 0.0f, 0.0f}, {0x00, 0xF0}},
        {mtl::MTLPixelFormatRGB10A2Unorm, {1.0f, 0.0f, 0.0f, 1.0f}, {0xFF, 0x03, 0x00, 0xC0}},
        // 1.0 in the 11-bit floats: exponent 15, mantissa 0.
        {mtl::MTLPixelFormatRG11B10Float, {1.0f, 0.0f, 1.0f, 0.0f}, {0xC0, 0x03, 0x00, 0x78}},
        {mtl::MTLPixelFormatR8Unorm, {r, 0, 0, 0}, {Unorm8(r)}},
        {mtl::MTLPixelFormatA8Unorm, {0, 0, 0, a}, {Unorm8(a)}},
        {mtl::MTLPixelFormatR32Uint, {7.0f, 0, 0, 0}, {7, 0, 0, 0}},
        {mtl::MTLPixelFormatStencil8, {165.0f, 0, 0, 0}, {165}},
    };
    for (const Case& c : cases)
    {
        uint8_t pixel[16] = {};
        ASSERT_TRUE(mtl::EncodeMTLPixel(c.format, c.value, pixel)) << c.format;
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.bytes.size()), c.bytes) << "format " << c.format;
        ASSERT_EQ(mtl::GetMTLPixelFormatLayout(c.format)->bytesPerBlock, c.bytes.size()) << c.format;
    }
    float depth[4] = {0.375f, 0, 0, 0};
    uint8_t pixel[4] = {};
    ASSERT_TRUE(mtl::EncodeMTLPixel(mtl::MTLPixelFormatDepth32Float, depth, pixel));
    float back = 0.0f;
    std::memcpy(&back, pixel, 4);
    EXPECT_EQ(back, 0.375f);
    EXPECT_FALSE(mtl::EncodeMTLPixel(mtl::MTLPixelFormatETC2_RGB8, depth, pixel)) << "compressed formats are not rendered";
    EXPECT_FALSE(mtl::EncodeMTLPixel(mtl::MTLPixelFormatInvalid, depth, pixel));
}

TEST(MetalPixelFormatTest, DecodingUndoesEncodingWithinAStep)
{
    const float value[4] = {0.2f, 0.6f, 0.9f, 0.4f};
    struct Case
    {
        uint32_t format;
        float step;
        int channels;
    };
    for (const Case& c : {Case{mtl::MTLPixelFormatBGRA8Unorm_sRGB, 0.01f, 4}, Case{mtl::MTLPixelFormatRGBA16Float, 0.001f, 4},
                          Case{mtl::MTLPixelFormatRG11B10Float, 0.02f, 3}, Case{mtl::MTLPixelFormatA1BGR5Unorm, 1.0f / 31, 3},
                          Case{mtl::MTLPixelFormatRGB10A2Unorm, 1.0f / 3, 4}, Case{mtl::MTLPixelFormatRGBA32Float, 0.0f, 4}})
    {
        uint8_t pixel[16] = {};
        float back[4] = {};
        ASSERT_TRUE(mtl::EncodeMTLPixel(c.format, value, pixel));
        ASSERT_TRUE(mtl::DecodeMTLPixel(c.format, pixel, back));
        for (int i = 0; i < c.channels; ++i) EXPECT_NEAR(back[i], value[i], c.step) << c.format << " channel " << i;
    }
}

TEST(MetalPixelFormatTest, ImageSizesFollowTheBlocks)
{
    struct Case
    {
        uint32_t format;
        uint32_t width, height;
        size_t bytes;
    };
    const Case cases[] = {
        {mtl::MTLPixelFormatBGRA8Unorm, 3, 2, 3 * 2 * 4},
        {mtl::MTLPixelFormatStencil8, 5, 5, 25},
        {mtl::MTLPixelFormatRGBA32Float, 2, 2, 64},
        // 4x4 blocks of 8 bytes, at least two blocks a side.
        {mtl::MTLPixelFormatPVRTC_RGBA_4BPP, 16, 8, 4 * 2 * 8},
        {mtl::MTLPixelFormatPVRTC_RGBA_4BPP, 4, 4, 2 * 2 * 8},
        // 8x4 blocks of 8 bytes.
        {mtl::MTLPixelFormatPVRTC_RGB_2BPP, 32, 8, 4 * 2 * 8},
        {mtl::MTLPixelFormatETC2_RGB8, 6, 6, 2 * 2 * 8},
        {mtl::MTLPixelFormatEAC_RGBA8, 8, 4, 2 * 1 * 16},
        {mtl::MTLPixelFormatASTC_5x5_LDR, 12, 12, 3 * 3 * 16},
        {mtl::MTLPixelFormatASTC_12x12_sRGB, 12, 13, 1 * 2 * 16},
        {mtl::MTLPixelFormatInvalid, 4, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mtl::MTLImageBytes(c.format, c.width, c.height), c.bytes) << c.format << " " << c.width << "x" << c.height;
}

class MetalTextureTest : public ::testing::Test
{
protected:
    void SetUp() override { mtl::ClearMetalMisuseReports(); }
    void TearDown() override { mtl::ResetMetalKit(); }
    mtl::MTLDeviceRef m_Device = mtl::MTLCreateSystemDefaultDevice();
};

TEST_F(MetalTextureTest, LevelsSlicesAndSamplesEachHoldTheirBytes)
{
    mtl::MTLTextureDescriptor cube = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatBGRA8Unorm, 8, 8, true);
    cube.textureType = mtl::MTLTextureTypeCube;
    const mtl::MTLTextureRef cubeTexture = m_Device->newTextureWithDescriptor(cube);
    ASSERT_NE(cubeTexture, nullptr);
    EXPECT_EQ(cubeTexture->mipmapLevelCount(), 4);
    EXPECT_EQ(cubeTexture->sliceCount(), 6);
    for (int level = 0; level < 4; ++level)
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(cubeTexture->image(level, face)->size(), size_t(8 >> level) * size_t(8 >> level) * 4u);
    EXPECT_EQ(cubeTexture->image(4, 0), nullptr);
    EXPECT_EQ(cubeTexture->image(0, 6), nullptr);

    mtl::MTLTextureDescriptor volume;
    volume.textureType = mtl::MTLTextureType3D;
    volume.pixelFormat = mtl::MTLPixelFormatR32Float;
    volume.width = 4;
    volume.height = 2;
    volume.depth = 8;
    volume.mipmapLevelCount = 4;
    const mtl::MTLTextureRef volumeTexture = m_Device->newTextureWithDescriptor(volume);
    ASSERT_NE(volumeTexture, nullptr);
    EXPECT_EQ(volumeTexture->image(0, 0)->size(), 4u * 2u * 8u * 4u);
    EXPECT_EQ(volumeTexture->image(3, 0)->size(), 1u * 1u * 1u * 4u);

    mtl::MTLTextureDescriptor samples = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatRGBA16Float, 3, 2, false);
    samples.textureType = mtl::MTLTextureType2DMultisample;
    samples.sampleCount = 4;
    const mtl::MTLTextureRef multisampled = m_Device->newTextureWithDescriptor(samples);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(multisampled->bytes().size(), 3u * 2u * 4u * 8u);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(MetalTextureTest, DescriptorsTheDeviceRefuses)
{
    struct Case
    {
        const char* what;
        void (*change)(mtl::MTLTextureDescriptor&);
    };
    const Case cases[] = {
        {"no width", [](mtl::MTLTextureDescriptor& d) { d.width = 0; }},
        {"an unknown pixel format", [](mtl::MTLTextureDescriptor& d) { d.pixelFormat = 999; }},
        {"more levels than the size has", [](mtl::MTLTextureDescriptor& d) { d.mipmapLevelCount = 5; }},
        {"a square cube only", [](mtl::MTLTextureDescriptor& d) { d.textureType = mtl::MTLTextureTypeCube; d.height = 4; }},
        {"samples on a plain 2D texture", [](mtl::MTLTextureDescriptor& d) { d.sampleCount = 4; }},
        {"a multisampled texture with levels", [](mtl::MTLTextureDescriptor& d) {
             d.textureType = mtl::MTLTextureType2DMultisample;
             d.sampleCount = 4;
             d.mipmapLevelCount = 2;
         }},
        {"a sample count the device lacks", [](mtl::MTLTextureDescriptor& d) {
             d.textureType = mtl::MTLTextureType2DMultisample;
             d.sampleCount = 8;
         }},
    };
    for (const Case& c : cases)
    {
        mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatBGRA8Unorm, 8, 8, false);
        c.change(d);
        mtl::ClearMetalMisuseReports();
        EXPECT_EQ(m_Device->newTextureWithDescriptor(d), nullptr) << c.what;
        EXPECT_EQ(mtl::MetalMisuseReports().size(), 1u) << c.what;
    }
}

TEST_F(MetalTextureTest, RegionsCopyInAndOutAndMisfitsCopyNothing)
{
    mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatRGBA8Unorm, 4, 4, true);
    const mtl::MTLTextureRef texture = m_Device->newTextureWithDescriptor(d);
    ASSERT_NE(texture, nullptr);
    // A 2x2 block at (1, 2) of level 0, given with a row pitch of 12 bytes.
    std::vector<uint8_t> source(12 * 2, 0);
    for (int i = 0; i < 8; ++i) source[size_t(i)] = uint8_t(10 + i);
    for (int i = 0; i < 8; ++i) source[size_t(12 + i)] = uint8_t(20 + i);
    texture->replaceRegion(mtl::MTLRegionMake2D(1, 2, 2, 2), 0, source.data(), 12);
    const std::vector<uint8_t>& level0 = texture->bytes();
    EXPECT_EQ(level0[size_t((2 * 4 + 1) * 4)], 10);
    EXPECT_EQ(level0[size_t((3 * 4 + 2) * 4 + 3)], 27);
    EXPECT_EQ(level0[0], 0);
    std::vector<uint8_t> read(8 * 2, 0);
    texture->getBytes(read.data(), 8, mtl::MTLRegionMake2D(1, 2, 2, 2), 0);
    EXPECT_EQ(read[0], 10);
    EXPECT_EQ(read[8 + 7], 27);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());

    const std::vector<uint8_t> before = level0;
    struct Misfit
    {
        const char* what;
        mtl::MTLRegion region;
        int level;
        size_t bytesPerRow;
    };
    const Misfit misfits[] = {
        {"past the right edge", mtl::MTLRegionMake2D(3, 0, 2, 1), 0, 16},
        {"past the bottom of level 1", mtl::MTLRegionMake2D(0, 1, 2, 2), 1, 16},
        {"a level the texture lacks", mtl::MTLRegionMake2D(0, 0, 1, 1), 3, 16},
        {"a row pitch shorter than a row", mtl::MTLRegionMake2D(0, 0, 4, 1), 0, 8},
        {"an empty region", mtl::MTLRegionMake2D(0, 0, 0, 1), 0, 16},
    };
    for (const Misfit& m : misfits)
    {
        mtl::ClearMetalMisuseReports();
        std::vector<uint8_t> bytes(64, 0xEE);
        texture->replaceRegion(m.region, m.level, bytes.data(), m.bytesPerRow);
        EXPECT_EQ(mtl::MetalMisuseReports().size(), 1u) << m.what;
    }
    EXPECT_EQ(texture->bytes(), before);

    // Compressed data moves by whole blocks; PVRTC only whole levels with zero pitches.
    const mtl::MTLTextureRef etc = m_Device->newTextureWithDescriptor(
        mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatETC2_RGB8, 8, 6, false));
    ASSERT_NE(etc, nullptr);
    std::vector<uint8_t> blocks(32, 0x5A);
    mtl::ClearMetalMisuseReports();
    etc->replaceRegion(mtl::MTLRegionMake2D(4, 4, 4, 2), 0, blocks.data(), 8);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << "a block reaching the level's edge";
    EXPECT_EQ((*etc->image(0, 0))[16 + 8], 0x5A);
    etc->replaceRegion(mtl::MTLRegionMake2D(2, 0, 4, 4), 0, blocks.data(), 8);
    EXPECT_EQ(mtl::MetalMisuseReports().size(), 1u) << "off the block grid";
    const mtl::MTLTextureRef pvrtc = m_Device->newTextureWithDescriptor(
        mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatPVRTC_RGBA_4BPP, 8, 8, true));
    ASSERT_NE(pvrtc, nullptr);
    mtl::ClearMetalMisuseReports();
    pvrtc->replaceRegion(mtl::MTLRegionMake2D(0, 0, 4, 4), 1, 0, blocks.data(), 0, 0);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
    EXPECT_EQ(pvrtc->image(1, 0)->size(), 32u);
    EXPECT_EQ((*pvrtc->image(1, 0))[31], 0x5A);
    pvrtc->replaceRegion(mtl::MTLRegionMake2D(0, 0, 4, 4), 0, 0, blocks.data(), 0, 0);
    EXPECT_EQ(mtl::MetalMisuseReports().size(), 1u) << "part of a PVRTC level";
}
} // namespace
