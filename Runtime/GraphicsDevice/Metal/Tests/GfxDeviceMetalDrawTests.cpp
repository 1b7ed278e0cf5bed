#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
class GfxDeviceMetalDrawTest : public MetalDrawFixture
{
};

TEST_F(GfxDeviceMetalDrawTest, ADrawBindsItsConstantsPipelineStateAndVerticesAndCountsItself)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    const Matrix4x4f world = MetalTestTranslation(1, 2, 3);
    const Matrix4x4f view = MetalTestTranslation(0, 0, -5);
    const Matrix4x4f projection = Matrix4x4f::MakePerspective(60.0f, 2.0f, 0.5f, 20.0f);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(world);
    SetStates();
    Bind();
    m_Device->ResetFrameStats();
    DrawQuad();
    const GfxDeviceStats::Counters& counters = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls], 1);
    EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawPrimitives], 2);
    EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawVertices], 4);
    EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawBatches], 1);
    const mtl::MTLCommandBufferRef buffer = EndFrame();

    std::vector<std::string> selectors = EncodedSelectors(buffer);
    // The pass starts with its viewport and scissor; then the draw's own commands.
    ASSERT_GE(selectors.size(), 2u);
    selectors.erase(selectors.begin(), selectors.begin() + 2);
    const std::vector<std::string> expected = {
        kSelectorVertexBuffer,         "setFragmentBuffer:offset:atIndex:", "setRenderPipelineState:",
        "setDepthStencilState:",       "setStencilReferenceValue:",        "setCullMode:",
        "setFrontFacingWinding:",      "setDepthBias:slopeScale:clamp:",    "setTriangleFillMode:",
        kSelectorVertexBuffer,         kSelectorVertexBuffer,               kSelectorDrawIndexed,
        "endEncoding"};
    EXPECT_EQ(selectors, expected);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());

    ASSERT_EQ(log.draws.size(), 1u);
    const mtl::MTLDrawRecord& draw = log.draws[0];
    EXPECT_EQ(draw.vertices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    const float* corner = draw.Attribute(2, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(std::vector<float>(corner, corner + 4), (std::vector<float>{1, 1, 0.5f, 1}));
    const float* colour = draw.Attribute(0, 2);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 1, 1, 1})) << "the white buffer";
    // Metal's depth range: the projection's third row becomes the mean of its third and fourth.
    Matrix4x4f device = projection;
    for (int c = 0; c < 4; ++c) device.Get(2, c) = 0.5f * (projection.Get(2, c) + projection.Get(3, c));
    const Matrix4x4f mvp = device * (view * world);
    ASSERT_EQ(draw.vertexBuffers.count(0), 1u);
    const uint8_t* constants = draw.vertexBuffers.at(0).bytes();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(FloatAt(constants, size_t(4 * i)), mvp[i]) << i;
        EXPECT_EQ(FloatAt(constants, size_t(64 + 4 * i)), world[i]) << i;
    }
    ASSERT_EQ(draw.fragmentBuffers.count(0), 1u);
    EXPECT_EQ(FloatAt(draw.fragmentBuffers.at(0).bytes(), 8), 0.75f);
    EXPECT_EQ(draw.pipeline->descriptor().label, "") << "programs not named";
}

