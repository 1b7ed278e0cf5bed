#include <vector>

#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

class Texture2DPixelsTest : public TextureFixture
{
protected:
    Texture2D* NewFilled(int width, int height, int format)
    {
        Texture2D* texture = NewTexture("Pixels");
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0, 1, -1, nullptr));
        return texture;
    }
};

TEST_F(Texture2DPixelsTest, AccessChecksAndUndefinedImagesAnswerWhite)
{
    Texture2D* plain = NewFilled(2, 2, kTexFormatRGBA32);
    Texture2D* empty = NewTexture("Empty");
    ClearLogMessagesOnce();
    LogEntryCapture log;
    const ColorRGBAf white(1, 1, 1, 1);
    EXPECT_EQ(plain->GetPixel(1, 0, 0), white);
    EXPECT_EQ(plain->GetPixelBilinear(-1, 0.5f, 0.5f), white);
    EXPECT_EQ(empty->GetPixel(0, 0, 0), white);
    empty->SetIsReadable(false);
    EXPECT_EQ(empty->GetPixel(0, 0, 0), white);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "GetPixel called on an undefined image (valid values are 0 - 0",
                  "GetPixelBilinear called on an undefined image (valid values are 0 - 0",
                  "Texture 'Empty' has no data",
                  "Texture 'Empty' is not readable, the texture memory can not be accessed from scripts. You can "
                  "make the texture readable in the Texture Import Settings."}));
}

TEST_F(Texture2DPixelsTest, Pixels32RoundTripAndRefuseWrongCounts)
{
    Texture2D* texture = NewFilled(2, 2, kTexFormatARGB32);
    const std::vector<ColorRGBA32> colors = {
        {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}};
    texture->SetPixels32(0, colors.data(), 4);
    std::vector<ColorRGBA32> back(4);
    ASSERT_TRUE(texture->GetPixels32(0, back.data(), 4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[size_t(i)].GetWord(), colors[size_t(i)].GetWord()) << i;
    EXPECT_NEAR(texture->GetPixel(0, 1, 1).b, 30 / 255.0f, 1e-4f);

    LogEntryCapture log;
    const std::vector<ColorRGBA32> grey(3, ColorRGBA32(7, 7, 7, 7));
    texture->SetPixels32(0, grey.data(), 3); // one colour short
    ASSERT_TRUE(texture->GetPixels32(0, back.data(), 4));
    EXPECT_EQ(back[0].GetWord(), colors[0].GetWord());
    EXPECT_TRUE(log.messages().empty());
    EXPECT_FALSE(texture->GetPixels32(0, back.data(), 3));
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "GetPixels32 failed: insufficent pixel buffer size (3), must be at least 2 x 2"});
}

TEST_F(Texture2DPixelsTest, CompressedLevelsReadAsWholeBlocks)
{
    Texture2D* texture = NewTexture("Etc");
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatETC2_RGB, kTextureCreateMipChain, 1, -1, nullptr));
    std::vector<ColorRGBA32> colors(16);
    LogEntryCapture log;
    EXPECT_FALSE(texture->GetPixels32(2, colors.data(), 4)); // the 2x2 level
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "GetPixels32 failed: insufficent pixel buffer size (4), must be at least 4 x 4"});
    EXPECT_TRUE(texture->GetPixels32(2, colors.data(), 16));
}

TEST_F(Texture2DPixelsTest, EncodeToPngRefusesCompressedFormats)
{
    Texture2D* dxt = NewFilled(4, 4, kTexFormatDXT5);
    std::vector<uint8_t> png;
    LogEntryCapture log;
    EXPECT_FALSE(dxt->EncodeToPNG(png));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{
                  "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"});
    Texture2D* plain = NewFilled(3, 2, kTexFormatRGB24);
    EXPECT_TRUE(plain->EncodeToPNG(png));
    EXPECT_EQ(png[0], 0x89);
}
