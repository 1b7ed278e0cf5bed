#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
using Rgba = std::array<uint8_t, 4>;

constexpr int kLayerW = 64;
constexpr int kLayerH = 48;
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

void PresentMainDisplayForTest()
{
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay()) main->present();
}

// The OpenGL ES device on Mesa with the main display's window, view and surface record, as the
// launch makes them: the device starts, the main display gets its context in the launch
// context's share group, and the device renders in it.
class DisplaySurfaceFixture
{
public:
    explicit DisplaySurfaceFixture(int api)
    {
        SetSelectedRenderingAPI(api);
        device = CreateGfxDeviceGLES(api == apiOpenGLES2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x);
        if (device == nullptr) return;
        uikit::UIScreen::ResetScreens();
        uikit::UIScreen::mainScreen().scale = 2;
        const float scale = ScreenScaleFactor(&uikit::UIScreen::mainScreen());
        view.frame = uikit::CGRect{{0, 0}, {kLayerW / scale, kLayerH / scale}};
        view.contentScaleFactor = scale;
        view.layer->bounds = view.frame;
        view.layer->contentsScale = scale;
        DisplayManager::Initialize();
        main = DisplayManager::Instance().mainDisplay();
        main->createWithWindow(&window, &view);
        main->initRendering();
        SetMainDisplayGLContext(GetMainGLContext(), &PresentMainDisplayForTest);
        device->AcquireThreadContext();
        device->RebindBackBuffer(0);
        InitRenderingGLES();
    }
    ~DisplaySurfaceFixture()
    {
        if (device != nullptr)
        {
            DisplayManager::Destroy();
            SetMainDisplayGLContext(nullptr, nullptr);
            device->AcquireThreadContext();
            DeleteObjectWithLabel(device, kMemGfxDevice);
        }
        ShutdownShellRendering();
        SetSelectedRenderingAPI(0);
        uikit::UIScreen::ResetScreens();
    }
    DisplaySurfaceFixture(const DisplaySurfaceFixture&) = delete;
    DisplaySurfaceFixture& operator=(const DisplaySurfaceFixture&) = delete;

    TovraDisplaySurfaceGLES* Surface() const { return main->surfaceGLES(); }

    void Recreate(int samples, int renderW, int renderH, bool disableDepth)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = samples;
        params.renderW = renderW;
        params.renderH = renderH;
        params.disableDepthAndStencil = disableDepth ? 1 : 0;
        main->recreateSurface(params);
        OnMainSurfaceRecreated(Surface()->engineColorBuffer, Surface()->engineDepthBuffer);
    }

    // One frame: the left half of the engine's colour surface red, the right half green, then the
    // display's present.
    void DrawHalvesAndPresent()
    {
        DrawHalves();
        PresentAndCapture();
    }

    // The display's present, with the layer asked to keep the image.
    void PresentAndCapture()
    {
        view.layer->captureNextPresent = true;
        device->PresentFrame();
    }

    void DrawHalves()
    {
        TovraDisplaySurfaceGLES* surface = Surface();
        PlayerStartFrame(surface->engineColorBuffer, surface->engineDepthBuffer);
        RenderTargetSetup setup;
        setup.color[0] = surface->engineColorBuffer;
        setup.depth = surface->engineDepthBuffer;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        const int w = int(surface->targetW), h = int(surface->targetH);
        device->SetViewport(RectT<int>(0, 0, w, h));
        device->SetScissorRect(RectT<int>(0, 0, w / 2, h));
        device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        device->SetScissorRect(RectT<int>(w / 2, 0, w - w / 2, h));
        device->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        device->DisableScissor();
    }

    // What a screenshot reads of the engine's back buffer before the present.
    Rgba CapturedPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, bytes));
        return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    // The presented image's pixel, counted from the top-left as the layer keeps it.
    Rgba LayerPixel(int x, int y) const
    {
        const uikit::LayerImage& image = view.layer->presented;
        const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        if (image.rgba.size() < at + 4) return Rgba{};
        return Rgba{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    }

    GfxDeviceGLES* device = nullptr;
    uikit::UIWindow window{uikit::CGRect{}};
    uikit::UIView view;
    DisplayConnection* main = nullptr;
};