TEST_F(GfxDeviceMetalDrawTest, PipelineDescriptionsFollowTheKey)
{
    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::function<void(const mtl::MTLRenderPipelineDescriptor&)> check;
        int streams = 1;
    };
    GfxBlendState masked;
    masked.renderTargetWriteMask = 7;
    GfxBlendState additive;
    additive.srcBlend = additive.dstBlend = additive.srcBlendAlpha = additive.dstBlendAlpha = 1;
    GfxBlendState alpha;
    alpha.srcBlend = 5;
    alpha.dstBlend = 10;
    alpha.blendOp = 2;
    alpha.blendOpAlpha = 35;
    const DeviceBlendState* maskedState = m_Device->CreateBlendState(masked);
    const DeviceBlendState* additiveState = m_Device->CreateBlendState(additive);
    const DeviceBlendState* alphaState = m_Device->CreateBlendState(alpha);
    const Case cases[] = {
        {"a neutral blend state leaves blending off", [] {},
         [](const mtl::MTLRenderPipelineDescriptor& d) {
             ASSERT_NE(d.colorAttachments[0], nullptr);
             EXPECT_FALSE(d.colorAttachments[0]->blendingEnabled);
             EXPECT_EQ(d.colorAttachments[0]->pixelFormat, mtl::MTLPixelFormatBGRA8Unorm);
             EXPECT_EQ(d.colorAttachments[1], nullptr);
             EXPECT_EQ(d.depthAttachmentPixelFormat, mtl::MTLPixelFormatDepth32Float);
             EXPECT_EQ(d.stencilAttachmentPixelFormat, mtl::MTLPixelFormatStencil8);
             EXPECT_EQ(d.sampleCount, 1);
         }},
        {"a write mask alone enables blending", [&] { m_Device->SetBlendState(maskedState); },
         [](const mtl::MTLRenderPipelineDescriptor& d) {
             EXPECT_TRUE(d.colorAttachments[0]->blendingEnabled);
             EXPECT_EQ(d.colorAttachments[0]->writeMask, 7u);
             EXPECT_EQ(d.colorAttachments[0]->sourceRGBBlendFactor, mtl::MTLBlendFactorOne);
             EXPECT_EQ(d.colorAttachments[0]->destinationRGBBlendFactor, mtl::MTLBlendFactorZero);
         }},
        {"One One", [&] { m_Device->SetBlendState(additiveState); },
         [](const mtl::MTLRenderPipelineDescriptor& d) {
             EXPECT_TRUE(d.colorAttachments[0]->blendingEnabled);
             EXPECT_EQ(d.colorAttachments[0]->destinationRGBBlendFactor, mtl::MTLBlendFactorOne);
             EXPECT_EQ(d.colorAttachments[0]->destinationAlphaBlendFactor, mtl::MTLBlendFactorOne);
             EXPECT_EQ(d.colorAttachments[0]->writeMask, 15u);
         }},
        {"factors and operations by their tables", [&] { m_Device->SetBlendState(alphaState); },
         [](const mtl::MTLRenderPipelineDescriptor& d) {
             EXPECT_EQ(d.colorAttachments[0]->sourceRGBBlendFactor, mtl::MTLBlendFactorSourceAlpha);
             EXPECT_EQ(d.colorAttachments[0]->destinationRGBBlendFactor, mtl::MTLBlendFactorOneMinusSourceAlpha);
             EXPECT_EQ(d.colorAttachments[0]->sourceAlphaBlendFactor, mtl::MTLBlendFactorOne);
             EXPECT_EQ(d.colorAttachments[0]->rgbBlendOperation, mtl::MTLBlendOperationReverseSubtract);
             EXPECT_EQ(d.colorAttachments[0]->alphaBlendOperation, mtl::MTLBlendOperationAdd);
         }},
        {"an input the mesh lacks reads the white buffer; a stream nothing reads gets no layout", [] {},
         [](const mtl::MTLRenderPipelineDescriptor& d) {
             const mtl::MTLVertexDescriptor& v = *d.vertexDescriptor;
             ASSERT_NE(v.attributes[0], nullptr);
             EXPECT_EQ(v.attributes[0]->format, mtl::MTLVertexFormatFloat3);
             EXPECT_EQ(v.attributes[0]->bufferIndex, 1u);
             ASSERT_NE(v.attributes[2], nullptr);
             EXPECT_EQ(v.attributes[2]->format, mtl::MTLVertexFormatFloat4);
             EXPECT_EQ(v.attributes[2]->bufferIndex, 5u);
             EXPECT_EQ(v.attributes[1], nullptr);
             ASSERT_NE(v.layouts[1], nullptr);
             EXPECT_EQ(v.layouts[1]->stride, 12u);
             EXPECT_EQ(v.layouts[1]->stepFunction, mtl::MTLVertexStepFunctionPerVertex);
             EXPECT_EQ(v.layouts[2], nullptr) << "stream 1 has a stride but no attribute";
             ASSERT_NE(v.layouts[5], nullptr);
             EXPECT_EQ(v.layouts[5]->stride, 16u);
             EXPECT_EQ(v.layouts[5]->stepFunction, mtl::MTLVertexStepFunctionConstant);
             EXPECT_EQ(v.layouts[5]->stepRate, 0u);
             EXPECT_EQ(v.layouts[0], nullptr) << "buffer index 0 holds the constants";
         },
         2},
    };
    for (const Case& c : cases)
    {
        MetalDrawLog log;
        m_Shell.StartFrame();
        SetStates();
        c.before();
        Bind();
        DrawQuad({0}, nullptr, c.streams);
        EndFrame();
        ASSERT_EQ(log.draws.size(), 1u) << c.what;
        c.check(log.draws[0].pipeline->descriptor());
        EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << c.what;
    }
}

