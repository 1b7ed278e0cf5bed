#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLTestSupport.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaGLContext.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

// Textures uploaded through the GL layer, drawn by the blit program into an RGBA8 framebuffer and
// read back. Expected texels come from the formats' definitions.
namespace
{
// The process-wide capabilities answer which compressed formats need decoding; they follow the
// context under test for the test's duration.
class ScopedGlobalCaps
{
public:
    explicit ScopedGlobalCaps(const GraphicsCaps& caps) : m_Saved(GetGraphicsCaps())
    {
        GetGraphicsCaps() = caps;
    }
    ~ScopedGlobalCaps() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

// An RGBA8 colour target of width x height, bound while it lives.
class SampleTarget
{
public:
    SampleTarget(GLApiGLES& api, int width, int height) : m_Api(api), m_Width(width), m_Height(height)
    {
        api.glGenTextures(1, &m_Color);
        api.glBindTexture(GL_TEXTURE_2D, m_Color);
        api.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        api.glGenFramebuffers(1, &m_Framebuffer);
        api.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Color, 0);
        api.glViewport(0, 0, width, height);
        api.glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        api.glBindTexture(GL_TEXTURE_2D, 0);
        api.cache.textures[0] = 0;
    }
    ~SampleTarget()
    {
        m_Api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Api.glDeleteFramebuffers(1, &m_Framebuffer);
        m_Api.glDeleteTextures(1, &m_Color);
    }
    bool Complete() const
    {
        return m_Api.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    std::vector<uint8_t> Read() const
    {
        std::vector<uint8_t> pixels(size_t(m_Width * m_Height * 4), 0xEE);
        m_Api.glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    GLApiGLES& m_Api;
    GLuint m_Color = 0, m_Framebuffer = 0;
    int m_Width, m_Height;
};

// Uploads the texels, draws them with point sampling over a target of the same size and reads it
// back. Rows come back bottom first, as uploaded.
std::vector<uint8_t> UploadAndSample(GLApiGLES& api, int format, const void* data, size_t size, int width,
                                     int height)
{
    RecordingGfxDevice device;
    BlitQuadGLES blit(api, device);
    EXPECT_TRUE(blit.Prepare(1, false));
    int32_t texture = GenTexture(api);
    EXPECT_GT(UploadTexture(api, texture, 2, format, data, int64_t(size), 0, width, height, 1, 1, false), 0);
    SetTextureParams(api, texture, 2, 0, 1, 0, 0.0f, false, 2, 2);
    SampleTarget target(api, width, height);
    EXPECT_TRUE(target.Complete());
    blit.Draw(texture);
    std::vector<uint8_t> pixels = target.Read();
    blit.Release();
    DeleteTexture(api, texture);
    return pixels;
}

uint8_t SampleToByte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// One DXT5 block: alpha endpoints 255 and 0 with 3-bit indices 0 (255) or 1 (0); colour endpoints
// red (0xF800) and blue (0x001F) with 2-bit indices 0 (red) or 1 (blue). Texel i is blue when bit
// i of blueMask is set and transparent when bit i of clearMask is set.
std::vector<uint8_t> MakeDXT5Block(uint16_t blueMask, uint16_t clearMask)
{
    std::vector<uint8_t> block(16, 0);
    block[0] = 255;
    block[1] = 0;
    uint64_t alphaBits = 0;
    for (int i = 0; i < 16; ++i)
        if (clearMask & (1u << i)) alphaBits |= uint64_t(1) << (3 * i);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(alphaBits >> (8 * i));
    block[8] = 0x00;
    block[9] = 0xF8; // colour 0: red
    block[10] = 0x1F;
    block[11] = 0x00; // colour 1: blue
    uint32_t colourBits = 0;
    for (int i = 0; i < 16; ++i)
        if (blueMask & (1u << i)) colourBits |= 1u << (2 * i);
    for (int i = 0; i < 4; ++i)
        block[12 + i] = uint8_t(colourBits >> (8 * i));
    return block;
}
} // namespace

TEST(MesaGLSampling, UncompressedFormatsReadBackTheirTexels)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    ContextMapGLES contexts; // the device's reset: unpack alignment 1, a valid cache
    contexts.MakeCurrent(*gl.api, gl.context.get());
    SetCullMode(*gl.api, 0); // what the recording device leaves to a real one: the blit's raster state
    ScopedGlobalCaps global(gl.caps);
    GLApiGLES& api = *gl.api;

