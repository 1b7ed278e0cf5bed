#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopServices.h"

// The OpenGL ES device on Mesa, headless through EGL: framebuffers, clears, blits and read-back
// of the shell's off-screen back buffer. Expected pixels come from the cleared colours and the
// sRGB formula.
namespace
{
struct Pixel
{
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

int ToByte(float value)
{
    return int(std::lround(value * 255.0f));
}

Pixel Expected(const ColorRGBAf& c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Counts calls of one GL entry point while forwarding them to the driver.
struct GLCallCounter
{
    static int& Clears()
    {
        static int count;
        return count;
    }
    static int& Blits()
    {
        static int count;
        return count;
    }
    static decltype(&::glClear)& RealClear()
    {
        static decltype(&::glClear) real;
        return real;
    }
    static decltype(&::glBlitFramebuffer)& RealBlit()
    {
        static decltype(&::glBlitFramebuffer) real;
        return real;
    }
    static void GL_APIENTRY Clear(GLbitfield mask)
    {
        ++Clears();
        RealClear()(mask);
    }
    static void GL_APIENTRY Blit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h,
                                 GLbitfield m, GLenum filter)
    {
        ++Blits();
        RealBlit()(a, b, c, d, e, f, g, h, m, filter);
    }
    static void Install(GLApiGLES& api)
    {
        RealClear() = api.glClear;
        RealBlit() = api.glBlitFramebuffer;
        api.glClear = Clear;
        api.glBlitFramebuffer = Blit;
        Clears() = Blits() = 0;
    }
};

class MesaDevice : public GLESDeviceSurfaces
{
public:
    explicit MesaDevice(int rendererCode = kGfxRendererOpenGLES3x) : GLESDeviceSurfaces(rendererCode) {}

    // A colour surface of render-texture format rtFormat, stored in a texture (samples 1) or a
    // multisampled renderbuffer.
    RenderSurfaceGLES* Colour(int width, int height, int rtFormat = 0, int samples = 1, uint32_t flags = 0)
    {
        RenderSurfaceGLES* surface = NewSurface(width, height, true);
        surface->textureID = samples > 1 ? 0 : NextTextureID();
        surface->format = rtFormat;
        surface->samples = samples;
        surface->flags = flags;
        surface->colorSurface = true;
        EXPECT_TRUE(device->CreateRenderColorSurfacePlatform(surface, 0));
        return surface;
    }

    RenderTargetSetup Target(RenderSurfaceBase* colour, int mip = 0)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.colorCount = 1;
        setup.mipLevel = mip;
        return setup;
    }

    std::vector<Pixel> Read(int x, int y, int width, int height)
    {
        std::vector<uint8_t> bytes(size_t(width) * height * 4);
        EXPECT_TRUE(device->CaptureScreenshot(x, y, width, height, bytes.data()));
        std::vector<Pixel> pixels;
        for (size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }
    Pixel At(int x, int y) { return Read(x, y, 1, 1)[0]; }

private:
    static int32_t NextTextureID()
    {
        static int32_t next = 5000;
        return ++next;
    }
};


const ColorRGBAf kBlue(0.0f, 0.2f, 1.0f, 1.0f);
const ColorRGBAf kOrange(1.0f, 0.6f, 0.0f, 1.0f);
} // namespace

TEST(MesaGLESDevice, ClearsAndScissoredClearsReachTheBackBuffer)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    device.BeginFrame();
    device.Clear(kGfxClearAll, kBlue, 1.0f, 0);
    for (const Pixel& p : mesa.Read(0, 0, kMainSurfaceWidth, kMainSurfaceHeight))
        ASSERT_EQ(p, Expected(kBlue));

    device.SetScissorRect(RectT<int>(10, 20, 30, 40));
    EXPECT_TRUE(device.IsScissorEnabled());
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    device.DisableScissor();
    struct Probe
    {
        int x, y;
        ColorRGBAf colour;
    };
    for (const Probe& probe : {Probe{10, 20, kOrange}, Probe{39, 59, kOrange}, Probe{9, 20, kBlue},
                               Probe{10, 19, kBlue}, Probe{40, 40, kBlue}, Probe{20, 60, kBlue}})
        EXPECT_EQ(mesa.At(probe.x, probe.y), Expected(probe.colour)) << probe.x << "," << probe.y;
}