TEST_F(GfxDeviceMetalDrawTest, EveryColourSurfaceOfTheSetUpGetsAnAttachment)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    RenderSurfaceMetal colours[3] = {MetalTestShell::Surface(true, 8, 4, false), MetalTestShell::Surface(true, 8, 4, false),
                                     MetalTestShell::Surface(true, 8, 4, false)};
    const uint32_t formats[3] = {mtl::MTLPixelFormatBGRA8Unorm, mtl::MTLPixelFormatRGBA16Float, mtl::MTLPixelFormatR8Unorm};
    for (int i = 0; i < 3; ++i) colours[i].mainTexture = m_Shell.NewTexture(formats[i], 8, 4);
    RenderTargetSetup setup;
    for (int i = 0; i < 3; ++i) setup.color[i] = &colours[i];
    setup.colorCount = 3;
    m_Device->SetRenderTargets(setup);
    SetStates();
    Bind();
    DrawQuad();
    m_Device->SetRenderTargets(RenderTargetSetup());
    EndFrame();
    ASSERT_EQ(log.draws.size(), 1u);
    const mtl::MTLRenderPipelineDescriptor& d = log.draws[0].pipeline->descriptor();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(d.colorAttachments[i], nullptr) << i;
        EXPECT_EQ(d.colorAttachments[i]->pixelFormat, formats[i]) << i;
    }
    EXPECT_EQ(d.colorAttachments[3], nullptr);
    EXPECT_EQ(d.depthAttachmentPixelFormat, 0u) << "no depth surface";
}

TEST_F(GfxDeviceMetalDrawTest, AFailedPipelineIsLoggedOnceAndItsDrawsAreSkipped)
{
    LogCapture errors;
    m_Shell.StartFrame();
    SetStates();
    Bind();
    DrawQuad();
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    // A one-component half position has no Metal vertex format: the function's attribute 0 is Invalid.
    VertexChannelLayout halfLayout = {};
    halfLayout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat16, 1};
    VertexDeclaration* half = m_Device->GetVertexDeclaration(halfLayout);
    for (int draw = 0; draw < 3; ++draw) DrawQuad({0}, half);
    EXPECT_EQ(errors.CountContaining("Metal: Error creating pipeline state: Failed to create render pipeline state\n"
                                     "vertex attribute 0 of the vertex function 'xlatMtlMain' is missing from the vertex "
                                     "descriptor or has an invalid format"),
              1);
    EXPECT_EQ(m_Device->GetPipelineCount(), 2u) << "the failure is cached";
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    EXPECT_EQ(EncodedCommands(buffer, kSelectorDrawIndexed).size(), 1u);
    EXPECT_EQ(EncodedCommands(buffer, "setRenderPipelineState:").size(), 1u) << "the previous pipeline stays set";
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(GfxDeviceMetalDrawTest, DestroyingAProgramDropsThePipelinesMadeWithIt)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    SetStates();
    Bind();
    DrawQuad();
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    m_Device->DestroyGpuProgram(m_Fragment.program);
    m_Fragment.program = nullptr;
    EXPECT_EQ(m_Device->GetPipelineCount(), 0u) << "nothing keyed on the old address is left to find";
    MetalTestProgram other;
    MetalProgramLayout layout;
    layout.constantSize = 16;
    layout.values = {{"_Color", 0, 0, 4}};
    other.Make(*m_Device, 24, kColorFragmentText, layout);
    Bind(nullptr, other.program, nullptr, other.Parameters());
    DrawQuad();
    EndFrame();
    ASSERT_EQ(log.draws.size(), 2u);
    EXPECT_EQ(log.draws[1].pipeline->descriptor().fragmentFunction->name(), "xlatMtlMain");
    EXPECT_NE(log.draws[1].pipeline, log.draws[0].pipeline);
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    m_Device->DestroyGpuProgram(other.program);
}

