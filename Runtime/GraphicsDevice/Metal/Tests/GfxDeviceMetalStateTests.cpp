#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"

namespace
{
class GfxDeviceMetalStateTest : public MetalDrawFixture
{
protected:
    void TearDown() override
    {
        GetShellMetalHooks().isSystemVersion81OrNewer = nullptr;
        m_Device->SetInvertProjectionMatrix(false);
        MetalDrawFixture::TearDown();
    }
    // One frame drawing the quad after `setUp`; the draws observed and the frame's buffer.
    mtl::MTLCommandBufferRef Frame(const std::function<void()>& setUp, MetalDrawLog& log, int draws = 1)
    {
        m_Shell.StartFrame();
        SetStates();
        setUp();
        Bind();
        for (int i = 0; i < draws; ++i) DrawQuad();
        const mtl::MTLCommandBufferRef buffer = EndFrame();
        EXPECT_EQ(log.draws.size(), size_t(draws));
        return buffer;
    }
};

TEST_F(GfxDeviceMetalStateTest, StateObjectsAreOnePerDescription)
{
    GfxBlendState blend;
    blend.srcBlend = 5;
    GfxBlendState other = blend;
    EXPECT_EQ(m_Device->CreateBlendState(blend), m_Device->CreateBlendState(other));
    other.alphaToMask = true;
    EXPECT_NE(m_Device->CreateBlendState(blend), m_Device->CreateBlendState(other))
        << "a field this device does not read still makes another description";
    GfxStencilState stencil;
    EXPECT_EQ(m_Device->CreateStencilState(stencil), m_Device->CreateStencilState(stencil));
    stencil.stencilEnable = true;
    EXPECT_NE(m_Device->CreateStencilState(GfxStencilState()), m_Device->CreateStencilState(stencil));
    GfxDepthState depth;
    depth.depthFunc = 8;
    EXPECT_EQ(m_Device->CreateDepthState(depth)->sourceState, depth);
    GfxRasterState raster;
    raster.depthBias = 3;
    EXPECT_EQ(m_Device->CreateRasterState(raster), m_Device->CreateRasterState(raster));
}

TEST_F(GfxDeviceMetalStateTest, DepthStatesFollowTheDescriptionAndTheTarget)
{
    struct Case
    {
        const char* what;
        bool hasDepthState;
        GfxDepthState depth;
        bool targetHasDepth;
        mtl::MTLCompareFunction compare;
        bool writes;
    };
    GfxDepthState always0;
    always0.depthFunc = 0;
    GfxDepthState always8;
    always8.depthFunc = 8;
    GfxDepthState lessEqual;
    lessEqual.depthFunc = 4;
    GfxDepthState greaterNoWrite;
    greaterNoWrite.depthFunc = 5;
    greaterNoWrite.depthWrite = false;
    GfxDepthState notEqual;
    notEqual.depthFunc = 6;
    const Case cases[] = {
        {"compare 0", true, always0, true, mtl::MTLCompareFunctionAlways, true},
        {"compare 8", true, always8, true, mtl::MTLCompareFunctionAlways, true},
        {"compare 4", true, lessEqual, true, mtl::MTLCompareFunctionLessEqual, true},
        {"compare 5 without writes", true, greaterNoWrite, true, mtl::MTLCompareFunctionGreater, false},
        {"before any depth state", false, {}, true, mtl::MTLCompareFunctionAlways, false},
        {"a target without depth", true, notEqual, false, mtl::MTLCompareFunctionNotEqual, false},
    };
    for (const Case& c : cases)
    {
        MetalDrawLog log;
        RenderSurfaceMetal colour = MetalTestShell::Surface(true, 8, 4, false);
        colour.mainTexture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 8, 4);
        const mtl::MTLCommandBufferRef buffer = Frame(
            [&] {
                if (!c.targetHasDepth)
                {
                    RenderTargetSetup setup;
                    setup.color[0] = &colour;
                    setup.colorCount = 1;
                    m_Device->SetRenderTargets(setup);
                }
                m_Device->SetDepthState(c.hasDepthState ? m_Device->CreateDepthState(c.depth) : nullptr);
                m_Device->SetStencilState(nullptr, 5);
            },
            log);
        ASSERT_EQ(log.draws.size(), 1u) << c.what;
        const std::vector<mtl::MTLCommandRecord> references = EncodedCommands(buffer, "setStencilReferenceValue:");
        ASSERT_EQ(references.size(), 1u) << c.what << ": always sent";
        EXPECT_EQ(references[0].values[0], 5.0) << c.what;
        if (!c.targetHasDepth)
        {
            EXPECT_EQ(EncodedCommands(buffer, "setDepthStencilState:").size(), 0u) << c.what;
            EXPECT_EQ(log.draws[0].depthStencil, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(log.draws[0].depthStencil, nullptr) << c.what;
        const mtl::MTLDepthStencilDescriptor& d = log.draws[0].depthStencil->descriptor();
        EXPECT_EQ(d.depthCompareFunction, c.compare) << c.what;
        EXPECT_EQ(d.depthWriteEnabled, c.writes) << c.what;
        EXPECT_EQ(d.frontFaceStencil, nullptr) << c.what;
    }
}

TEST_F(GfxDeviceMetalStateTest, DepthStencilStatesAreMadeOncePerKeyAndNumbered)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    SetStates();
    Bind();
    DrawQuad();
    DrawQuad();
    GfxDepthState other;
    other.depthFunc = 2;
    m_Device->SetDepthState(m_Device->CreateDepthState(other));
    DrawQuad();
    m_Device->SetDepthState(m_Depth);
    DrawQuad();
    EndFrame();
    ASSERT_EQ(log.draws.size(), 4u);
    EXPECT_EQ(log.draws[0].depthStencil->label(), "DepthState_#0");
    EXPECT_EQ(log.draws[2].depthStencil->label(), "DepthState_#1");
    EXPECT_EQ(log.draws[3].depthStencil, log.draws[0].depthStencil);
    EXPECT_EQ(m_Device->GetDepthStencilStateCount(), 2u);
    EXPECT_EQ(m_Shell.device->depthStencilStatesMade(), 2u);
}

TEST_F(GfxDeviceMetalStateTest, StencilFacesAreExchangedUnderAnInvertedProjectionOnlyBefore81)
{
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.readMask = 0x0F;
    stencil.writeMask = 0xF0;
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilFailOpFront = 5;
    stencil.stencilZFailOpFront = 8;
    stencil.stencilFuncBack = 7;
    stencil.stencilPassOpBack = 6;
    struct Case
    {
        bool at81;
        bool inverted;
        bool exchanged;
    };
    const Case cases[] = {{true, false, false}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // A system's version does not change while it runs: a state made once serves it for good, so
        // each case has a description of its own.
        stencil.writeMask = uint8_t(0xF0 + i);
        const DeviceStencilState* state = m_Device->CreateStencilState(stencil);
        static bool s_At81;
        s_At81 = c.at81;
        GetShellMetalHooks().isSystemVersion81OrNewer = [] { return s_At81; };
        MetalDrawLog log;
        Frame(
            [&] {
                m_Device->SetInvertProjectionMatrix(c.inverted);
                m_Device->SetStencilState(state, 3);
            },
            log);
        ASSERT_EQ(log.draws.size(), 1u);
        const mtl::MTLDepthStencilDescriptor& d = log.draws[0].depthStencil->descriptor();
        const mtl::MTLStencilDescriptor* front = (c.exchanged ? d.backFaceStencil : d.frontFaceStencil).get();
        const mtl::MTLStencilDescriptor* back = (c.exchanged ? d.frontFaceStencil : d.backFaceStencil).get();
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(front->stencilCompareFunction, mtl::MTLCompareFunctionEqual) << c.at81 << c.inverted;
        EXPECT_EQ(front->depthStencilPassOperation, mtl::MTLStencilOperationReplace);
        EXPECT_EQ(front->stencilFailureOperation, mtl::MTLStencilOperationInvert);
        EXPECT_EQ(front->depthFailureOperation, mtl::MTLStencilOperationKeep) << "operation 8 keeps";
        EXPECT_EQ(front->readMask, 0x0Fu);
        EXPECT_EQ(front->writeMask, 0xF0u + i);
        EXPECT_EQ(back->stencilCompareFunction, mtl::MTLCompareFunctionGreaterEqual);
        EXPECT_EQ(back->depthStencilPassOperation, mtl::MTLStencilOperationIncrementWrap);
        m_Device->SetInvertProjectionMatrix(false);
    }
    // A face whose compare function is 0 gets no description.
    stencil.stencilFuncBack = 0;
    const DeviceStencilState* frontOnly = m_Device->CreateStencilState(stencil);
    MetalDrawLog log;
    Frame([&] { m_Device->SetStencilState(frontOnly, 3); }, log);
    EXPECT_NE(log.draws[0].depthStencil->descriptor().frontFaceStencil, nullptr);
    EXPECT_EQ(log.draws[0].depthStencil->descriptor().backFaceStencil, nullptr);
}

TEST_F(GfxDeviceMetalStateTest, ANewStencilReferenceAloneIsSentWithTheNextDraw)
{
    const DeviceStencilState* state = m_Device->CreateStencilState(GfxStencilState());
    MetalDrawLog log;
    m_Shell.StartFrame();
    SetStates();
    Bind();
    m_Device->SetStencilState(state, 1);
    DrawQuad();
    m_Device->SetStencilState(state, 1);
    DrawQuad();
    m_Device->SetStencilState(state, 9);
    EXPECT_TRUE(m_Device->IsDepthStencilDirty());
    DrawQuad();
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    std::vector<double> sent;
    for (const mtl::MTLCommandRecord& c : EncodedCommands(buffer, "setStencilReferenceValue:")) sent.push_back(c.values[0]);
    EXPECT_EQ(sent, (std::vector<double>{1, 9}));
    ASSERT_EQ(log.draws.size(), 3u);
    EXPECT_EQ(log.draws[2].stencilReference, 9u);
}

TEST_F(GfxDeviceMetalStateTest, RasterStateBecomesCullingWindingBiasAndFill)
{
    struct Case
    {
        const char* what;
        int cull;
        CullMode forced;
        bool cullingInverted, flipsWinding, invertProjection, wireframe;
        mtl::MTLCullMode sentCull;
        mtl::MTLWinding winding;
    };
    // Counter-clockwise exactly when culling and (culling inverted == winding flipped) == projection inverted.
    const Case cases[] = {
        {"back faces", 2, kCullUnknown, false, false, false, false, mtl::MTLCullModeBack, mtl::MTLWindingClockwise},
        {"an inverted projection", 2, kCullUnknown, false, false, true, false, mtl::MTLCullModeBack,
         mtl::MTLWindingCounterClockwise},
        {"culling inverted", 1, kCullUnknown, true, false, false, false, mtl::MTLCullModeFront,
         mtl::MTLWindingCounterClockwise},
        {"inverted twice", 2, kCullUnknown, true, true, false, false, mtl::MTLCullModeBack, mtl::MTLWindingClockwise},
        {"a flipped winding under an inverted projection", 2, kCullUnknown, false, true, true, true, mtl::MTLCullModeBack,
         mtl::MTLWindingClockwise},
        {"no culling, under an inverted projection", 0, kCullUnknown, false, false, true, false, mtl::MTLCullModeNone,
         mtl::MTLWindingClockwise},
        {"a forced mode", 2, kCullFront, true, false, false, false, mtl::MTLCullModeFront, mtl::MTLWindingCounterClockwise},
        {"forced off", 2, kCullOff, true, false, false, true, mtl::MTLCullModeNone, mtl::MTLWindingClockwise},
    };
    for (const Case& c : cases)
    {
        GfxRasterState raster;
        raster.cullMode = c.cull;
        raster.depthBias = 2;
        raster.slopeScaledDepthBias = 1.5f;
        MetalDrawLog log;
        Frame(
            [&] {
                m_Device->SetRasterState(m_Device->CreateRasterState(raster));
                m_Device->SetForceCullMode(c.forced);
                m_Device->SetCullingInverted(c.cullingInverted);
                m_Device->SetTransformFlipsWinding(c.flipsWinding);
                m_Device->SetInvertProjectionMatrix(c.invertProjection);
                m_Device->SetWireframe(c.wireframe);
                m_Device->SetGlobalDepthBias(0.25f, -0.5f);
            },
            log);
        ASSERT_EQ(log.draws.size(), 1u) << c.what;
        const mtl::MTLDrawRecord& d = log.draws[0];
        EXPECT_EQ(d.cullMode, c.sentCull) << c.what;
        EXPECT_EQ(d.winding, c.winding) << c.what;
        EXPECT_EQ(d.depthBias, 2.25f) << c.what;
        EXPECT_EQ(d.slopeScale, 1.0f) << c.what;
        EXPECT_EQ(d.depthBiasClamp, 0.0f) << c.what;
        EXPECT_EQ(d.fillMode, c.wireframe ? mtl::MTLTriangleFillModeLines : mtl::MTLTriangleFillModeFill) << c.what;
        m_Device->SetForceCullMode(kCullUnknown);
        m_Device->SetCullingInverted(false);
        m_Device->SetTransformFlipsWinding(false);
        m_Device->SetInvertProjectionMatrix(false);
        m_Device->SetWireframe(false);
        m_Device->SetGlobalDepthBias(0.0f, 0.0f);
    }
}

TEST_F(GfxDeviceMetalStateTest, WithoutARasterStateTheEncoderKeepsItsDefaults)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    m_Device->SetBlendState(m_Blend);
    m_Device->SetDepthState(m_Depth);
    Bind();
    DrawQuad();
    EXPECT_TRUE(m_Device->IsRasterDirty()) << "still to be applied";
    m_Device->SetRasterState(m_Raster);
    DrawQuad();
    EXPECT_FALSE(m_Device->IsRasterDirty());
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    EXPECT_EQ(EncodedCommands(buffer, "setCullMode:").size(), 1u);
    ASSERT_EQ(log.draws.size(), 2u);
    EXPECT_EQ(log.draws[0].cullMode, mtl::MTLCullModeNone);
    EXPECT_EQ(log.draws[1].cullMode, mtl::MTLCullModeBack);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}
} // namespace