GLenum FramebufferStatus(GLuint framebuffer)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return status;
}

GLint RenderbufferFormat(GLuint renderbuffer)
{
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return format;
}

struct Configuration
{
    const char* name;
    int api;
    int samples;
    int renderW; // 0: the system size
    int renderH;
    bool target;
    bool multisample;
};

class DisplaySurfaceConfigurationTest : public ::testing::TestWithParam<Configuration>
{
};

TEST_P(DisplaySurfaceConfigurationTest, KnownColoursReachTheLayer)
{
    const Configuration& c = GetParam();
    DisplaySurfaceFixture fixture(c.api);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context of API " << c.api << " on this machine";
    if (c.multisample && !SupportsMultisample) GTEST_SKIP() << "no multisampling on this context";
    fixture.Recreate(c.samples, c.renderW, c.renderH, false);
    TovraDisplaySurfaceGLES* s = fixture.Surface();

    EXPECT_EQ(s->systemW, uint32_t(kLayerW));
    EXPECT_EQ(s->systemH, uint32_t(kLayerH));
    EXPECT_EQ(s->targetW, uint32_t(c.renderW > 0 ? c.renderW : kLayerW));
    EXPECT_EQ(s->targetH, uint32_t(c.renderH > 0 ? c.renderH : kLayerH));
    EXPECT_EQ(s->targetFB != 0, c.target);
    EXPECT_EQ(s->msaaFB != 0, c.multisample);
    // A copy to the layer needs surfaces over it; straight rendering into the layer has none.
    EXPECT_EQ(s->systemColorBuffer != nullptr, c.target || c.multisample);
    EXPECT_EQ(s->systemDepthBuffer != nullptr, c.target || c.multisample);
    EXPECT_EQ(s->resolvedColorBuffer != nullptr, c.target && c.multisample);
    EXPECT_EQ(s->engineColorBuffer->width, int(s->targetW));
    {
        GLContextScope scope(s->context.get());
        for (GLuint framebuffer : {s->systemFB, s->targetFB, s->msaaFB})
            if (framebuffer != 0)
            {
                EXPECT_EQ(FramebufferStatus(framebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));
            }
    }

    fixture.DrawHalves();
    // A multisampled back buffer is resolved for the read.
    const int w = int(s->targetW), h = int(s->targetH);
    EXPECT_EQ(fixture.CapturedPixel(w / 4, h / 2), kRed);
    EXPECT_EQ(fixture.CapturedPixel(3 * w / 4, h / 2), kGreen);
    fixture.PresentAndCapture();
    ASSERT_EQ(fixture.view.layer->presentCount, 1u);
    ASSERT_EQ(fixture.view.layer->presented.width, kLayerW);
    ASSERT_EQ(fixture.view.layer->presented.height, kLayerH);
    // Quarter points stay clear of the seam, where a scaled copy filters across both halves.
    for (int y : {kLayerH / 4, kLayerH / 2, 3 * kLayerH / 4})
    {
        EXPECT_EQ(fixture.LayerPixel(kLayerW / 4, y), kRed) << "row " << y;
        EXPECT_EQ(fixture.LayerPixel(3 * kLayerW / 4, y), kGreen) << "row " << y;
    }
}

