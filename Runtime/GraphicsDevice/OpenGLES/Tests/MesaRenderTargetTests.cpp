#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Memory/MemoryManager.h"

// Render textures on Mesa: cleared regions are grabbed, resolved and read back into images of
// several formats. Colours use only 0 and 1 per channel, so that every format holds them exactly.
namespace
{
const ColorRGBAf kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBAf kCyan(0.0f, 1.0f, 1.0f, 0.0f);
const ColorRGBAf kGreen(0.0f, 1.0f, 0.0f, 1.0f);

struct RGBA
{
    int r, g, b, a;
    bool operator==(const RGBA&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RGBA& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

RGBA Bytes(const ColorRGBAf& c)
{
    return {int(c.r * 255), int(c.g * 255), int(c.b * 255), int(c.a * 255)};
}

// Counts framebuffer blits while forwarding them to the driver.
struct BlitCounterGLES
{
    static int& Count()
    {
        static int count;
        return count;
    }
    static decltype(&::glBlitFramebuffer)& Real()
    {
        static decltype(&::glBlitFramebuffer) real;
        return real;
    }
    static void GL_APIENTRY Blit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h,
                                 GLbitfield m, GLenum filter)
    {
        ++Count();
        Real()(a, b, c, d, e, f, g, h, m, filter);
    }
    static void Install(GLApiGLES& api)
    {
        Real() = api.glBlitFramebuffer;
        api.glBlitFramebuffer = Blit;
        Count() = 0;
    }
};

class MesaTargetDevice : public GLESDeviceSurfaces
{
public:
    // Render-texture format 0 (RGBA8) stored in a texture, or a multisampled renderbuffer.
    RenderSurfaceGLES* Colour(int size, int samples = 1, uint32_t flags = 0)
    {
        RenderSurfaceGLES* surface = NewSurface(size, size, true);
        surface->textureID = samples > 1 ? 0 : ++s_NextID;
        surface->samples = samples;
        surface->flags = flags;
        EXPECT_TRUE(device->CreateRenderColorSurfacePlatform(surface, 0));
        return surface;
    }
    RenderSurfaceGLES* DepthTexture(int size, uint32_t flags)
    {
        RenderSurfaceGLES* surface = NewSurface(size, size, false);
        surface->textureID = ++s_NextID;
        surface->format = 2;
        surface->flags = flags;
        EXPECT_TRUE(device->CreateRenderDepthSurfacePlatform(surface, 0));
        return surface;
    }

    void Target(RenderSurfaceBase* colour, int mip = 0)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.colorCount = 1;
        setup.mipLevel = mip;
        device->SetRenderTargets(setup);
    }

    // Red everywhere, cyan in the square (4, 4) to (7, 7).
    void Paint(RenderSurfaceBase* colour)
    {
        Target(colour);
        device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        device->SetScissorRect(RectT<int>(4, 4, 4, 4));
        device->Clear(kGfxClearColor, kCyan, 1.0f, 0);
        device->DisableScissor();
    }

    // The active target's pixels as RGBA32 (rows bottom first, as GL reads them).
    std::vector<RGBA> Read(int size)
    {
        Image image(size, size, kTexFormatRGBA32);
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, size, size, 0, 0));
        std::vector<RGBA> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* p = image.GetRowPtr(y) + x * 4;
                pixels.push_back({p[0], p[1], p[2], p[3]});
            }
        return pixels;
    }

private:
    static inline int32_t s_NextID = 90000;
};


bool InSquare(int x, int y)
{
    return x >= 4 && x < 8 && y >= 4 && y < 8;
}
} // namespace

