#include <gtest/gtest.h>

#include <cstdint>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/MetalHelper.h"
#include "Classes/TovraAppController.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// The main display on the Metal kit, its view sized in pixels at scale 1; the Metal device runs the
// frames (its first BeginFrame of a frame takes the drawable).
class MetalDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadMetalFramework());
        SetSelectedRenderingAPI(apiMetal);
        uikit::UIScreen::ResetScreens();
        uikit::UIScreen::mainScreen().scale = 1;
        m_View.frame = uikit::CGRect{{0, 0}, {40, 20}};
        m_View.layer->bounds = m_View.frame;
        DisplayManager::Initialize();
        m_Main = DisplayManager::Instance().mainDisplay();
        m_Main->createWithWindow(&m_Window, &m_View);
        InitRenderingMTL();
    }
    void TearDown() override
    {
        if (m_Device != nullptr) DestroyGfxDevice(m_Device);
        MetalEndFrame();
        ReleaseShellRendering();
        SetSelectedRenderingAPI(0);
        uikit::UIScreen::ResetScreens();
        mtl::ResetMetalKit();
    }

    // The device over the shell's display, and its frame up to its first BeginFrame.
    void StartFrame(TovraDisplaySurfaceMTL* s)
    {
        if (m_Device == nullptr) m_Device = CreateGfxDeviceFor(apiMetal, 1, 0);
        ASSERT_NE(m_Device, nullptr);
        PlayerStartFrame(s->engineColorBuffer, s->engineDepthBuffer);
        m_Device->BeginFrame();
    }

    TovraDisplaySurfaceMTL* Recreate(int samples, int renderW, int renderH, bool srgb, bool disableDepth)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = samples;
        params.renderW = renderW;
        params.renderH = renderH;
        params.srgb = srgb ? 1 : 0;
        params.disableDepthAndStencil = disableDepth ? 1 : 0;
        m_Main->recreateSurface(params);
        return m_Main->surfaceMTL();
    }

    static const mtl::MTLTextureRef& TextureOf(RenderSurfaceBase* surface)
    {
        return AsSurfaceMetal(surface)->mainTexture;
    }

    uikit::UIWindow m_Window{uikit::CGRect{}};
    uikit::UIView m_View;
    DisplayConnection* m_Main = nullptr;
    GfxDevice* m_Device = nullptr;
};

TEST_F(MetalDisplayTest, PixelFormatsFollowSRGBAndDepthAndStencilExistEvenWhenDisabled)
{
    struct Case
    {
        bool srgb;
        bool disableDepth;
        uint32_t format;
    };
    for (const Case& c : {Case{false, false, 80u}, Case{true, true, 81u}})
    {
        TovraDisplaySurfaceMTL* s = Recreate(0, 20, 10, c.srgb, c.disableDepth);
        ASSERT_NE(s->device, nullptr);
        EXPECT_EQ(s->colorFormat, c.format);
        EXPECT_EQ(m_Main->metalLayer()->pixelFormat, c.format);
        EXPECT_FALSE(m_Main->metalLayer()->framebufferOnly);
        ASSERT_NE(s->targetColorRT, nullptr);
        EXPECT_EQ(s->targetColorRT->pixelFormat(), c.format);
        EXPECT_EQ(s->targetColorRT->label, "targetColorRT");
        ASSERT_NE(s->depthRB, nullptr);
        ASSERT_NE(s->stencilRB, nullptr);
        EXPECT_EQ(s->depthRB->pixelFormat(), uint32_t(mtl::MTLPixelFormatDepth32Float));
        EXPECT_EQ(s->stencilRB->pixelFormat(), uint32_t(mtl::MTLPixelFormatStencil8));
        EXPECT_EQ(s->depthRB->width(), 20);
        DisplayManager::Destroy();
        DisplayManager::Initialize();
        m_Main = DisplayManager::Instance().mainDisplay();
        m_Main->createWithWindow(&m_Window, &m_View);
    }
}

