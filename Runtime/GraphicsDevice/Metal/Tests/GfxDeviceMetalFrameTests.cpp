#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
uint8_t Unorm8(float v)
{
    return uint8_t(std::lround(v * 255.0f));
}

std::vector<uint32_t> s_QuadClears;

void RecordQuadClear(uint32_t flags, const ColorRGBAf&)
{
    s_QuadClears.push_back(flags);
}

// The shell's frame on the Metal device, with a recording of the clearing quad.
class GfxDeviceMetalFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedQuad = GetClearWithQuadFunction();
        SetClearWithQuadFunction(&RecordQuadClear);
        s_QuadClears.clear();
    }
    void TearDown() override { SetClearWithQuadFunction(m_SavedQuad); }

    static MetalDeviceState& State() { return GetMetalDeviceState(); }
    static const mtl::MTLRenderPassDescriptor& OpenPass()
    {
        static const mtl::MTLRenderPassDescriptor none;
        return State().renderEncoder != nullptr ? State().renderEncoder->pass() : none;
    }
    static RenderTargetSetup SetupOf(RenderSurfaceMetal* colour, RenderSurfaceMetal* depth)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.depth = depth;
        setup.colorCount = 1;
        return setup;
    }

    MetalTestShell m_Shell;
    ClearWithQuadFunction m_SavedQuad = nullptr;
};

TEST_F(GfxDeviceMetalFrameTest, AFrameClearsTheDrawableThroughItsPassAndCommitsOnce)
{
    GfxDeviceMetal& device = m_Shell.Device();
    const uint32_t before = State().frameCounter.load();
    m_Shell.StartFrame();
    EXPECT_EQ(State().frameCounter.load(), before + 1);
    ASSERT_NE(MetalCurrentCommandBuffer(), nullptr);
    EXPECT_EQ(m_Shell.frameStarts, 1);
    const mtl::MTLTextureRef drawable = m_Shell.colour.mainTexture;
    EXPECT_EQ(State().backBufferColor.mainTexture, drawable) << "the back buffer is this frame's drawable";
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), &State().backBufferColor);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), &State().backBufferDepth);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(State().passState, kMetalPassPending);
    device.BeginFrame();
    EXPECT_EQ(m_Shell.frameStarts, 1) << "two BeginFrame calls in a frame take one drawable";
    EXPECT_TRUE(device.IsInsideFrame());

    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 1.0f, 1.0f), 0.75f, 9);
    ASSERT_EQ(State().passState, kMetalPassOpen);
    const mtl::MTLRenderPassDescriptor& pass = OpenPass();
    ASSERT_NE(pass.colorAttachments[0], nullptr);
    EXPECT_EQ(pass.colorAttachments[0]->texture, drawable);
    EXPECT_EQ(pass.colorAttachments[0]->loadAction, mtl::MTLLoadActionClear);
    EXPECT_EQ(pass.colorAttachments[0]->storeAction, mtl::MTLStoreActionStore);
    ASSERT_NE(pass.depthAttachment, nullptr);
    EXPECT_EQ(pass.depthAttachment->loadAction, mtl::MTLLoadActionClear);
    EXPECT_EQ(pass.depthAttachment->clearDepth, 0.75);
    ASSERT_NE(pass.stencilAttachment, nullptr);
    EXPECT_EQ(pass.stencilAttachment->loadAction, mtl::MTLLoadActionClear);
    EXPECT_EQ(pass.stencilAttachment->clearStencil, 9u);

    const mtl::MTLCommandBufferRef buffer = m_Shell.EndFrame();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(m_Shell.presents, 1);
    EXPECT_EQ(State().passState, kMetalPassEnded);
    EXPECT_EQ(buffer->status(), mtl::MTLCommandBufferStatusCompleted);
    EXPECT_EQ(PixelAt(*drawable, 3, 2), (std::vector<uint8_t>{Unorm8(1.0f), Unorm8(0.5f), Unorm8(0.25f), 255}));
    float depth = 0.0f;
    std::memcpy(&depth, m_Shell.depth.mainTexture->bytes().data(), sizeof depth);
    EXPECT_EQ(depth, 0.75f);
    EXPECT_EQ(m_Shell.depth.secondTexture->bytes()[5], 9);
    EXPECT_EQ(State().lastCompletedFrame.load(), State().frameCounter.load());
    EXPECT_EQ(m_Shell.queue->buffersMade(), 1u);
    EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);
    EXPECT_EQ(MetalEndFrame(), nullptr) << "no buffer until the next frame";
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(GfxDeviceMetalFrameTest, APassThatLoadsNeverShowsTheMarker)
{
    GfxDeviceMetal& device = m_Shell.Device();
    struct Case
    {
        const char* what;
        uint8_t loadByte;
        bool marker;
    };
    for (const Case& c : {Case{"contents kept", 0, false}, Case{"contents not needed", 2, true}})
    {
        m_Shell.StartFrame();
        RenderSurfaceMetal target = MetalTestShell::Surface(true, 4, 4, false);
        target.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatRGBA8Unorm, 4, 4);
        for (size_t i = 0; i < target.mainTexture->bytes().size(); ++i) target.mainTexture->bytes()[i] = uint8_t(i);
        target.loadAction = c.loadByte;
        RenderTargetSetup setup = SetupOf(&target, nullptr);
        TakePendingSurfaceActions(setup);
        device.SetRenderTargets(setup);
        EXPECT_EQ(target.loadAction, 0) << "a one-shot request";
        // What a draw does first.
        EnsureRenderPassMetal();
        EXPECT_EQ(OpenPass().colorAttachments[0]->loadAction,
                  c.marker ? mtl::MTLLoadActionDontCare : mtl::MTLLoadActionLoad);
        m_Shell.EndFrame();
        const std::vector<uint8_t> pixel = PixelAt(*target.mainTexture, 1, 0);
        if (c.marker)
            EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 255, 255})) << c.what;
        else
            EXPECT_EQ(pixel, (std::vector<uint8_t>{4, 5, 6, 7})) << c.what;
    }
}

