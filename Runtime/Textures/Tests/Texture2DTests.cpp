#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
const uint8_t* RgbaPixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    return rgba.data() + (size_t(y) * width + x) * 4;
}
} // namespace

TEST_F(TextureFixture, DeviceSizeRuleFollowsTheCaps)
{
    struct Case
    {
        int npot;
        bool compressedNeedPOT;
        int size;
        bool mips;
        int format;
        int expected;
    };
    const Case cases[] = {
        {0, false, 100, false, kTexFormatRGBA32, 128}, {0, false, 64, true, kTexFormatRGBA32, 64},
        {1, false, 100, false, kTexFormatRGBA32, 100}, {1, false, 100, true, kTexFormatRGBA32, 128},
        {2, false, 100, true, kTexFormatRGBA32, 100},  {2, false, 30, true, kTexFormatETC2_RGB, 32},
        {2, false, 10, false, kTexFormatETC2_RGB, 12}, {1, true, 10, false, kTexFormatETC2_RGB, 16},
        {1, false, 10, false, kTexFormatETC2_RGB, 12}, {2, true, 10, false, kTexFormatETC2_RGB, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "npot " << c.npot << " size " << c.size << " format " << c.format);
        GetGraphicsCaps().npotSupport = c.npot;
        GetGraphicsCaps().compressedTexturesNeedPOT = c.compressedNeedPOT;
        EXPECT_EQ(CalculateGLTextureSize(c.size, c.mips, c.format), c.expected);
    }
}

TEST_F(TextureFixture, RestrictedDeviceUploadsNonPowerOfTwoAsIsWithoutMipsAndClamps)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeGradient(100, 60, false);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    texture->UploadTexture(false);
    const std::string id = std::to_string(texture->GetTextureID());
    EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
              std::vector<std::string>{"UploadTexture2D " + id + " 24000 100 60 4 1"});
    EXPECT_EQ(*m_Device.GetUploadedTexture2D(texture->GetTextureID()),
              std::vector<uint8_t>(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + 24000));
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 100);
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetTextureID());
}

TEST_F(TextureFixture, RestrictedDeviceScalesMipMappedTexturesAndPadsTheUnscaledCopy)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeGradient(100, 60, true);
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    texture->UploadTexture(false);
    const int32_t id = texture->GetTextureID();
    const int32_t unscaled = texture->GetUnscaledTextureID();
    ASSERT_NE(unscaled, id);
    const size_t chain = size_t(ComputeFullMipChainSize(128, 64, kTexFormatRGBA32));
    EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
              (std::vector<std::string>{
                  "UploadTexture2D " + std::to_string(id) + " " + std::to_string(chain) + " 128 64 4 8",
                  "UploadTexture2D " + std::to_string(unscaled) + " " + std::to_string(chain) + " 128 64 4 8"}));

    // Padded copy: the data in the top-left corner, its last column and row repeated beyond.
    const std::vector<uint8_t>& padded = *m_Device.GetUploadedTexture2D(unscaled);
    const uint8_t inside[4] = {37, 21, 7, 255};
    EXPECT_EQ(std::memcmp(RgbaPixelAt(padded, 128, 37, 21), inside, 4), 0);
    const uint8_t rightEdge[4] = {99, 10, 7, 255};
    EXPECT_EQ(std::memcmp(RgbaPixelAt(padded, 128, 127, 10), rightEdge, 4), 0);
    const uint8_t corner[4] = {99, 59, 7, 255};
    EXPECT_EQ(std::memcmp(RgbaPixelAt(padded, 128, 120, 63), corner, 4), 0);

    // Scaled copy: the gradient stretched over 128 x 64, so both ends keep the source's extremes.
    const std::vector<uint8_t>& scaled = *m_Device.GetUploadedTexture2D(id);
    EXPECT_LE(RgbaPixelAt(scaled, 128, 0, 0)[0], 1);
    EXPECT_GE(RgbaPixelAt(scaled, 128, 127, 0)[0], 98);
    EXPECT_GE(RgbaPixelAt(scaled, 128, 0, 63)[1], 58);
    EXPECT_EQ(RgbaPixelAt(scaled, 128, 64, 32)[2], 7);
    EXPECT_NEAR(RgbaPixelAt(scaled, 128, 64, 32)[0], 50, 2);
}

