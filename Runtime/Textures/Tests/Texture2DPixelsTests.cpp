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

TEST_F(Texture2DPixelsTest, FloatRectanglesRoundTripWithTheirChecks)
{
    Texture2D* texture = NewTexture("Floats");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBAFloat, kTextureCreateMipChain, 1, -1, nullptr));
    const std::vector<ColorRGBAf> colors = {{0.25f, 0.5f, 0.75f, 1.0f}, {2.0f, -1.0f, 0.0f, 0.5f}};
    texture->SetPixels(1, 0, 1, 2, 2, colors.data(), 1, 0); // level 1 is 2x2
    std::vector<ColorRGBAf> back(4);
    ASSERT_TRUE(texture->GetPixels(0, 0, 2, 2, 1, back.data(), 0));
    EXPECT_EQ(back[1], colors[0]);
    EXPECT_EQ(back[3], colors[1]) << "float formats keep values outside 0..1";
    EXPECT_EQ(back[0], ColorRGBAf(0, 0, 0, 0)) << "untouched pixels stay zero";

    ClearLogMessagesOnce();
    LogEntryCapture log;
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 3, 9, back.data(), 7)) << "a zero width answers before any check";
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, back.data(), 0));
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, back.data(), 1));
    texture->SetPixels(0, 0, 1, 1, 1, colors.data(), 5, 0);
    texture->SetPixels(0, 0, 1, 1, 1, colors.data(), 0, 2);
    Texture2D* empty = NewTexture("Empty");
    EXPECT_FALSE(empty->GetPixels(0, 0, 1, 1, 0, back.data(), 0));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Invalid mip level",
                                  "GetPixels called on an undefined image (valid values are 0 - 0",
                                  "Invalid mip level",
                                  "SetPixels called on an undefined image (valid values are 0 - 0",
                                  "Texture 'Empty' has no data",
                              }));
}

TEST_F(Texture2DPixelsTest, SetPixelsMakesTheBlockPrivateFirst)
{
    Texture2D* texture = NewFilled(2, 2, kTexFormatRGBA32);
    SharedTextureData* deviceHeld = const_cast<SharedTextureData*>(texture->GetTextureData());
    deviceHeld->AddRef(); // as an upload in flight would
    const ColorRGBAf red(1, 0, 0, 1);
    texture->SetPixels(0, 0, 1, 1, 1, &red, 0, 0);
    EXPECT_NE(texture->GetTextureData(), deviceHeld);
    EXPECT_EQ(deviceHeld->GetData()[0], 0) << "the shared block is left as it was";
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 255);
    deviceHeld->Release();
}

namespace
{
// Answers each read-back with the render target's own coordinates: pixel (tx, ty) of the target
// reads as RGB (tx, ty, 9).
class ReadbackPatternDevice : public RecordingGfxDevice
{
public:
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override
    {
        RecordingGfxDevice::ReadbackImage(image, x, y, width, height, destX, destY);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                uint8_t* p = image.GetRowPtr(destY + row) + (destX + column) * 3;
                p[0] = uint8_t(x + column);
                p[1] = uint8_t(y + row);
                p[2] = 9;
            }
        return true;
    }
};
} // namespace

TEST_F(Texture2DPixelsTest, ReadPixelsClipsToTheTextureAndFlips)
{
    ReadbackPatternDevice device;
    SetGfxDevice(&device);
    device.BeginFrame();
    Texture2D* texture = NewFilled(4, 3, kTexFormatRGB24);
    LogEntryCapture log;
    texture->ReadPixels(0, -2, 5, 10, 10, 1, 1, false, false);
    EXPECT_TRUE(log.messages().empty());
    ASSERT_EQ(device.GetCalls().back(), "ReadbackImage 0 5 3 2") << "negative x shortens the width, then the texture clips";
    const uint8_t* level = texture->GetTextureData()->GetData();
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(level + (y * 4 + x) * 3, level + (y * 4 + x) * 3 + 3); };
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(pixel(1, 1), (std::vector<uint8_t>{0, 5, 9}));
    EXPECT_EQ(pixel(3, 2), (std::vector<uint8_t>{2, 6, 9}));

    texture->ReadPixels(0, 0, 0, 4, 3, 0, 0, true, false);
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0, 2, 9})) << "flipped: the last row read lands first";
    EXPECT_EQ(pixel(3, 2), (std::vector<uint8_t>{3, 0, 9}));
    device.EndFrame();
    SetGfxDevice(&m_Device);
}

TEST_F(Texture2DPixelsTest, ReadPixelsRefusals)
{
    Texture2D* texture = NewFilled(4, 4, kTexFormatRGB24);
    Texture2D* rgba = NewFilled(4, 4, kTexFormatRGBA32);
    Texture2D* alpha = NewFilled(4, 4, kTexFormatAlpha8);
    LogEntryCapture log;
    texture->ReadPixels(0, 0, 0, 2, 2, 4, 0, false, false);
    texture->ReadPixels(0, 0, 0, -1, 2, 0, 0, false, false);
    texture->ReadPixels(1, 0, 0, 2, 2, 0, 0, false, false);
    rgba->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Trying to read pixels out of bounds", "Negative read pixels rectangle width|height",
                  "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                  "ReadPixels called on undefined image 1 (valid values are 0 - 0",
                  "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                  "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"}));
    EXPECT_TRUE(CallsStartingWith("ReadbackImage").empty());

    // Alpha8 reads back on the OpenGL ES and Metal renderers only.
    m_Device.BeginFrame();
    log.clear();
    alpha->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(CallsStartingWith("ReadbackImage").size(), 1u);
    RecordingGfxDevice desktop(kGfxRendererOpenGLCore);
    desktop.BeginFrame();
    SetGfxDevice(&desktop);
    alpha->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    SetGfxDevice(&m_Device);
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST_F(Texture2DPixelsTest, ScriptReadPixelsRefusedAfterTheScreenReadIsWithdrawn)
{
    Texture2D* texture = NewFilled(2, 2, kTexFormatRGB24);
    std::string storage;
    EXPECT_EQ(GetScriptReadPixelsRefusal(*texture, storage), nullptr);
    SetScreenReadAllowed(false);
    const char* refusal = GetScriptReadPixelsRefusal(*texture, storage);
    SetScreenReadAllowed(true);
    ASSERT_NE(refusal, nullptr);
    EXPECT_STREQ(refusal, "Reading from the screen is not allowed when you have used a downloaded texture without "
                          "proper crossdomain.xml authorization");
    texture->SetIsReadable(false);
    ASSERT_NE(GetScriptReadPixelsRefusal(*texture, storage), nullptr);
    EXPECT_EQ(std::string(GetScriptReadPixelsRefusal(*texture, storage)).rfind("Texture 'Pixels' is not readable", 0),
              0u);
}