TEST_F(GfxDeviceMetalFrameTest, ClearsBecomeLoadActionsOnlyBeforeThePassOpens)
{
    GfxDeviceMetal& device = m_Shell.Device();
    m_Shell.StartFrame();
    device.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const mtl::MTLRenderCommandEncoderRef encoder = State().renderEncoder;
    EXPECT_EQ(OpenPass().depthAttachment->loadAction, mtl::MTLLoadActionLoad) << "the back buffer loads its depth";
    device.Clear(15, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    EXPECT_EQ(State().renderEncoder, encoder) << "the pass goes on";
    EXPECT_EQ(s_QuadClears, std::vector<uint32_t>{7}) << "drawn as a quad with flags & 7";
    device.PresentFrame();
    device.Clear(2, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(s_QuadClears.size(), 2u) << "an ended pass clears with a quad too";
    m_Shell.EndFrame();
}

// The present leaves the back buffer current with its pass ended; the next frame starts on the
// same targets, yet its pass waits again, so its first clear is the load action and no quad.
TEST_F(GfxDeviceMetalFrameTest, EachFrameStartsWithThePassPending)
{
    GfxDeviceMetal& device = m_Shell.Device();
    for (int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE(frame);
        m_Shell.StartFrame();
        EXPECT_EQ(State().passState, kMetalPassPending);
        device.Clear(1, ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f), 1.0f, 0);
        ASSERT_NE(OpenPass().colorAttachments[0], nullptr);
        EXPECT_EQ(OpenPass().colorAttachments[0]->loadAction, mtl::MTLLoadActionClear);
        EXPECT_EQ(OpenPass().colorAttachments[0]->texture, m_Shell.colour.mainTexture) << "this frame's drawable";
        EXPECT_TRUE(s_QuadClears.empty());
        m_Shell.EndFrame();
    }
}

TEST_F(GfxDeviceMetalFrameTest, SetUpsOfTheSameTargetsKeepThePass)
{
    GfxDeviceMetal& device = m_Shell.Device();
    m_Shell.StartFrame();
    RenderSurfaceMetal colour = MetalTestShell::Surface(true, 4, 4, false);
    colour.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4);
    RenderTargetSetup setup = SetupOf(&colour, nullptr);
    device.SetRenderTargets(setup);
    const int changes = device.GetFrameStats().GetRenderTargetChanges();
    device.Clear(1, ColorRGBAf(), 1.0f, 0);
    const mtl::MTLRenderCommandEncoderRef encoder = State().renderEncoder;
    setup.colorLoadAction[0] = 2;
    setup.colorStoreAction[0] = 1;
    setup.flags = 1;
    device.SetRenderTargets(setup);
    EXPECT_EQ(State().renderEncoder, encoder);
    EXPECT_EQ(State().passState, kMetalPassOpen);
    EXPECT_EQ(device.GetFrameStats().GetRenderTargetChanges(), changes);
    setup.mipLevel = 1;
    device.SetRenderTargets(setup);
    EXPECT_EQ(State().passState, kMetalPassPending) << "another level is another target";
    EXPECT_EQ(State().renderEncoder, nullptr);
    EXPECT_TRUE(encoder->ended());
    EXPECT_EQ(device.GetFrameStats().GetRenderTargetChanges(), changes + 1);
    m_Shell.EndFrame();
}