TEST(MesaGLESReadback, ImagesOfEachFormatHoldThePaintedColours)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    mesa.Paint(mesa.Colour(16));

    Image rgba(16, 16, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(rgba, 0, 0, 16, 16, 0, 0));
    Image argb(16, 16, kTexFormatARGB32);
    ASSERT_TRUE(device.ReadbackImage(argb, 0, 0, 16, 16, 0, 0));
    Image rgb565(16, 16, kTexFormatRGB565);
    ASSERT_TRUE(device.ReadbackImage(rgb565, 0, 0, 16, 16, 0, 0));
    Image half(16, 16, kTexFormatRGBAHalf);
    ASSERT_TRUE(device.ReadbackImage(half, 0, 0, 16, 16, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const ColorRGBAf& c = InSquare(x, y) ? kCyan : kRed;
            const RGBA expected = Bytes(c);
            const uint8_t* p = rgba.GetRowPtr(y) + x * 4;
            ASSERT_EQ((RGBA{p[0], p[1], p[2], p[3]}), expected);
            const uint8_t* q = argb.GetRowPtr(y) + x * 4;
            ASSERT_EQ((RGBA{q[1], q[2], q[3], q[0]}), expected) << "alpha first";
            uint16_t packed;
            std::memcpy(&packed, rgb565.GetRowPtr(y) + x * 2, 2);
            const uint16_t expected565 =
                uint16_t((c.r > 0 ? 0x1F << 11 : 0) | (c.g > 0 ? 0x3F << 5 : 0) | (c.b > 0 ? 0x1F : 0));
            ASSERT_EQ(packed, expected565);
            uint16_t halves[4];
            std::memcpy(halves, half.GetRowPtr(y) + x * 8, 8);
            // 1.0 is 0x3C00 as a half float, 0.0 is 0.
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(halves[k], channels[k] > 0 ? 0x3C00 : 0) << "channel " << k;
        }
}

TEST(MesaGLESReadback, RectanglesLandAtTheOffsetAndMustFit)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    mesa.Paint(mesa.Colour(16));
    Image image(16, 16, kTexFormatRGBA32);
    std::memset(image.GetImageData(), 0xAB, size_t(image.GetRowBytes()) * 16);
    // The cyan square and a red ring around it, written at (2, 3) of the image.
    ASSERT_TRUE(device.ReadbackImage(image, 3, 3, 6, 6, 2, 3));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            const RGBA got{p[0], p[1], p[2], p[3]};
            const bool inside = x >= 2 && x < 8 && y >= 3 && y < 9;
            const RGBA expected = !inside ? RGBA{0xAB, 0xAB, 0xAB, 0xAB}
                                  : InSquare(x - 2 + 3, y - 3 + 3) ? Bytes(kCyan)
                                                                    : Bytes(kRed);
            ASSERT_EQ(got, expected) << x << "," << y;
        }

    struct Refused
    {
        int width, height, destX, destY;
    };
    LogCapture log;
    for (const Refused& r : {Refused{8, 8, 10, 0}, Refused{8, 8, 0, 9}, Refused{4, 4, -1, 0}, Refused{0, 4, 0, 0},
                             Refused{17, 1, 0, 0}})
    {
        std::memset(image.GetImageData(), 0x11, size_t(image.GetRowBytes()) * 16);
        EXPECT_FALSE(device.ReadbackImage(image, 0, 0, r.width, r.height, r.destX, r.destY))
            << r.width << "x" << r.height << " at " << r.destX << "," << r.destY;
        EXPECT_EQ(image.GetImageData()[0], 0x11);
        EXPECT_EQ(image.GetRowPtr(15)[15 * 4 + 3], 0x11) << "nothing written";
    }
    EXPECT_EQ(log.Size(), 5u) << "each refusal is logged";

    std::vector<uint8_t> blocks(16 * 16 / 2, 0x5A);
    ImageReference compressed(16, 16, 32, kTexFormatDXT1, blocks.data());
    EXPECT_FALSE(device.ReadbackImage(compressed, 0, 0, 16, 16, 0, 0));
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 0x5A), 128) << "nothing read into block data";
}

TEST(MesaGLESGrab, RectangleOfATextureTargetIsDrawnIntoTheDestination)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* source = mesa.Colour(16);
    RenderSurfaceGLES* destination = mesa.Colour(16);
    mesa.Target(destination);
    device.Clear(kGfxClearColor, kGreen, 1.0f, 0);
    mesa.Paint(source);
    BlitCounterGLES::Install(device.GetApi());
    device.GrabIntoRenderTexture(destination, nullptr, 2, 2, 8, 8);
    EXPECT_EQ(BlitCounterGLES::Count(), 0) << "a texture source is drawn, not blitted";
    mesa.Target(destination);
    const std::vector<RGBA> pixels = mesa.Read(16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const RGBA expected = x >= 8 || y >= 8       ? Bytes(kGreen)
                                  : InSquare(x + 2, y + 2) ? Bytes(kCyan)
                                                           : Bytes(kRed);
            ASSERT_EQ(pixels[size_t(y * 16 + x)], expected) << x << "," << y;
        }
}