TEST(MesaGLESDevice, WholeTargetClearCancelsTheClearOnLoad)
{
    struct Case
    {
        const char* name;
        RectT<int> viewport;
        int expectedClears;
    };
    for (const Case& test : {Case{"whole target", RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight), 1},
                             Case{"part of the target", RectT<int>(0, 0, 10, 10), 2}})
    {
        SCOPED_TRACE(test.name);
        MesaDevice mesa;
        SKIP_WITHOUT_MESA_DEVICE(mesa.device);
        GLCallCounter::Install(mesa.device->GetApi());
        mesa.device->BeginFrame();
        mesa.device->SetViewport(test.viewport);
        mesa.device->Clear(kGfxClearColor | kGfxClearDepth, kOrange, 1.0f, 0);
        EXPECT_EQ(GLCallCounter::Clears(), test.expectedClears);
    }
}

TEST(MesaGLESDevice, FramebuffersByKey)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    FramebufferGLES& framebuffers = device.GetFramebuffer();
    RenderSurfaceGLES* mipped = mesa.Colour(16, 16, 0, 1, kSurfaceMipMaps);
    const size_t before = framebuffers.GetFramebufferCount();
    device.SetRenderTargets(mesa.Target(mipped, 0));
    const GLint level0 = framebuffers.GetPendingFramebufferName();
    device.SetRenderTargets(mesa.Target(mipped, 1));
    const GLint level1 = framebuffers.GetPendingFramebufferName();
    EXPECT_NE(level0, level1) << "set-ups differing only in mip level";
    EXPECT_EQ(framebuffers.GetFramebufferCount(), before + 2);
    device.SetRenderTargets(mesa.Target(mipped, 0));
    EXPECT_EQ(framebuffers.GetPendingFramebufferName(), level0) << "switching back reuses the framebuffer";
    EXPECT_EQ(framebuffers.GetFramebufferCount(), before + 2);

    RenderSurfaceGLES empty = *mipped;
    empty.width = 0;
    device.SetRenderTargets(mesa.Target(&empty));
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface())
        << "a zero-width colour surface renders to the back buffer";
}

TEST(MesaGLESDevice, BackBufferSetAgainKeepsItsFramebufferUntilThatIsRemoved)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    FramebufferGLES& framebuffers = mesa.device->GetFramebuffer();
    RenderSurfaceGLES* colour = mesa.Colour(8, 8);
    const RenderSurfaceGLES depth = {};
    framebuffers.SetBackBufferSurfaces(*colour, depth);
    const GLint first = framebuffers.GetDefaultFramebufferName();
    const size_t count = framebuffers.GetFramebufferCount();
    framebuffers.SetBackBufferSurfaces(*colour, depth);
    EXPECT_EQ(framebuffers.GetDefaultFramebufferName(), first) << "the same pair again";
    EXPECT_EQ(framebuffers.GetFramebufferCount(), count);

    framebuffers.RemoveFramebuffersOf(*colour);
    ASSERT_EQ(framebuffers.GetFramebufferCount(), count - 1);
    framebuffers.SetBackBufferSurfaces(*colour, depth);
    EXPECT_EQ(framebuffers.GetFramebufferCount(), count) << "the pair's framebuffer is known again";
    const GLint again = framebuffers.GetDefaultFramebufferName();
    EXPECT_TRUE(glIsFramebuffer(GLuint(again)));

    RenderSurfaceGLES* other = mesa.Colour(8, 8);
    framebuffers.SetBackBufferSurfaces(*other, depth);
    const GLint second = framebuffers.GetDefaultFramebufferName();
    EXPECT_NE(second, again) << "another colour surface";
    framebuffers.SetBackBufferSurfaces(*colour, depth);
    EXPECT_EQ(framebuffers.GetDefaultFramebufferName(), again);
    framebuffers.SetBackBufferSurfaces(*other, depth);
    EXPECT_EQ(framebuffers.GetDefaultFramebufferName(), second);
}