TEST_F(GfxDeviceMetalFrameTest, AttachmentsFollowTheSetUp)
{
    GfxDeviceMetal& device = m_Shell.Device();
    RenderSurfaceMetal cube = MetalTestShell::Surface(true, 4, 4, false);
    mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatRGBA8Unorm, 4, 4, false);
    d.textureType = mtl::MTLTextureTypeCube;
    cube.mainTexture = m_Shell.device->newTextureWithDescriptor(d);
    cube.dim = 4;
    RenderSurfaceMetal samples = MetalTestShell::Surface(true, 4, 4, false);
    samples.samples = 4;
    samples.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4, 4);
    samples.secondTexture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4);
    RenderSurfaceMetal depthSamples = MetalTestShell::Surface(false, 4, 4, false);
    depthSamples.samples = 4;
    depthSamples.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatDepth32Float, 4, 4, 4);
    RenderSurfaceMetal unbacked = MetalTestShell::Surface(true, 4, 4, false);
    struct Case
    {
        const char* what;
        RenderSurfaceMetal* colour;
        RenderSurfaceMetal* depth;
        int face;
        uint8_t store;
        void (*check)(const mtl::MTLRenderPassDescriptor&, const RenderSurfaceMetal*);
    };
    const Case cases[] = {
        {"face 7 renders into slice 5", &cube, nullptr, 7, 0,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) { EXPECT_EQ(p.colorAttachments[0]->slice, 5); }},
        {"face -1 into slice 0", &cube, nullptr, -1, 0,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) { EXPECT_EQ(p.colorAttachments[0]->slice, 0); }},
        {"face 3 into slice 3", &cube, nullptr, 3, 0,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) { EXPECT_EQ(p.colorAttachments[0]->slice, 3); }},
        {"a multisampled colour surface resolves even when its contents are not needed", &samples, nullptr, -1, 1,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal* colour) {
             EXPECT_EQ(p.colorAttachments[0]->storeAction, mtl::MTLStoreActionMultisampleResolve);
             EXPECT_EQ(p.colorAttachments[0]->resolveTexture, colour->secondTexture);
         }},
        {"a store byte of 1 stores nothing", &cube, nullptr, 0, 1,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) {
             EXPECT_EQ(p.colorAttachments[0]->storeAction, mtl::MTLStoreActionDontCare);
         }},
        {"multisampled depth is not stored", &samples, &depthSamples, -1, 0,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) {
             ASSERT_NE(p.depthAttachment, nullptr);
             EXPECT_EQ(p.depthAttachment->storeAction, mtl::MTLStoreActionDontCare);
             EXPECT_EQ(p.stencilAttachment, nullptr) << "no stencil texture, no stencil attachment";
         }},
        {"a surface without a texture gets no attachment, and a pass without one no encoder", &unbacked, nullptr, -1, 0,
         [](const mtl::MTLRenderPassDescriptor& p, const RenderSurfaceMetal*) {
             EXPECT_EQ(p.colorAttachments[0], nullptr);
             EXPECT_EQ(GetMetalDeviceState().renderEncoder, nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Shell.StartFrame();
        RenderTargetSetup setup = SetupOf(c.colour, c.depth);
        setup.cubemapFace = c.face;
        setup.colorStoreAction[0] = c.store;
        device.SetRenderTargets(setup);
        EnsureRenderPassMetal();
        c.check(OpenPass(), c.colour);
        m_Shell.EndFrame();
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(GfxDeviceMetalFrameTest, ViewportAndScissorAreFlippedOnTheScreenAndKeptAsGiven)
{
    MetalTestShell tall(100, 100);
    GfxDeviceMetal& device = tall.Device();
    tall.StartFrame();
    device.SetViewport(RectT<int>(0, 0, 100, 50));
    EXPECT_EQ(device.GetViewport(), RectT<int>(0, 0, 100, 50));
    EXPECT_EQ(State().viewport, RectT<int>(0, 50, 100, 50)) << "kept until the pass opens";
    device.Clear(1, ColorRGBAf(), 1.0f, 0);
    const std::vector<mtl::MTLCommandRecord>& commands = State().renderEncoder->commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].selector, "setViewport:");
    EXPECT_EQ(commands[0].values, (std::vector<double>{0, 50, 100, 50, 0, 1}));
    device.SetScissorRect(RectT<int>(10, 0, 200, 30));
    EXPECT_EQ(device.GetScissorRect(), RectT<int>(10, 0, 200, 30));
    EXPECT_EQ(commands.back().selector, "setScissorRect:");
    EXPECT_EQ(commands.back().values, (std::vector<double>{10, 70, 90, 30})) << "flipped, and clipped to the target";
    EXPECT_FALSE(device.IsScissorEnabled());
    device.DisableScissor();
    EXPECT_EQ(commands.back().values, (std::vector<double>{0, 0, 100, 100}));

    // Render textures are addressed as they are.
    RenderSurfaceMetal target = MetalTestShell::Surface(true, 100, 100, false);
    target.mainTexture = tall.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 100, 100);
    device.SetRenderTargets(SetupOf(&target, nullptr));
    EXPECT_EQ(State().viewport, RectT<int>(0, 0, 100, 100)) << "a new set-up covers its target";
    device.SetViewport(RectT<int>(0, 0, 100, 50));
    EXPECT_EQ(State().viewport, RectT<int>(0, 0, 100, 50));
    tall.EndFrame();
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(GfxDeviceMetalFrameTest, PresentEndsAnOpenPassOnlyAndReturnsToTheBackBuffer)
{
    GfxDeviceMetal& device = m_Shell.Device();
    m_Shell.StartFrame();
    RenderSurfaceMetal target = MetalTestShell::Surface(true, 4, 4, false);
    target.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4);
    device.SetRenderTargets(SetupOf(&target, nullptr));
    device.PresentFrame();
    EXPECT_EQ(State().passState, kMetalPassPending) << "no pass was open";
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), &target);
    device.Clear(1, ColorRGBAf(), 1.0f, 0);
    device.PresentFrame();
    EXPECT_EQ(State().passState, kMetalPassEnded);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), &State().backBufferColor);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), &State().backBufferDepth);
    EXPECT_EQ(m_Shell.presents, 2);
    m_Shell.EndFrame();
}