TEST_F(GfxDeviceMetalDrawTest, VertexBuffersAreBoundAgainOnlyForAnotherBaseVertex)
{
    MetalDrawLog log;
    m_Shell.StartFrame();
    SetStates();
    Bind();
    DrawQuad({0, 0, 0, 4});
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    std::vector<std::pair<double, double>> bound;
    for (const mtl::MTLCommandRecord& c : EncodedCommands(buffer, kSelectorVertexBuffer))
        if (c.values[1] == 1) bound.emplace_back(c.values[0], c.values[1]);
    EXPECT_EQ(bound, (std::vector<std::pair<double, double>>{{0, 1}, {48, 1}})) << "base vertex 4 at 4 x 12 bytes";
    ASSERT_EQ(log.draws.size(), 4u);
    EXPECT_EQ(log.draws[3].Attribute(1, 0)[0], 11.0f) << "the second quad's corner";
}

TEST_F(GfxDeviceMetalDrawTest, PrimitivesAreCountedByTopology)
{
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t vertices;
        int primitives;
        mtl::MTLPrimitiveType sent;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 7, 2, mtl::MTLPrimitiveTypeTriangle},
        {kPrimitiveTriangleStrip, 5, 3, mtl::MTLPrimitiveTypeTriangleStrip},
        {kPrimitiveQuads, 8, 4, mtl::MTLPrimitiveTypeTriangle},
        {kPrimitiveLines, 5, 2, mtl::MTLPrimitiveTypeLine},
        {kPrimitiveLineStrip, 5, 4, mtl::MTLPrimitiveTypeLineStrip},
        {kPrimitivePoints, 3, 3, mtl::MTLPrimitiveTypePoint},
        {kPrimitiveTriangleStrip, 1, 0, mtl::MTLPrimitiveTypeTriangleStrip},
    };
    for (const Case& c : cases)
    {
        m_Shell.StartFrame();
        SetStates();
        Bind();
        m_Device->ResetFrameStats();
        DrawBuffersRange range;
        range.topology = c.topology;
        range.firstVertex = 0;
        range.vertexCount = c.vertices;
        const VertexStreamSource stream = {m_Positions, 12};
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, 1);
        EXPECT_EQ(m_Device->GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawPrimitives], c.primitives)
            << c.topology;
        const std::vector<mtl::MTLCommandRecord> draws =
            EncodedCommands(MetalCurrentCommandBuffer(), "drawPrimitives:vertexStart:vertexCount:");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].values, (std::vector<double>{double(c.sent), 0, double(c.vertices)}));
        EndFrame();
    }
}

TEST_F(GfxDeviceMetalDrawTest, InvalidateStateSendsEverythingAgain)
{
    m_Shell.StartFrame();
    SetStates();
    Bind();
    DrawQuad();
    const size_t first = EncodedSelectors(MetalCurrentCommandBuffer()).size();
    DrawQuad();
    const std::vector<std::string> same = EncodedSelectors(MetalCurrentCommandBuffer());
    // An identical draw: its constants and the white buffer, then the draw.
    EXPECT_EQ(std::vector<std::string>(same.begin() + long(first), same.end()),
              (std::vector<std::string>{kSelectorVertexBuffer, "setFragmentBuffer:offset:atIndex:", kSelectorVertexBuffer,
                                        kSelectorDrawIndexed}));
    m_Device->InvalidateState();
    m_Device->SetStencilState(nullptr, 0);
    DrawQuad();
    const std::vector<std::string> all = EncodedSelectors(MetalCurrentCommandBuffer());
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(same.size()), all.end()),
              (std::vector<std::string>{kSelectorVertexBuffer, "setFragmentBuffer:offset:atIndex:",
                                        "setRenderPipelineState:", "setDepthStencilState:", "setStencilReferenceValue:",
                                        "setCullMode:", "setFrontFacingWinding:", "setDepthBias:slopeScale:clamp:",
                                        "setTriangleFillMode:", kSelectorVertexBuffer, kSelectorVertexBuffer,
                                        kSelectorDrawIndexed}));
    EndFrame();
}