TEST(MesaGLESDevice, BlitIntoASubRectangle)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* source = mesa.Colour(16, 16);
    device.SetRenderTargets(mesa.Target(source));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    device.SetRenderTargets(mesa.Target(device.GetBackBufferColorSurface()));
    device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
    FramebufferGLES& framebuffers = device.GetFramebuffer();
    BlitFramebuffer(device.GetApi(), framebuffers.GetColorFramebuffer(source), 3,
                    framebuffers.GetDefaultFramebufferName(), 0, RectT<int>(0, 0, 16, 16),
                    RectT<int>(100, 200, 24, 32), 0);
    EXPECT_EQ(mesa.At(100, 200), Expected(kOrange));
    EXPECT_EQ(mesa.At(123, 231), Expected(kOrange));
    EXPECT_EQ(mesa.At(99, 200), Expected(kBlue));
    EXPECT_EQ(mesa.At(124, 231), Expected(kBlue));
    EXPECT_EQ(mesa.At(100, 232), Expected(kBlue));
}

TEST(MesaGLESDevice, ScaledMultisampledBlitResolvesFirstWithoutTheScaledExtension)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    if (device.GetApi().GetCaps().hasBlitScaled || !device.GetApi().GetCaps().hasMultiSample)
        GTEST_SKIP() << "the driver scales multisampled blits itself";
    RenderSurfaceGLES* multisampled = mesa.Colour(32, 32, 0, 4);
    RenderSurfaceGLES* intermediate = mesa.Colour(32, 32);
    device.SetRenderTargets(mesa.Target(multisampled));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    device.SetRenderTargets(mesa.Target(device.GetBackBufferColorSurface()));
    device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
    FramebufferGLES& framebuffers = device.GetFramebuffer();
    GLCallCounter::Install(device.GetApi());
    BlitFramebuffer(device.GetApi(), framebuffers.GetColorFramebuffer(multisampled), 3,
                    framebuffers.GetDefaultFramebufferName(), framebuffers.GetColorFramebuffer(intermediate),
                    RectT<int>(0, 0, 32, 32), RectT<int>(0, 0, 64, 64), 0);
    EXPECT_EQ(GLCallCounter::Blits(), 2);
    EXPECT_EQ(mesa.At(0, 0), Expected(kOrange));
    EXPECT_EQ(mesa.At(63, 63), Expected(kOrange));
    EXPECT_EQ(mesa.At(64, 10), Expected(kBlue));
}