TEST_F(GfxDeviceMetalFrameTest, ATargetThatAsksForMipmapsGetsThemAtThePassEnd)
{
    GfxDeviceMetal& device = m_Shell.Device();
    m_Shell.StartFrame();
    RenderSurfaceMetal target = MetalTestShell::Surface(true, 4, 4, false);
    target.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatRGBA8Unorm, 4, 4, 1, 3);
    target.flags = kSurfaceMipMaps | kSurfaceAutoGenerateMips;
    device.SetRenderTargets(SetupOf(&target, nullptr));
    device.Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetRenderTargets(SetupOf(&m_Shell.colour, nullptr));
    const mtl::MTLCommandBufferRef buffer = m_Shell.EndFrame();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->commands()[1], "blitCommandEncoder");
    for (int level = 1; level < 3; ++level)
        EXPECT_EQ(std::vector<uint8_t>(target.mainTexture->image(level, 0)->begin(), target.mainTexture->image(level, 0)->begin() + 4),
                  (std::vector<uint8_t>{0, 255, 0, 255}))
            << "level " << level;
}

TEST_F(GfxDeviceMetalFrameTest, TheLastCompletedFrameIsStoredWhenTheGPUCompletes)
{
    m_Shell.Device();
    m_Shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::Held);
    const uint32_t before = GetMetalDeviceState().lastCompletedFrame.load();
    m_Shell.StartFrame();
    const uint32_t frame = GetMetalDeviceState().frameCounter.load();
    m_Shell.EndFrame();
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), before) << "held by the GPU";
    m_Shell.StartFrame();
    m_Shell.EndFrame();
    EXPECT_EQ(m_Shell.device->gpu().releaseCompletions(1), 1);
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), frame);
    EXPECT_EQ(m_Shell.device->gpu().releaseCompletions(), 1);
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), frame + 1);
}

TEST_F(GfxDeviceMetalFrameTest, WithoutAQueueNothingIsSentAndNothingBreaks)
{
    GfxDeviceMetal& device = m_Shell.Device();
    GetShellMetalHooks().getCommandQueue = nullptr;
    m_Shell.StartFrame();
    EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);
    device.Clear(7, ColorRGBAf(), 1.0f, 0);
    device.SetViewport(RectT<int>(0, 0, 1, 1));
    EXPECT_EQ(State().renderEncoder, nullptr);
    EXPECT_EQ(m_Shell.EndFrame(), nullptr);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}
} // namespace