    // 32-bit RGBA and 24-bit RGB (alpha reads one).
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    EXPECT_EQ(UploadAndSample(api, kTexFormatRGBA32, rgba, sizeof rgba, 2, 2),
              std::vector<uint8_t>(rgba, rgba + 16));
    const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    EXPECT_EQ(UploadAndSample(api, kTexFormatRGB24, rgb, sizeof rgb, 2, 2),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}));

    // RGB565: a five- or six-bit channel v reads as v / (2^bits - 1).
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, uint16_t((16 << 11) | (32 << 5) | 8)};
    const uint8_t r16 = SampleToByte(16.0f / 31.0f), g32 = SampleToByte(32.0f / 63.0f),
                  b8 = SampleToByte(8.0f / 31.0f);
    EXPECT_EQ(UploadAndSample(api, kTexFormatRGB565, rgb565, sizeof rgb565, 2, 2),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, r16, g32, b8, 255}));

    // Alpha8 samples as (0, 0, 0, a): a red texture swizzled under full swizzle, GL alpha otherwise.
    const uint8_t alpha[4] = {0, 100, 200, 255};
    EXPECT_EQ(UploadAndSample(api, kTexFormatAlpha8, alpha, sizeof alpha, 2, 2),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 255}));

    // Half and float RGBA: values exact in both, written to 8 bits by rounding.
    const float values[16] = {0.25f, 0.75f, 0.125f,  1.0f,   0.0f,   0.5625f, 1.0f,    0.375f,
                              1.0f,  0.0f,  0.0625f, 0.875f, 0.625f, 0.3125f, 0.9375f, 0.0f};
    std::vector<uint8_t> expected;
    for (float value : values)
        expected.push_back(SampleToByte(value));
    EXPECT_EQ(UploadAndSample(api, kTexFormatRGBAFloat, values, sizeof values, 2, 2), expected);
    uint16_t halves[16];
    for (int i = 0; i < 16; ++i)
    {
        // Every value is m / 2^k with a short mantissa: sign 0, biased exponent, top mantissa bits.
        const float value = values[i];
        if (value == 0.0f)
        {
            halves[i] = 0;
            continue;
        }
        int exponent = 0;
        const float mantissa =
            std::frexp(value, &exponent); // value = mantissa * 2^exponent, mantissa in [0.5, 1)
        halves[i] =
            uint16_t(((exponent - 1 + 15) << 10) | uint16_t(std::lround((mantissa * 2.0f - 1.0f) * 1024.0f)));
    }
    EXPECT_EQ(UploadAndSample(api, kTexFormatRGBAHalf, halves, sizeof halves, 2, 2), expected);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLSampling, CompressedBlocksDecodeToTheirTexels)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    ContextMapGLES contexts; // the device's reset: unpack alignment 1, a valid cache
    contexts.MakeCurrent(*gl.api, gl.context.get());
    SetCullMode(*gl.api, 0); // what the recording device leaves to a real one: the blit's raster state
    ScopedGlobalCaps global(gl.caps);
    GLApiGLES& api = *gl.api;

    // DXT5: the texels below the diagonal are blue, the first row transparent. Whether the GPU or
    // the CPU decodes it, a device without the format and without a decoder uploads zeros.
    const uint16_t blueMask = 0x8421 | 0x0842 | 0x0084 | 0x0008, clearMask = 0x000F;
    const std::vector<uint8_t> dxt5 = MakeDXT5Block(blueMask, clearMask);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 16; ++i)
    {
        const bool blue = blueMask & (1u << i), clear = clearMask & (1u << i);
        const uint8_t texel[4] = {uint8_t(blue ? 0 : 255), 0, uint8_t(blue ? 255 : 0),
                                  uint8_t(clear ? 0 : 255)};
        expected.insert(expected.end(), texel, texel + 4);
    }
    if (gl.caps.supportsTextureFormat[kTexFormatDXT5])
        EXPECT_EQ(UploadAndSample(api, kTexFormatDXT5, dxt5.data(), dxt5.size(), 4, 4), expected);
    else
        EXPECT_EQ(UploadAndSample(api, kTexFormatDXT5, dxt5.data(), dxt5.size(), 4, 4),
                  std::vector<uint8_t>(64, 0));

    // ETC2 RGB in individual mode: base colours (15, 0, 0) and (0, 0, 15) in 4 bits for the left and
    // right halves, modifier table 0 {2, 8, -2, -8}; texel (0, 0) takes index 1, texel (3, 3) index 2,
    // the rest index 0.
    const uint8_t etc2[8] = {0xF0, 0x00, 0x0F, 0x00, 0x80, 0x00, 0x00, 0x01};
    const int modifiers[4] = {2, 8, -2, -8};
    expected.clear();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = x == 0 && y == 0 ? 1 : x == 3 && y == 3 ? 2 : 0;
            const int base[3] = {x < 2 ? 255 : 0, 0, x < 2 ? 0 : 255};
            for (int c = 0; c < 3; ++c)
                expected.push_back(uint8_t(std::clamp(base[c] + modifiers[index], 0, 255)));
            expected.push_back(255);
        }
    EXPECT_EQ(UploadAndSample(api, kTexFormatETC2_RGB, etc2, sizeof etc2, 4, 4), expected);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLSampling, ForceClampedDecodesDXT5OnTheCPUToZeros)
{
    ScopedCommandLine options({"-force-clamped"});
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    ContextMapGLES contexts; // the device's reset: unpack alignment 1, a valid cache
    contexts.MakeCurrent(*gl.api, gl.context.get());
    SetCullMode(*gl.api, 0); // what the recording device leaves to a real one: the blit's raster state
    ASSERT_FALSE(gl.caps.supportsTextureFormat[kTexFormatDXT5]);
    ScopedGlobalCaps global(gl.caps);
    ClearLogMessagesOnce();
    LogEntryCapture log;
    GLConsoleLines().clear();
    SetConsoleCallback(CaptureGLConsole);
    const std::vector<uint8_t> dxt5 = MakeDXT5Block(0xFFFF, 0);
    const std::vector<uint8_t> pixels =
        UploadAndSample(*gl.api, kTexFormatDXT5, dxt5.data(), dxt5.size(), 4, 4);
    SetConsoleCallback(nullptr);
    EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0)) << "no decoder: zeroed texels, never unwritten memory";
    EXPECT_NE(GLConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture"),
              std::string::npos);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].mode, kLogModeError);
}