TEST_F(GfxDeviceMetalDrawTest, OnlyTheBuiltInMatricesAProgramUsesAreWritten)
{
    MetalTestProgram mvpOnly;
    MetalProgramLayout layout;
    layout.inputs = {{kShaderChannelVertex, 0}, {kShaderChannelColor, 2}};
    layout.constantSize = 256;
    layout.values = {{"_Scale", 0, 0, 4}};
    layout.builtins = {{"glstate_matrix_mvp", 64}};
    ASSERT_TRUE(mvpOnly.Make(*m_Device, 23, kLitVertexText, layout)->IsSupported());
    MetalDrawLog log;
    m_Shell.StartFrame();
    ConstBufferRingMetal& ring = m_Device->GetConstBufferRing();
    const mtl::MTLBufferRef& constants = ring.GetBuffer(ring.GetCurrentIndex());
    std::memset(constants->contents(), 0xCD, constants->length());
    SetStates();
    Bind(mvpOnly.program, nullptr, mvpOnly.Parameters());
    DrawQuad();
    EndFrame();
    ASSERT_EQ(log.draws.size(), 1u);
    const uint8_t* area = log.draws[0].vertexBuffers.at(0).bytes();
    size_t written = 0;
    for (size_t i = 0; i < 256; ++i) written += area[i] != 0xCD ? 1 : 0;
    EXPECT_EQ(written, 64u);
    for (size_t i = 64; i < 128; ++i) EXPECT_NE(area[i], 0xCD) << i;
    m_Device->DestroyGpuProgram(mvpOnly.program);
}

TEST_F(GfxDeviceMetalDrawTest, ALayoutNoBufferHoldsSkipsTheDrawsOfItsPrograms)
{
    MetalTestProgram large;
    MetalProgramLayout layout;
    layout.inputs = {{kShaderChannelVertex, 0}};
    layout.constantSize = 300000;
    layout.builtins = {{"glstate_matrix_mvp", 0}};
    large.Make(*m_Device, 23, kLitVertexText, layout);
    MetalTestProgram largeFragment;
    MetalProgramLayout fragment;
    fragment.constantSize = 300000;
    largeFragment.Make(*m_Device, 24, kColorFragmentText, fragment);
    LogCapture errors;
    m_Shell.StartFrame();
    SetStates();
    for (int pass = 0; pass < 2; ++pass)
    {
        Bind(large.program, largeFragment.program, large.Parameters(), largeFragment.Parameters());
        DrawQuad();
    }
    EXPECT_EQ(errors.CountContaining("need more than the 524288 bytes of a constant buffer; their draws are skipped"), 1);
    Bind();
    DrawQuad();
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    EXPECT_EQ(EncodedCommands(buffer, kSelectorDrawIndexed).size(), 1u) << "only the fitting set draws";
    m_Device->DestroyGpuProgram(large.program);
    m_Device->DestroyGpuProgram(largeFragment.program);
}

TEST_F(GfxDeviceMetalDrawTest, AViewMatrixResetsTheWorldAndTheProjectionIsConvertedForMetal)
{
    m_Device->SetWorldMatrix(MetalTestTranslation(4, 5, 6));
    m_Device->SetViewMatrix(MetalTestTranslation(0, 0, -2));
    const Matrix4x4f identity;
    EXPECT_EQ(std::vector<float>(m_Device->GetWorldMatrix().m_Data, m_Device->GetWorldMatrix().m_Data + 16),
              std::vector<float>(identity.m_Data, identity.m_Data + 16));
    const Matrix4x4f projection = Matrix4x4f::MakeOrtho(-2, 2, -1, 1, 0.1f, 10.0f);
    for (bool inverted : {false, true})
    {
        m_Device->SetInvertProjectionMatrix(inverted);
        m_Device->SetProjectionMatrix(projection);
        Matrix4x4f expected = projection;
        for (int c = 0; c < 4; ++c)
        {
            if (inverted) expected.Get(1, c) = -projection.Get(1, c);
            expected.Get(2, c) = 0.5f * (projection.Get(2, c) + projection.Get(3, c));
        }
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ(m_Device->GetDeviceProjectionMatrix()[i], expected[i]) << inverted << " " << i;
            EXPECT_EQ(m_Device->GetProjectionMatrix()[i], projection[i]) << "the caller's, as given";
        }
    }
    m_Device->SetInvertProjectionMatrix(false);
}
} // namespace