TEST(MesaGLESDevice, BlitEncodesToSRGBAlongTheCurve)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    const GraphicsCaps& caps = device.GetApi().GetCaps();
    if (!caps.supportsRenderTextureFormat[2]) GTEST_SKIP() << "no half-float render textures";
    RenderSurfaceGLES* linear = mesa.Colour(4, 4, 2);
    RenderSurfaceGLES* encoded = mesa.Colour(4, 4, 0, 1, kSurfaceSRGB);
    FramebufferGLES& framebuffers = device.GetFramebuffer();
    GLApiGLES& api = device.GetApi();
    // Either side of the linear segment's end (0.0031308) and well into the power curve.
    for (float value : {0.001f, 0.003f, 0.0035f, 0.02f, 0.5f})
    {
        SCOPED_TRACE(value);
        device.SetRenderTargets(mesa.Target(linear));
        device.Clear(kGfxClearColor, ColorRGBAf(value, value, value, 1.0f), 1.0f, 0);
        device.SetRenderTargets(mesa.Target(encoded));
        device.SetSRGBWrite(true);
        device.GetFramebuffer().BeginRenderPass();
        BlitFramebuffer(api, framebuffers.GetColorFramebuffer(linear), 3,
                        framebuffers.GetColorFramebuffer(encoded), 0, RectT<int>(0, 0, 4, 4),
                        RectT<int>(0, 0, 4, 4), 0);
        device.SetSRGBWrite(false);
        uint8_t pixel[4] = {};
        BindFramebuffer(api, 1, framebuffers.GetColorFramebuffer(encoded));
        api.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const double expected =
            value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(double(value), 1.0 / 2.4) - 0.055;
        EXPECT_NEAR(pixel[0], expected * 255.0, 1.0);
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST(MesaGLESDevice, DestroyingTheActiveRenderTextureFallsBackToTheBackBuffer)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* target = mesa.Colour(8, 8);
    device.SetRenderTargets(mesa.Target(target));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    const size_t withTarget = device.GetFramebuffer().GetFramebufferCount();
    LogCapture log;
    device.DestroyRenderSurfacePlatform(target);
    target->width = 0;
    EXPECT_EQ(
        log.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    EXPECT_EQ(device.GetFramebuffer().GetFramebufferCount(), withTarget - 1);
    device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
    EXPECT_EQ(mesa.At(5, 5), Expected(kBlue));
}

// A surface the device is first moved off (the shell's own, going with its display) is destroyed
// without the warning, whichever set-up named it, and rendering goes on where the fallback says.
TEST(MesaGLESDevice, ASurfaceNoLongerTargetedIsDestroyedQuietly)
{
    struct Case
    {
        const char* name;
        bool drawn;     // a clear made it the current target too
        bool thenOther; // another target was set after it
    };
    for (const Case& c : {Case{"pending", false, false}, Case{"pending and current", true, false},
                          Case{"current only", true, true}})
    {
        SCOPED_TRACE(c.name);
        MesaDevice mesa;
        SKIP_WITHOUT_MESA_DEVICE(mesa.device);
        GfxDeviceGLES& device = *mesa.device;
        FramebufferGLES& framebuffers = device.GetFramebuffer();
        RenderSurfaceGLES* target = mesa.Colour(8, 8);
        RenderSurfaceGLES* other = mesa.Colour(8, 8);
        device.SetRenderTargets(mesa.Target(target));
        if (c.drawn) device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
        if (c.thenOther) device.SetRenderTargets(mesa.Target(other));
        framebuffers.StopTargeting(*target);
        EXPECT_NE(framebuffers.GetPendingSetup().color[0], target);
        EXPECT_NE(framebuffers.GetCurrentSetup().color[0], target);
        const size_t withTarget = framebuffers.GetFramebufferCount();
        LogCapture log;
        device.DestroyRenderSurfacePlatform(target);
        target->width = 0;
        EXPECT_EQ(log.CountContaining("Destroying active render texture"), 0);
        EXPECT_EQ(framebuffers.GetFramebufferCount(), withTarget - 1);
        EXPECT_EQ(device.GetActiveRenderColorSurface(0),
                  c.thenOther ? static_cast<RenderSurfaceBase*>(other) : device.GetBackBufferColorSurface());
        device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
        if (!c.thenOther)
        {
            EXPECT_EQ(mesa.At(5, 5), Expected(kBlue));
        }
    }
}

TEST(MesaGLESDevice, RenderTextureDestroyedUnderAnotherContextLeavesNoFramebufferThere)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    eagl::EAGLContext* main = eagl::EAGLContext::currentContext();
    ASSERT_NE(main, nullptr);
    auto other = eagl::EAGLContext::initWithAPI(main->API(), main->sharegroup());
    ASSERT_NE(other, nullptr);
    RenderSurfaceGLES* target = mesa.Colour(8, 8);

    ASSERT_TRUE(eagl::EAGLContext::setCurrentContext(other.get()));
    device.RebindBackBuffer(0);
    FramebufferGLES& otherFramebuffers = device.GetFramebuffer();
    device.SetRenderTargets(mesa.Target(target));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    const size_t withTarget = otherFramebuffers.GetFramebufferCount();

    MakeMainGLContextCurrent();
    device.RebindBackBuffer(1);
    EXPECT_NE(&device.GetFramebuffer(), &otherFramebuffers);
    device.DestroyRenderSurfacePlatform(target);
    target->width = 0;
    EXPECT_EQ(otherFramebuffers.GetFramebufferCount(), withTarget)
        << "dropped only when that context is current";

    ASSERT_TRUE(eagl::EAGLContext::setCurrentContext(other.get()));
    device.RebindBackBuffer(0);
    EXPECT_EQ(&device.GetFramebuffer(), &otherFramebuffers);
    EXPECT_EQ(otherFramebuffers.GetFramebufferCount(), withTarget - 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());

    MakeMainGLContextCurrent();
    device.RebindBackBuffer(1);
}