// The display going after a frame takes its surfaces out of the device's set-ups first: the
// copy to the layer leaves the system surfaces targeted, drawing the engine's.
TEST_P(DisplaySurfaceConfigurationTest, TeardownAfterAFrameIsNoDestroyedActiveRenderTexture)
{
    const Configuration& c = GetParam();
    DisplaySurfaceFixture fixture(c.api);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context of API " << c.api << " on this machine";
    if (c.multisample && !SupportsMultisample) GTEST_SKIP() << "no multisampling on this context";
    fixture.Recreate(c.samples, c.renderW, c.renderH, false);
    fixture.DrawHalvesAndPresent();
    TovraDisplaySurfaceGLES* s = fixture.Surface();
    const std::array<const void*, 5> gone{s->engineColorBuffer, s->engineDepthBuffer, s->systemColorBuffer,
                                          s->systemDepthBuffer, s->resolvedColorBuffer};
    LogCapture log;
    DisplayManager::Destroy();
    EXPECT_EQ(log.CountContaining("Destroying active render texture"), 0);
    const FramebufferGLES& framebuffers = fixture.device->GetFramebuffer();
    for (const RenderTargetSetupGLES* setup : {&framebuffers.GetPendingSetup(), &framebuffers.GetCurrentSetup()})
        for (const void* surface : gone)
            if (surface != nullptr)
            {
                EXPECT_NE(setup->color[0], surface);
                EXPECT_NE(setup->depth, surface);
            }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, DisplaySurfaceConfigurationTest,
    ::testing::Values(Configuration{"ES3SystemSize", apiOpenGLES3, 0, 0, 0, false, false},
                      Configuration{"ES3Multisampled", apiOpenGLES3, 4, 0, 0, false, true},
                      Configuration{"ES3SmallerTarget", apiOpenGLES3, 0, 32, 24, true, false},
                      Configuration{"ES3SmallerMultisampledTarget", apiOpenGLES3, 4, 32, 24, true, true},
                      Configuration{"ES2SystemSize", apiOpenGLES2, 0, 0, 0, false, false},
                      Configuration{"ES2SmallerTarget", apiOpenGLES2, 0, 16, 12, true, false}),
    [](const ::testing::TestParamInfo<Configuration>& info) { return std::string(info.param.name); });

TEST(DisplaySurfaceTest, DepthFormatFollowsPackedDepthStencilAndDisablingLeavesNoStorage)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    fixture.Recreate(0, 0, 0, false);
    TovraDisplaySurfaceGLES* s = fixture.Surface();
    {
        GLContextScope scope(s->context.get());
        ASSERT_NE(s->depthRB, 0u);
        EXPECT_EQ(s->depthFormat, 0x88F0u);
        EXPECT_EQ(RenderbufferFormat(s->depthRB), 0x88F0);
    }

    // Without packed depth-stencil the depth buffer is 24-bit depth alone; a new size re-creates it.
    SupportsPackedDepthStencil = false;
    fixture.Recreate(0, 32, 24, false);
    {
        GLContextScope scope(s->context.get());
        EXPECT_EQ(s->depthFormat, 0x81A6u);
        EXPECT_EQ(RenderbufferFormat(s->depthRB), 0x81A6);
        GLint stencil = -1, previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, s->targetFB);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencil);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        EXPECT_EQ(stencil, GL_NONE);
    }
    SupportsPackedDepthStencil = true;

    // Only the depth setting changes: the engine's depth surface must follow, not keep the old buffer.
    fixture.Recreate(0, 32, 24, true);
    EXPECT_EQ(s->depthRB, 0u);
    ASSERT_NE(s->engineDepthBuffer, nullptr);
    EXPECT_NE(s->engineDepthBuffer->flags & kSurfaceNoStorage, 0u);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(s->engineDepthBuffer)->renderbuffer, 0u);
    fixture.DrawHalvesAndPresent();
    EXPECT_EQ(fixture.LayerPixel(kLayerW / 4, kLayerH / 2), kRed);
    EXPECT_EQ(fixture.LayerPixel(3 * kLayerW / 4, kLayerH / 2), kGreen);
}

// The device's per-target rule and its switch, restored whatever a test does.
class SRGBWriteRuleScope
{
public:
    explicit SRGBWriteRuleScope(bool perTarget) : m_Saved(GetGraphicsCaps().hasSRGBReadWrite)
    {
        GetGraphicsCaps().hasSRGBReadWrite = perTarget;
    }
    ~SRGBWriteRuleScope() { GetGraphicsCaps().hasSRGBReadWrite = m_Saved; }
    SRGBWriteRuleScope(const SRGBWriteRuleScope&) = delete;
    SRGBWriteRuleScope& operator=(const SRGBWriteRuleScope&) = delete;

private:
    bool m_Saved;
};

uint8_t EncodeSRGB(float linear)
{
    const float encoded = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return uint8_t(std::lround(encoded * 255.0f));
}