TEST_F(TextureFixture, PaddedUsageUploadsOnceAndTakesItsTexelSizeFromThePadding)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeGradient(100, 60, false);
    texture->SetLightmapFormat(kTexUsagePadded);
    texture->UploadTexture(false);
    EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
              std::vector<std::string>{"UploadTexture2D " + std::to_string(texture->GetTextureID()) +
                                       " 32768 128 64 4 1"});
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 64);
    EXPECT_FALSE(texture->IsUnscaledUploaded());
}

TEST_F(TextureFixture, CompressedDataScaledOnARestrictedDeviceIsDecodedToRGBA32)
{
    GetGraphicsCaps().npotSupport = 1;
    GetGraphicsCaps().compressedTexturesNeedPOT = true;
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(12, 4, kTexFormatETC2_RGB, 0, 1, 1, nullptr));
    EXPECT_FALSE(texture->SupportsNonPowerOfTwoSize());
    texture->UploadTexture(false);
    const std::vector<std::string> uploads = CallsStartingWith("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0], "UploadTexture2D " + std::to_string(texture->GetTextureID()) + " 256 16 4 4 1");
    EXPECT_EQ(uploads[1], "UploadTexture2D " + std::to_string(texture->GetUnscaledTextureID()) + " 32 16 4 45 1");
}

TEST_F(TextureFixture, MasterLimitLeavesOutTopLevelsButNeverGoesBelowEightPixels)
{
    struct Case
    {
        int size;
        bool mips;
        std::string expected; // size, width, height, format, levels
    };
    const Case cases[] = {
        {256, true, "21844 64 64 4 7"},
        {32, true, "340 8 8 4 4"},
        {16, true, "340 8 8 4 4"},
        {64, false, "16384 64 64 4 1"},
    };
    Texture::SetMasterTextureLimit(2, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        m_Device.ClearCalls();
        Texture2D* texture = MakeGradient(c.size, c.size, c.mips);
        texture->UploadTexture(false);
        EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
                  std::vector<std::string>{"UploadTexture2D " + std::to_string(texture->GetTextureID()) + " " +
                                           c.expected});
    }
}

TEST_F(TextureFixture, TextureLargerThanTheDeviceAtEveryLevelShowsOnePixel)
{
    GetGraphicsCaps().maxTextureSize = 8;
    Texture2D* texture = MakeGradient(32, 32, false);
    texture->UploadTexture(false);
    EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
              std::vector<std::string>{"UploadTexture2D " + std::to_string(texture->GetTextureID()) + " 4 1 1 5 1"});
    // ARGB32 bytes: alpha 255, red 128, green 128, blue 255.
    EXPECT_EQ(*m_Device.GetUploadedTexture2D(texture->GetTextureID()), (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));

    // With mips the device takes the first level that fits.
    m_Device.ClearCalls();
    Texture2D* chained = MakeGradient(32, 32, true);
    chained->UploadTexture(false);
    EXPECT_EQ(CallsStartingWith("UploadTexture2D"),
              std::vector<std::string>{"UploadTexture2D " + std::to_string(chained->GetTextureID()) + " 340 8 8 4 4"});
}

TEST_F(TextureFixture, InitTextureChecksItsArgumentsAndClampsTheMipCount)
{
    struct Case
    {
        int size;
        int flags;
        int mipCount;
        int expected;
    };
    const Case cases[] = {{16, 1, 20, 1}, {16, 1, -1, 5}, {16, 0, -1, 1}, {16, 1, 3, 3}, {100, 1, -1, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " flags " << c.flags << " mips " << c.mipCount);
        Texture2D* texture = NewTexture();
        ASSERT_TRUE(texture->InitTexture(c.size, c.size, kTexFormatRGBA32, c.flags, 1, c.mipCount, nullptr));
        EXPECT_EQ(texture->CountMipmaps(), c.expected);
        EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    }

    LogCapture log;
    Texture2D* texture = NewTexture();
    EXPECT_FALSE(texture->InitTexture(16385, 4, kTexFormatRGBA32, 0, 1, 1, nullptr));
    EXPECT_EQ(log.Count("Texture has out of range width / height"), 1);
    EXPECT_FALSE(texture->InitTexture(4, 4, 200, 0, 1, 1, nullptr));
    EXPECT_EQ(log.Count("TextureFormat is invalid!"), 1);
    EXPECT_FALSE(texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, 1, 6, -1, nullptr));
    EXPECT_EQ(log.Total(), 2u);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
}