TEST(MesaGLBlit, CopiesConvertsAndCropsTheSource)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    ContextMapGLES contexts; // the device's reset: unpack alignment 1, a valid cache
    contexts.MakeCurrent(*gl.api, gl.context.get());
    SetCullMode(*gl.api, 0); // what the recording device leaves to a real one: the blit's raster state
    GLApiGLES& api = *gl.api;
    RecordingGfxDevice device;
    const uint8_t rgba[16] = {0, 1, 2, 3, 64, 128, 191, 100, 255, 30, 5, 200, 128, 160, 200, 255};
    int32_t texture = GenTexture(api);
    UploadTexture(api, texture, 2, kTexFormatRGBA32, rgba, sizeof rgba, 0, 2, 2, 1, 1, false);

    // Opaque copy.
    {
        BlitQuadGLES blit(api, device);
        ASSERT_TRUE(blit.Prepare(0, false));
        SampleTarget target(api, 2, 2);
        blit.Draw(texture);
        std::vector<uint8_t> expected(rgba, rgba + 16);
        for (int i = 3; i < 16; i += 4)
            expected[size_t(i)] = 255;
        EXPECT_EQ(target.Read(), expected);
        blit.Release();
        EXPECT_EQ(blit.GetProgram(), 0);
    }
    // Linear to sRGB keeping alpha: the 12.92 slope below 0.00313, the power curve above.
    {
        BlitQuadGLES blit(api, device);
        ASSERT_TRUE(blit.Prepare(1, true));
        SampleTarget target(api, 2, 2);
        blit.Draw(texture);
        const std::vector<uint8_t> pixels = target.Read();
        for (int i = 0; i < 16; ++i)
        {
            const float c = float(rgba[i]) / 255.0f;
            const float converted =
                i % 4 == 3 ? c : (c < 0.00313f ? c * 12.92f : std::pow(c, 0.41666f) * 1.055f - 0.055f);
            EXPECT_NEAR(pixels[size_t(i)], SampleToByte(converted), 1) << i;
        }
        blit.Release();
    }
    // A crop: texel (1, 0) of the 2x2 source stretched over the whole target; viewport and scissor
    // go back to what they were.
    {
        BlitQuadGLES blit(api, device);
        ASSERT_TRUE(blit.Prepare(1, false));
        SampleTarget target(api, 2, 2);
        device.SetViewport(RectT<int>(0, 0, 2, 2));
        device.SetScissorRect(RectT<int>(1, 1, 1, 1));
        device.ClearCalls();
        blit.DrawRect(2, 2, texture, 1, 0, 1, 1, RectT<int>(0, 0, 2, 2));
        std::vector<uint8_t> expected;
        for (int i = 0; i < 4; ++i)
            expected.insert(expected.end(), rgba + 4, rgba + 8);
        EXPECT_EQ(target.Read(), expected);
        const std::vector<std::string>& calls = device.GetCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "SetViewport 0 0 2 2");
        EXPECT_EQ(calls[calls.size() - 2], "SetViewport 0 0 2 2");
        EXPECT_EQ(calls.back(), "SetScissorRect 1 1 1 1");
        EXPECT_EQ(device.CountCalls("DisableScissor"), 1u);
        blit.Release();
    }
    DeleteTexture(api, texture);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLBlit, AProgramThatFailsToBuildDrawsNothing)
{
    // Desktop sources on an ES context: the version directive does not compile.
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    ContextMapGLES contexts; // the device's reset: unpack alignment 1, a valid cache
    contexts.MakeCurrent(*gl.api, gl.context.get());
    SetCullMode(*gl.api, 0); // what the recording device leaves to a real one: the blit's raster state
    GLApiGLES& api = *gl.api;
    const int32_t level = gl.caps.apiLevel;
    gl.caps.apiLevel = kGLLevelCore32;
    RecordingGfxDevice device;
    BlitQuadGLES blit(api, device);
    GLConsoleLines().clear();
    SetConsoleCallback(CaptureGLConsole);
    EXPECT_FALSE(blit.Prepare(1, false));
    EXPECT_FALSE(blit.Prepare(1, false)) << "not retried";
    SetConsoleCallback(nullptr);
    gl.caps.apiLevel = level;
    EXPECT_EQ(blit.GetProgram(), 0);
    // Mesa reports the misplaced version at compile or (as it does now) at link.
    const std::string report = GLConsoleText();
    EXPECT_TRUE(report.find("-------- Shader compilation failed") != std::string::npos ||
                report.find("-------- GLSL link error: ") != std::string::npos)
        << report;

    const uint8_t white[4] = {255, 255, 255, 255};
    int32_t texture = GenTexture(api);
    UploadTexture(api, texture, 2, kTexFormatRGBA32, white, sizeof white, 0, 1, 1, 1, 1, false);
    SampleTarget target(api, 1, 1);
    device.ClearCalls();
    blit.Draw(texture);
    EXPECT_EQ(target.Read(), (std::vector<uint8_t>{128, 128, 128, 128})) << "the clear colour stays";
    EXPECT_TRUE(device.GetCalls().empty());
    DeleteTexture(api, texture);
}