// Reads one pixel of a framebuffer and puts back the bindings the device's cache expects.
Rgba FramebufferPixel(GLuint framebuffer, int x, int y)
{
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    Rgba pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    return pixel;
}

TEST(DisplaySurfaceTest, SurfacesOverTheDisplayAreBackBuffersThatCamerasRenderUpright)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    struct CurrentDeviceScope
    {
        explicit CurrentDeviceScope(GfxDevice* device) { SetGfxDevice(device); }
        ~CurrentDeviceScope() { SetGfxDevice(nullptr); }
    } current(fixture.device);
    struct Layout
    {
        int samples, renderW, renderH;
    };
    for (const Layout& layout : {Layout{0, 0, 0}, Layout{4, 32, 24}, Layout{0, 16, 12}})
    {
        SCOPED_TRACE(testing::Message() << layout.samples << " samples, " << layout.renderW << "x" << layout.renderH);
        fixture.Recreate(layout.samples, layout.renderW, layout.renderH, layout.renderW == 16);
        TovraDisplaySurfaceGLES* s = fixture.Surface();
        for (RenderSurfaceBase* surface : {s->engineColorBuffer, s->engineDepthBuffer, s->systemColorBuffer,
                                           s->systemDepthBuffer, s->resolvedColorBuffer})
            if (surface != nullptr)
            {
                EXPECT_TRUE(surface->backBuffer);
            }
        // A render texture's image is stored upside down; a display's is presented as drawn.
        fixture.device->SetInvertProjectionMatrix(true);
        RenderSurfaceBase* colour = s->engineColorBuffer;
        ASSERT_TRUE(RenderTexture::SetRenderTargets(1, &colour, s->engineDepthBuffer, nullptr, 3, -1, 0));
        EXPECT_FALSE(fixture.device->GetInvertProjectionMatrix());
    }
    // Back buffers as they are, the records are still the display's to release: the re-creations
    // and the fixture's end free every one (a leak shows under the address sanitizer).
}

// Frames of nothing, rendered below the screen's size and copied up to it at the present, read
// nothing back: neither the device (its read-back entry point is counted on its way to Mesa) nor
// the layer; nor does the copy up to the screen clear it first (every frame's one clear is its
// own). The frame that asks for a screenshot reads its rendering once.
TEST(DisplaySurfaceTest, AFrameReadsBackOnlyWhenAScreenshotAsksForIt)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    fixture.Recreate(0, 32, 24, false);
    fixture.Surface()->allowScreenshot = 1;
    SetGfxDevice(fixture.device);
    PlayerLoopServices& loop = GetPlayerLoopServices();
    const PlayerLoopServices savedLoop = loop;
    loop.getScreenWidth = [] { return 32; };
    loop.getScreenHeight = [] { return 24; };
    auto emptyFrame = [&] {
        TovraDisplaySurfaceGLES* s = fixture.Surface();
        PlayerStartFrame(s->engineColorBuffer, s->engineDepthBuffer);
        RenderTargetSetup setup;
        setup.color[0] = s->engineColorBuffer;
        setup.depth = s->engineDepthBuffer;
        setup.colorCount = 1;
        fixture.device->SetRenderTargets(setup);
        fixture.device->SetViewport(RectT<int>(0, 0, 32, 24));
        fixture.device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        fixture.device->PresentFrame();
    };
    const std::string shot = (std::filesystem::temp_directory_path() / "tovra-display-readback.png").string();
    std::filesystem::remove(shot);
    {
        CountingGLTable gl(fixture.device->GetApi());
        emptyFrame();
        emptyFrame();
        EXPECT_EQ(gl.Counts().count("glReadPixels"), 0u) << DescribeGLCounts(gl.Counts());
        EXPECT_EQ(gl.Counts()["glClear"], 2) << DescribeGLCounts(gl.Counts());
        EXPECT_EQ(fixture.view.layer->presentCount, 2u);
        EXPECT_TRUE(fixture.view.layer->presented.rgba.empty()) << "the layer read the screen back";

        gl.Reset();
        RequestScreenshot(shot, 1);
        emptyFrame();
        EXPECT_EQ(gl.Counts()["glReadPixels"], 1) << DescribeGLCounts(gl.Counts());
        EXPECT_TRUE(fixture.view.layer->presented.rgba.empty());
        gl.Reset();
        emptyFrame();
        EXPECT_EQ(gl.Counts().count("glReadPixels"), 0u) << "the request holds for one frame";
    }
    WaitForScreenshotWriter();
    std::filesystem::remove(shot);
    loop = savedLoop;
    SetGfxDevice(nullptr);
}