TEST_F(TextureFixture, ImageReferencesAreCheckedAndWritesUnshareTheBlock)
{
    Texture2D* texture = MakeGradient(4, 4, true);
    const SharedTextureData* block = texture->GetTextureData();
    ImageReference level;
    ASSERT_TRUE(block->GetImageReference(0, 2, level));
    EXPECT_EQ(level.GetWidth(), 1);
    EXPECT_EQ(level.GetImageData(), block->GetData() + 64 + 16);
    EXPECT_FALSE(block->GetImageReference(0, 3, level));
    EXPECT_FALSE(block->GetImageReference(0, 40, level));
    EXPECT_FALSE(block->GetImageReference(1, 0, level));
    EXPECT_FALSE(block->GetImageReference(-1, 0, level));

    block->AddRef(); // the device holds it
    ASSERT_TRUE(texture->GetWriteImageReference(0, 0, level));
    EXPECT_NE(texture->GetTextureData(), block);
    EXPECT_EQ(std::memcmp(texture->GetTextureData()->GetData(), block->GetData(), block->GetDataSize()), 0);
    block->Release();

    Texture2D* compressed = NewTexture();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatETC2_RGB, 0, 1, 1, nullptr));
    EXPECT_FALSE(compressed->GetWriteImageReference(0, 0, level));
}

TEST_F(TextureFixture, ApplyRebuildsMipsUploadsAndCanDropThePixels)
{
    Texture2D* texture = MakeGradient(4, 4, true);
    texture->Apply(true, false);
    ImageReference last;
    ASSERT_TRUE(texture->GetTextureData()->GetImageReference(0, 2, last));
    // The 1 x 1 level averages the 4 x 4 gradient: x and y 1.5 rounded.
    EXPECT_NEAR(last.GetImageData()[0], 2, 1);
    EXPECT_EQ(last.GetImageData()[2], 7);
    EXPECT_TRUE(texture->IsUploaded());

    texture->Apply(false, true);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_TRUE(texture->IsReloadProhibited());
    m_Device.ClearCalls();
    texture->UnloadFromGfxDevice(false);
    texture->UploadToGfxDevice();
    EXPECT_TRUE(m_Device.GetCalls().empty());

    LogCapture log;
    texture->UploadTexture(false);
    EXPECT_EQ(log.Count("No texture data available to upload"), 1);
    ImageReference destination;
    EXPECT_FALSE(texture->ExtractImage(destination, 0, false, 0));
    EXPECT_EQ(log.Count("Texture is not accessible."), 1);

    Texture2D* compressed = NewTexture();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatETC2_RGB, 1, 1, -1, nullptr));
    compressed->RebuildMipMap();
    EXPECT_EQ(log.Count("Rebuilding mipmaps of compressed textures is not supported"), 1);
}

TEST_F(TextureFixture, ExtractImageChoosesTheLevelAndDecodesCompressedData)
{
    Texture2D* texture = MakeGradient(8, 8, true);
    texture->RebuildMipMap();
    Image destination(2, 2, kTexFormatRGBA32);
    ASSERT_TRUE(texture->ExtractImage(destination, kImageBlitCopy, true, 0));
    ImageReference level;
    ASSERT_TRUE(texture->GetTextureData()->GetImageReference(0, 2, level));
    EXPECT_EQ(std::memcmp(destination.GetImageData(), level.GetImageData(), 16), 0);

    // An ETC2 block whose every texel decodes to one colour: individual mode, both halves equal.
    Texture2D* compressed = NewTexture();
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatETC2_RGB, 0, 1, 1, nullptr));
    uint8_t* block = const_cast<uint8_t*>(compressed->GetTextureData()->GetData());
    const uint8_t etc[8] = {0x88, 0x44, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(block, etc, 8);
    Image out(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(compressed->ExtractImage(out, kImageBlitCopy, false, 0));
    // Base 0x8 -> 0x88, codeword 0 modifier +2 at index 0.
    EXPECT_EQ(out.GetImageData()[0], 0x88 + 2);
    EXPECT_EQ(out.GetImageData()[1], 0x44 + 2);
    EXPECT_EQ(out.GetImageData()[2], 0x22 + 2);
    EXPECT_EQ(out.GetImageData()[3], 255);
}