TEST_F(MetalDisplayTest, MultisampledSystemSizeRendersIntoTheTextureResolvedIntoTheDrawable)
{
    TovraDisplaySurfaceMTL* s = Recreate(4, 0, 0, false, false);
    ASSERT_NE(s->targetAAColorRT, nullptr);
    EXPECT_EQ(s->targetAAColorRT->textureType(), mtl::MTLTextureType2DMultisample);
    EXPECT_EQ(s->targetAAColorRT->sampleCount(), 4);
    EXPECT_EQ(s->targetColorRT, nullptr);
    EXPECT_EQ(s->depthRB->sampleCount(), 4);

    StartFrame(s);
    ASSERT_NE(s->drawable, nullptr);
    RenderSurfaceMetal* colour = AsSurfaceMetal(s->engineColorBuffer);
    EXPECT_EQ(colour->mainTexture, s->targetAAColorRT);
    EXPECT_EQ(colour->secondTexture, s->drawable->texture());
    m_Main->present();
    const mtl::MTLCommandBufferRef buffer = MetalCurrentCommandBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->commands(), std::vector<std::string>{"presentDrawable"});
    const mtl::CAMetalDrawableRef drawable = s->drawable;
    DisplayManager::Instance().endFrameRendering();
    PlayerEndFrame();
    EXPECT_EQ(s->drawable, nullptr);
    EXPECT_EQ(s->systemColorRB, nullptr);
    EXPECT_TRUE(buffer->committed());
    EXPECT_TRUE(drawable->presented);
    EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), GetMetalDeviceState().frameCounter.load());
}

TEST_F(MetalDisplayTest, SmallerTargetIsCopiedIntoTheDrawableBeforePresent)
{
    TovraDisplaySurfaceMTL* s = Recreate(0, 20, 10, false, false);
    ASSERT_NE(s->systemColorBuffer, nullptr);
    ASSERT_NE(s->systemDepthBuffer, nullptr);
    // The engine drew the left half blue and the right half red (BGRA bytes).
    std::vector<uint8_t>& pixels = s->targetColorRT->bytes();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
        {
            uint8_t* p = &pixels[size_t(y * 20 + x) * 4];
            p[0] = x < 10 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 10 ? 0 : 255;
            p[3] = 255;
        }
    StartFrame(s);
    ASSERT_NE(s->drawable, nullptr);
    EXPECT_EQ(TextureOf(s->systemColorBuffer), s->drawable->texture());
    m_Main->present();
    const mtl::MTLTextureRef& shown = s->drawable->texture();
    ASSERT_EQ(shown->width(), 40);
    for (int x : {5, 15, 25, 35})
    {
        const uint8_t* p = &shown->bytes()[size_t(10 * 40 + x) * 4];
        EXPECT_EQ(p[0], x < 20 ? 255 : 0) << "column " << x;
        EXPECT_EQ(p[2], x < 20 ? 0 : 255) << "column " << x;
    }
    DisplayManager::Instance().endFrameRendering();
    PlayerEndFrame();
}

TEST_F(MetalDisplayTest, WithoutADrawableOrItsTextureNothingIsBound)
{
    TovraDisplaySurfaceMTL* s = Recreate(0, 0, 0, false, false);
    // At system size the engine's colour surface has no storage until a drawable binds one.
    EXPECT_NE(s->engineColorBuffer->flags & kSurfaceNoStorage, 0u);
    m_Main->metalLayer()->noDrawables = true;
    StartFrameRenderingMTL(s);
    EXPECT_EQ(s->drawable, nullptr);
    m_Main->metalLayer()->noDrawables = false;
    m_Main->metalLayer()->drawablesWithoutTexture = true;
    RenderSurfaceBase* colour = s->engineColorBuffer;
    StartFrameRenderingMTL(s);
    ASSERT_NE(s->drawable, nullptr);
    EXPECT_EQ(s->systemColorRB, nullptr);
    EXPECT_EQ(s->engineColorBuffer, colour);
    EXPECT_EQ(TextureOf(colour), nullptr);
    EndFrameRenderingMTL(s);
}

TEST(MetalKitTest, ADeviceExistsUnlessWithdrawn)
{
    mtl::WithdrawMetalDevice(true);
    EXPECT_EQ(mtl::MTLCreateSystemDefaultDevice(), nullptr);
    mtl::WithdrawMetalDevice(false);
    mtl::MTLDeviceRef device = mtl::MTLCreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    mtl::MTLTextureDescriptor descriptor = mtl::MTLTextureDescriptor::texture2DDescriptor(81, 8, 4, true);
    EXPECT_EQ(descriptor.mipmapLevelCount, 4);
    EXPECT_EQ(device->newTextureWithDescriptor(descriptor)->bytes().size(), 8u * 4u * 4u);
    descriptor.width = 0;
    EXPECT_EQ(device->newTextureWithDescriptor(descriptor), nullptr);
    mtl::ResetMetalKit();
}
} // namespace