// Known colours drawn with sRGB writing on and off reach the layer unchanged: the display's
// buffers are RGBA8 and carry no encoding, in every layout.
TEST(DisplaySurfaceTest, SRGBWriteLeavesTheLinearLayerAsDrawn)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    if (!GetGraphicsCaps().hasSRGBWriteControl) GTEST_SKIP() << "no sRGB write control on this context";
    const Rgba kDrawn{51, 102, 204, 255};
    for (int renderW : {0, 32})
        for (bool srgbWrite : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "render width " << renderW << ", sRGB write " << srgbWrite);
            fixture.Recreate(0, renderW, renderW / 4 * 3, false);
            TovraDisplaySurfaceGLES* s = fixture.Surface();
            PlayerStartFrame(s->engineColorBuffer, s->engineDepthBuffer);
            fixture.device->SetSRGBWrite(srgbWrite);
            RenderTargetSetup setup;
            setup.color[0] = s->engineColorBuffer;
            setup.depth = s->engineDepthBuffer;
            setup.colorCount = 1;
            fixture.device->SetRenderTargets(setup);
            fixture.device->SetViewport(RectT<int>(0, 0, int(s->targetW), int(s->targetH)));
            fixture.device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f), 1.0f, 0);
            EXPECT_EQ(glIsEnabled(GL_FRAMEBUFFER_SRGB_EXT), srgbWrite ? GL_TRUE : GL_FALSE);
            fixture.PresentAndCapture();
            fixture.device->SetSRGBWrite(false);
            for (int y : {0, kLayerH / 2, kLayerH - 1})
                EXPECT_EQ(fixture.LayerPixel(kLayerW / 2, y), kDrawn) << "row " << y;
        }
}

// Where the device decides sRGB writing per target, a display's buffer is written encoded when
// the frame asks (the system's buffer may be sRGB-stored), a linear surface never. Seen on a
// shell texture stored as sRGB.
TEST(DisplaySurfaceTest, SRGBWriteOnAShellBufferFollowsItsBackBufferFlag)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    if (!GetGraphicsCaps().hasSRGBWriteControl) GTEST_SKIP() << "no sRGB write control on this context";
    fixture.Recreate(0, 0, 0, true);
    const float kLinear = 0.2f;
    const uint8_t kStoredLinear = 51;
    const uint8_t kStoredEncoded = EncodeSRGB(kLinear);
    struct Case
    {
        bool perTarget;
        bool backBuffer;
        bool srgbWrite;
        uint8_t expected;
    };
    const Case cases[] = {
        {false, true, false, kStoredLinear}, {false, true, true, kStoredEncoded},
        {false, false, true, kStoredEncoded}, {true, true, false, kStoredLinear},
        {true, true, true, kStoredEncoded},   {true, false, true, kStoredLinear},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "per target " << c.perTarget << ", back buffer " << c.backBuffer
                                        << ", sRGB write " << c.srgbWrite);
        SRGBWriteRuleScope rule(c.perTarget);
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_SRGB8_ALPHA8, 8, 8);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previous));

        // A display's description, or one of a plain surface.
        DisplaySurfaceDesc desc = DisplaySurfaceDesc::Of(8, 8, 1);
        if (!c.backBuffer) desc.backBuffer = false;
        RenderSurfaceBase* colour = CreateRenderSurfaceGLES(nullptr, true, texture, 0, 1, desc);
        RenderSurfaceBase* depth = CreateUnbackedRenderSurface(nullptr, false, desc);
        ASSERT_NE(colour, nullptr);
        // The shell names its framebuffer for a back buffer; the device makes its own for any other.
        if (c.backBuffer) SetBackBufferSurfaces(colour, depth, framebuffer);
        fixture.device->SetSRGBWrite(c.srgbWrite);
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.depth = depth;
        setup.colorCount = 1;
        fixture.device->SetRenderTargets(setup);
        fixture.device->SetViewport(RectT<int>(0, 0, 8, 8));
        fixture.device->Clear(kGfxClearColor, ColorRGBAf(kLinear, kLinear, kLinear, 1.0f), 1.0f, 0);
        const Rgba pixel = FramebufferPixel(framebuffer, 4, 4);
        EXPECT_LE(std::abs(int(pixel[0]) - int(c.expected)), 1) << "stored " << int(pixel[0]);
        EXPECT_EQ(pixel[3], 255);

        fixture.device->SetSRGBWrite(false);
        // The display's own pair is the back buffer again before these go.
        OnMainSurfaceRecreated(fixture.Surface()->engineColorBuffer, fixture.Surface()->engineDepthBuffer);
        DestroyRenderSurface(colour);
        DestroyRenderSurface(depth);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
}