TEST(MesaGLESGrab, MultisampledTargetResolvesAndAWholeGrabResolvesStraightIn)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    const GraphicsCaps& caps = device.GetApi().GetCaps();
    if (!caps.hasMultiSample || caps.maxAntiAliasing < 4) GTEST_SKIP() << "no 4-sample render targets";
    RenderSurfaceGLES* multisampled = mesa.Colour(16, 4);
    ASSERT_EQ(multisampled->samples, 4);
    ASSERT_NE(multisampled->renderbuffer, 0u);
    RenderSurfaceGLES* resolved = mesa.Colour(16);
    RenderSurfaceGLES* grabbed = mesa.Colour(16);
    mesa.Paint(multisampled);
    device.ResolveColorSurface(multisampled, resolved);

    mesa.Target(multisampled);
    BlitCounterGLES::Install(device.GetApi());
    device.GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 16, 16);
    EXPECT_EQ(BlitCounterGLES::Count(), 1) << "one resolve, no temporary surface";

    for (RenderSurfaceGLES* target : {resolved, grabbed})
    {
        mesa.Target(target);
        const std::vector<RGBA> pixels = mesa.Read(16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(pixels[size_t(y * 16 + x)], Bytes(InSquare(x, y) ? kCyan : kRed))
                    << (target == resolved ? "resolved " : "grabbed ") << x << "," << y;
    }

    // A part of it goes through a resolved temporary texture, which is gone afterwards.
    const size_t records = GetTextureIdMap()->size();
    RenderSurfaceGLES* part = mesa.Colour(16);
    mesa.Target(part);
    device.Clear(kGfxClearColor, kGreen, 1.0f, 0);
    mesa.Target(multisampled);
    device.GrabIntoRenderTexture(part, nullptr, 4, 4, 4, 4);
    EXPECT_EQ(GetTextureIdMap()->size(), records + 1) << "only the destination's record remains";
    mesa.Target(part);
    const std::vector<RGBA> pixels = mesa.Read(16);
    EXPECT_EQ(pixels[0], Bytes(kCyan));
    EXPECT_EQ(pixels[3 * 16 + 3], Bytes(kCyan));
    EXPECT_EQ(pixels[4 * 16 + 4], Bytes(kGreen));
}

TEST(MesaGLESRenderTextures, MipsAppearWhenTheNextPassBegins)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* mipped = mesa.Colour(16, 1, kSurfaceMipMaps | kSurfaceAutoGenerateMips);
    RenderSurfaceGLES* plain = mesa.Colour(16, 1, kSurfaceMipMaps);
    mesa.Target(plain, 1);
    device.Clear(kGfxClearColor, kGreen, 1.0f, 0);
    mesa.Target(plain, 0);
    device.Clear(kGfxClearColor, kRed, 1.0f, 0);
    mesa.Target(mipped, 0);
    device.Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(device.GetState().mipGenerationList, std::vector<RenderSurfaceGLES*>{mipped})
        << "listed after rendering, generated only when the next pass begins";

    mesa.Target(mipped, 1);
    const std::vector<RGBA> level1 = mesa.Read(8);
    EXPECT_EQ(level1[0], Bytes(kRed)) << "level 1 generated from the red level 0";
    EXPECT_EQ(level1[63], Bytes(kRed));
    mesa.Target(plain, 1);
    EXPECT_EQ(mesa.Read(8)[0], Bytes(kGreen)) << "without the generate flag level 1 keeps what was drawn";
}

TEST(MesaGLESRenderTextures, ShadowMapDepthTextureComparesLessOrEqual)
{
    MesaTargetDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* shadow = mesa.DepthTexture(16, kSurfaceShadowMap);
    RenderSurfaceGLES* plain = mesa.DepthTexture(16, 0);
    ASSERT_NE(shadow->glTexture, 0u);
    GLApiGLES& api = device.GetApi();
    auto parameter = [&](GLuint texture, GLenum name) {
        GLint value = -1;
        api.glBindTexture(GL_TEXTURE_2D, texture);
        api.glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    EXPECT_EQ(parameter(shadow->glTexture, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(parameter(shadow->glTexture, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    EXPECT_EQ(parameter(plain->glTexture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    api.glBindTexture(GL_TEXTURE_2D, 0);
    device.InvalidateState();
}