TEST(MesaGLESDevice, IncompleteFramebufferReport)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GLApiGLES& api = mesa.device->GetApi();
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    // A texture exists once bound; without an image it is an incomplete attachment.
    api.glBindTexture(GL_TEXTURE_2D, texture);
    api.glBindTexture(GL_TEXTURE_2D, 0);
    GLint framebuffer = GLint(GenFramebuffer(api));
    BindFramebuffer(api, 0, GLint(GetMainGLFramebuffer()));
    const GLint previous = GetBoundFramebuffer(api, 0);
    BindFramebuffer(api, 0, framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    BindFramebuffer(api, 0, previous);
    LogCapture log;
    EXPECT_FALSE(CheckFramebufferStatus(api, framebuffer, true));
    EXPECT_EQ(log.Count("OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\n"
                        "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:" +
                        std::to_string(texture) + "\n"),
              1);
    EXPECT_EQ(GetBoundFramebuffer(api, 0), previous);
    EXPECT_FALSE(CheckFramebufferStatus(api, framebuffer, false));
    EXPECT_EQ(log.Size(), 1u) << "no report unless asked";
    DeleteFramebuffer(api, framebuffer, 0);
    EXPECT_EQ(framebuffer, -1);
    api.glDeleteTextures(1, &texture);
}

TEST(MesaGLESDevice, DesktopLevelMultisampledSurfaceResolvesToItsClearColour)
{
    ScopedCommandLine options({"-force-desktop-glcontext"});
    MesaDevice mesa(kGfxRendererOpenGLCore);
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    ASSERT_TRUE(IsDesktopGLLevel(device.GetApiLevel()));
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLCore);
    // With direct state access the multisampled renderbuffer below still gets its storage bound.
    EXPECT_TRUE(device.GetApi().GetCaps().hasDirectStateAccess);
    RenderSurfaceGLES* multisampled = mesa.Colour(16, 16, 0, 4);
    RenderSurfaceGLES* resolved = mesa.Colour(16, 16);
    device.SetRenderTargets(mesa.Target(multisampled));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    device.ResolveColorSurface(multisampled, resolved);
    FramebufferGLES& framebuffers = device.GetFramebuffer();
    device.SetRenderTargets(mesa.Target(device.GetBackBufferColorSurface()));
    device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
    BlitFramebuffer(device.GetApi(), framebuffers.GetColorFramebuffer(resolved), 3,
                    framebuffers.GetDefaultFramebufferName(), 0, RectT<int>(0, 0, 16, 16),
                    RectT<int>(0, 0, 16, 16), 0);
    for (const Pixel& p : mesa.Read(0, 0, 16, 16))
        ASSERT_EQ(p, Expected(kOrange));
    EXPECT_EQ(mesa.At(16, 0), Expected(kBlue));
}

namespace
{
int ScreenWidth()
{
    return kMainSurfaceWidth;
}
int ScreenHeight()
{
    return kMainSurfaceHeight;
}
} // namespace

TEST(MesaGLESDevice, ScreenshotOfAClearedFrameDecodesToTheColour)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
    PlayerLoopServices& services = GetPlayerLoopServices();
    const PlayerLoopServices saved = services;
    services.getScreenWidth = &ScreenWidth;
    services.getScreenHeight = &ScreenHeight;
    SetGfxDevice(mesa.device);
    const std::string path = ::testing::TempDir() + "tovra_gles_screenshot.png";
    std::remove(path.c_str());

    mesa.device->BeginFrame();
    mesa.device->Clear(kGfxClearAll, kOrange, 1.0f, 0);
    mesa.device->EndFrame();
    RequestScreenshot(path, 1);
    mesa.device->PresentFrame();
    WaitForScreenshotWriter();
    SetGfxDevice(nullptr);
    services = saved;

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(int(image.width), kMainSurfaceWidth);
    EXPECT_EQ(int(image.height), kMainSurfaceHeight);
    const Pixel expected = Expected(kOrange);
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), expected) << i / 4;
    std::remove(path.c_str());
}