TEST(DisplaySurfaceTest, GLContextScopeRestoresThePreviousContextAndNests)
{
    auto outer = CreateGLContext(nullptr, apiOpenGLES3);
    if (outer == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    auto inner = CreateGLContext(outer.get(), apiOpenGLES2);
    ASSERT_NE(inner, nullptr);
    // The share context decides the API, whatever is asked.
    EXPECT_EQ(inner->API(), outer->API());
    EXPECT_EQ(inner->sharegroup(), outer->sharegroup());
    SetCurrentGLContext(nullptr);
    {
        GLContextScope first(outer.get());
        EXPECT_EQ(GetCurrentGLContext(), outer.get());
        {
            GLContextScope second(inner.get());
            EXPECT_EQ(GetCurrentGLContext(), inner.get());
            TovraDisplaySurfaceBase metal;
            metal.api = apiMetal;
            GLContextScope third(&metal);
            EXPECT_EQ(GetCurrentGLContext(), inner.get());
        }
        EXPECT_EQ(GetCurrentGLContext(), outer.get());
    }
    EXPECT_EQ(GetCurrentGLContext(), nullptr);
}

TEST(DisplaySurfaceTest, ResolutionRequestTakesEffectAfterTheNextPresentAndKeepsTheOtherSettings)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    fixture.Recreate(0, 0, 0, true);
    fixture.main->requestRenderingResolution(32, 24);
    EXPECT_TRUE(fixture.main->needsRecreateSurface());
    EXPECT_EQ(fixture.Surface()->targetW, uint32_t(kLayerW));

    fixture.DrawHalvesAndPresent();
    TovraDisplaySurfaceGLES* s = fixture.Surface();
    EXPECT_FALSE(fixture.main->needsRecreateSurface());
    EXPECT_EQ(s->targetW, 32u);
    EXPECT_EQ(s->targetH, 24u);
    EXPECT_EQ(fixture.main->requestedRenderingSize().width, 32);
    EXPECT_NE(s->targetFB, 0u);
    EXPECT_EQ(s->disableDepthAndStencil, 1);
    EXPECT_EQ(s->depthRB, 0u);

    // The next frame renders at the new size and is copied up to the layer.
    OnMainSurfaceRecreated(s->engineColorBuffer, s->engineDepthBuffer);
    fixture.DrawHalvesAndPresent();
    EXPECT_EQ(fixture.LayerPixel(kLayerW / 4, kLayerH / 2), kRed);
    EXPECT_EQ(fixture.LayerPixel(3 * kLayerW / 4, kLayerH / 2), kGreen);

    // Back to the system size: (0, 0) means the layer's own size.
    fixture.main->requestRenderingResolution(0, 0);
    fixture.DrawHalvesAndPresent();
    EXPECT_EQ(s->targetW, uint32_t(kLayerW));
    EXPECT_EQ(s->targetFB, 0u);
    EXPECT_EQ(s->systemColorBuffer, nullptr);
}