TEST(MesaGLESDevice, CopyProgramDrawsThroughTheDeviceState)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    RenderSurfaceGLES* source = mesa.Colour(16, 16);
    device.SetRenderTargets(mesa.Target(source));
    device.Clear(kGfxClearColor, kOrange, 1.0f, 0);
    device.SetRenderTargets(mesa.Target(device.GetBackBufferColorSurface()));
    device.Clear(kGfxClearColor, kBlue, 1.0f, 0);
    // Blending, depth and culling of the copy come from state objects applied by the device.
    GfxBlendState additive;
    additive.srcBlend = additive.dstBlend = additive.srcBlendAlpha = additive.dstBlendAlpha = 1;
    device.SetBlendState(device.CreateBlendState(additive));
    device.SetScissorRect(RectT<int>(0, 0, 8, 8));

    BlitQuadGLES* copy = device.GetFramebuffer().GetBlitQuad();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Prepare(0, false));
    device.GetFramebuffer().BeginRenderPass();
    copy->DrawRect(16, 16, int32_t(source->glTexture), 0, 0, 16, 16, RectT<int>(50, 60, 20, 10));
    EXPECT_TRUE(device.IsScissorEnabled()) << "the copy puts the scissor back";
    device.DisableScissor();
    EXPECT_EQ(mesa.At(50, 60), Expected(kOrange)) << "the copy replaces: its own blend state is in force";
    EXPECT_EQ(mesa.At(69, 69), Expected(kOrange));
    EXPECT_EQ(mesa.At(70, 65), Expected(kBlue));
    EXPECT_EQ(mesa.At(60, 70), Expected(kBlue));
}

namespace
{
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
}
} // namespace

TEST(MesaGLESDevice, MatricesAndTheCachedWorldView)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    Matrix4x4f world, view, projection;
    world.Get(0, 3) = 5.0f;
    view.Get(1, 3) = -2.0f;
    projection.Get(0, 0) = 3.0f;
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), Matrix4x4f())) << "a new view resets the world matrix";
    device.SetWorldMatrix(world);
    const Matrix4x4f expected = view * world;
    EXPECT_TRUE(SameMatrix(device.GetWorldViewMatrix(), expected));
    EXPECT_EQ(device.GetState().matrixDirty & 3u, 0u);
    device.SetProjectionMatrix(projection);
    EXPECT_EQ(device.GetState().matrixDirty & 3u, 0u) << "a projection alone needs no new world-view product";
    EXPECT_TRUE(SameMatrix(device.GetDeviceProjectionMatrix(), projection));
    EXPECT_TRUE(SameMatrix(device.GetBuiltinParamValues().GetMatrix(kShaderMatProj), projection));
}

namespace
{
const char* const kTintProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Tint;
out vec4 c;
void main() { c = _Tint; }
#endif
)";
} // namespace

// Programs made by the device's creation path are bound, fed and destroyed through the device.
TEST(MesaGLESDevice, GlslProgramsAreBoundFedAndDestroyedThroughTheDevice)
{
    MesaDevice mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    {
        GpuProgramCreationOutput output;
        GpuProgram* program = device.CreateGpuProgram(4, kTintProgram, output);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        const GLint glProgram = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();

        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
        EXPECT_FALSE(device.IsShaderActive(kShaderStageVertex));
        device.SetShadersThreadable(programs, parameters, nullptr);
        EXPECT_TRUE(device.IsShaderActive(kShaderStageVertex));
        EXPECT_TRUE(device.IsShaderActive(kShaderStageFragment));
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, glProgram);

        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetVector(ShaderPropertyID::GetID("_Tint"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        device.SetShaderPropertiesCopied(sheet);
        float tint[4] = {};
        glGetUniformfv(GLuint(glProgram), glGetUniformLocation(GLuint(glProgram), "_Tint"), tint);
        EXPECT_EQ(tint[0], 0.25f);
        EXPECT_EQ(tint[2], 0.75f);

        device.DestroyGpuProgram(program);
        EXPECT_FALSE(device.IsShaderActive(kShaderStageVertex));
    }
    SetGfxDevice(nullptr);
}