TEST(DisplayManagerTest, ScreensConnectedBeforeAndAfterStartAreRegistered)
{
    uikit::UIScreen::ResetScreens();
    uikit::UIScreen* before = uikit::UIScreen::Connect(40, 30, 1);
    DisplayManager::Initialize();
    DisplayManager& manager = DisplayManager::Instance();
    EXPECT_EQ(manager.displayCount(), 2);
    EXPECT_TRUE(manager.displayAvailable(before));
    EXPECT_EQ(manager.mainDisplay(), manager.display(&uikit::UIScreen::mainScreen()));
    EXPECT_EQ(manager.display(before)->screenSize().width, 40);

    uikit::UIScreen* after = uikit::UIScreen::Connect(20, 10, 2);
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(uikit::UIScreenDidConnectNotification, after);
    EXPECT_EQ(GetDisplayCount(), 3);
    EXPECT_TRUE(IsDisplayAvailable(after));
    EXPECT_EQ(manager.display(after)->surface(), nullptr);
    EXPECT_EQ(manager.display(after)->screenSize().width, 40);

    // Only displays with a record take part in the frame steps.
    int visited = 0;
    manager.enumerateDisplaysWithBlock([&](DisplayConnection&) { ++visited; });
    EXPECT_EQ(visited, 0);

    uikit::NSNotificationCenter::defaultCenter().postNotificationName(uikit::UIScreenDidDisconnectNotification, before);
    EXPECT_FALSE(manager.displayAvailable(before));
    EXPECT_EQ(manager.displayCount(), 2);
    DisplayManager::Destroy();
    // Notifications after the manager went reach nobody.
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(uikit::UIScreenDidDisconnectNotification, after);
    uikit::UIScreen::ResetScreens();
}

TEST(DisplayManagerTest, StartRenderingToScreenTwiceKeepsTheSurfaceAndAnswersItsSize)
{
    DisplaySurfaceFixture fixture(apiOpenGLES3);
    if (fixture.device == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    fixture.Recreate(0, 0, 0, false);
    uikit::UIScreen* external = uikit::UIScreen::Connect(40, 30, 1);
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(uikit::UIScreenDidConnectNotification, external);
    DisplayManager& manager = DisplayManager::Instance();

    int width = 0, height = 0;
    StartRenderingToScreen(external, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    DisplayConnection* connection = manager.display(external);
    ASSERT_NE(connection->surface(), nullptr);
    const GLuint systemFB = connection->surfaceGLES()->systemFB;
    RenderSurfaceBase* colour = connection->surface()->engineColorBuffer;
    ASSERT_NE(systemFB, 0u);

    width = height = 0;
    StartRenderingToScreen(external, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(connection->surfaceGLES()->systemFB, systemFB);
    EXPECT_EQ(connection->surface()->engineColorBuffer, colour);

    DisplayRenderSize size;
    EXPECT_TRUE(GetDisplayRenderSize(1, &size));
    EXPECT_EQ(size.width, 40);
    EXPECT_FALSE(GetDisplayRenderSize(2, &size));
    EXPECT_FALSE(GetDisplayRenderSize(8, &size));

    // The external display renders through the device like the main one and presents to its layer.
    RenderTargetSetup setup;
    setup.color[0] = colour;
    setup.depth = connection->surface()->engineDepthBuffer;
    setup.colorCount = 1;
    fixture.device->SetRenderTargets(setup);
    fixture.device->SetViewport(RectT<int>(0, 0, 40, 30));
    fixture.device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    fixture.device->FinishRendering();
    connection->view()->layer->captureNextPresent = true;
    connection->present();
    const uikit::LayerImage& image = connection->view()->layer->presented;
    ASSERT_EQ(image.width, 40);
    EXPECT_EQ(image.rgba[2], 255);
    EXPECT_EQ(image.rgba[0], 0);

    uikit::NSNotificationCenter::defaultCenter().postNotificationName(uikit::UIScreenDidDisconnectNotification,
                                                                      external);
    EXPECT_EQ(manager.display(external), nullptr);
    uikit::UIScreen::Disconnect(external);
}
} // namespace
