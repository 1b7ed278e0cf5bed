#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Kits/Metal/Metal.h"

namespace
{
// Position (float3, buffer 1, stride 16) and a colour from a constant buffer (index 5, one element);
// constants at buffer index 0 of both stages.
const char kDrawSource[] = "struct In { float3 p [[attribute(0)]]; float4 c [[attribute(3)]]; };\n"
                       "vertex float4 vmain(In i [[stage_in]], constant float4x4& m [[buffer(0)]]) { return m * float4(i.p, 1); }\n"
                       "fragment half4 fmain(constant float4& c [[buffer(0)]]) { return half4(c); }\n"
                       "fragment half4 ftextured(texture2d<half> t [[texture(0)]], sampler s [[sampler(0)]]) { return 0; }\n";

class MetalDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mtl::ClearMetalMisuseReports();
        m_Library = m_Device->newLibraryWithSource(kDrawSource, nullptr, nullptr);
        ASSERT_NE(m_Library, nullptr);
        m_Target = m_Device->newTextureWithDescriptor(
            mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatBGRA8Unorm, 4, 2, false));
        // Vertices k at (k, 10 k, 100 k), with 4 bytes of padding each.
        std::vector<float> vertices;
        for (int k = 0; k < 4; ++k) vertices.insert(vertices.end(), {float(k), 10.0f * k, 100.0f * k, -1.0f});
        m_Vertices = m_Device->newBufferWithBytes(vertices.data(), vertices.size() * 4, 0);
        const float white[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        m_Constant = m_Device->newBufferWithBytes(white, sizeof white, 0);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_Indices = m_Device->newBufferWithBytes(indices, sizeof indices, 0);
        m_Constants = m_Device->newBufferWithLength(512, 0);
        m_Pipeline = Pipeline("fmain");
        ASSERT_NE(m_Pipeline, nullptr);
    }
    void TearDown() override { mtl::ResetMetalKit(); }

    mtl::MTLRenderPipelineStateRef Pipeline(const char* fragment) const
    {
        mtl::MTLRenderPipelineDescriptor d;
        d.vertexFunction = m_Library->newFunctionWithName("vmain");
        d.fragmentFunction = m_Library->newFunctionWithName(fragment);
        d.vertexDescriptor = std::make_shared<mtl::MTLVertexDescriptor>();
        auto attribute = [&](int index, mtl::MTLVertexFormat format, uint32_t buffer) {
            d.vertexDescriptor->attributes[index] = std::make_shared<mtl::MTLVertexAttributeDescriptor>();
            d.vertexDescriptor->attributes[index]->format = format;
            d.vertexDescriptor->attributes[index]->bufferIndex = buffer;
        };
        attribute(0, mtl::MTLVertexFormatFloat3, 1);
        attribute(3, mtl::MTLVertexFormatFloat4, 5);
        d.vertexDescriptor->layouts[1] = std::make_shared<mtl::MTLVertexBufferLayoutDescriptor>();
        d.vertexDescriptor->layouts[1]->stride = 16;
        d.vertexDescriptor->layouts[5] = std::make_shared<mtl::MTLVertexBufferLayoutDescriptor>();
        d.vertexDescriptor->layouts[5]->stride = 16;
        d.vertexDescriptor->layouts[5]->stepFunction = mtl::MTLVertexStepFunctionConstant;
        d.vertexDescriptor->layouts[5]->stepRate = 0;
        d.colorAttachments[0] = std::make_shared<mtl::MTLRenderPipelineColorAttachmentDescriptor>();
        d.colorAttachments[0]->pixelFormat = mtl::MTLPixelFormatBGRA8Unorm;
        return m_Device->newRenderPipelineStateWithDescriptor(d, nullptr);
    }

    // One pass that clears the target to (0, 0.5, 1, 1) and stores it, the encoder given to `encode`.
    void RunPass(const std::function<void(mtl::MTLRenderCommandEncoder&)>& encode)
    {
        auto pass = std::make_shared<mtl::MTLRenderPassDescriptor>();
        pass->colorAttachments[0] = std::make_shared<mtl::MTLRenderPassColorAttachmentDescriptor>();
        pass->colorAttachments[0]->texture = m_Target;
        pass->colorAttachments[0]->loadAction = mtl::MTLLoadActionClear;
        pass->colorAttachments[0]->storeAction = mtl::MTLStoreActionStore;
        pass->colorAttachments[0]->clearColor = mtl::MTLClearColor{0.0, 0.5, 1.0, 1.0};
        const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
        const mtl::MTLRenderCommandEncoderRef encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        encode(*encoder);
        encoder->endEncoding();
        buffer->commit();
    }

    // Everything the pipeline reads bound.
    void BindAll(mtl::MTLRenderCommandEncoder& encoder) const
    {
        encoder.setRenderPipelineState(m_Pipeline);
        encoder.setVertexBuffer(m_Constants, 256, 0);
        encoder.setFragmentBuffer(m_Constants, 0, 0);
        encoder.setVertexBuffer(m_Vertices, 0, 1);
        encoder.setVertexBuffer(m_Constant, 0, 5);
    }

    mtl::MTLDeviceRef m_Device = mtl::MTLCreateSystemDefaultDevice();
    mtl::MTLCommandQueueRef m_Queue = m_Device->newCommandQueue();
    mtl::MTLLibraryRef m_Library;
    mtl::MTLTextureRef m_Target;
    mtl::MTLBufferRef m_Vertices, m_Constant, m_Indices, m_Constants;
    mtl::MTLRenderPipelineStateRef m_Pipeline;
};

TEST_F(MetalDrawTest, TheObserverSeesEachDrawResolvedAndNoPixelChanges)
{
    std::vector<mtl::MTLDrawRecord> draws;
    mtl::SetMTLDrawObserver([&](const mtl::MTLDrawRecord& draw) { draws.push_back(draw); });
    mtl::MTLDepthStencilDescriptor depth;
    depth.label = "DepthState_#0";
    const mtl::MTLDepthStencilStateRef depthState = m_Device->newDepthStencilStateWithDescriptor(depth);
    const float matrix[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(m_Constants->contents() + 256, matrix, sizeof matrix);
    RunPass([&](mtl::MTLRenderCommandEncoder& encoder) {
        BindAll(encoder);
        encoder.setDepthStencilState(depthState);
        encoder.setStencilReferenceValue(7);
        encoder.setCullMode(mtl::MTLCullModeBack);
        encoder.setFrontFacingWinding(mtl::MTLWindingCounterClockwise);
        encoder.setDepthBias(1.5f, 2.0f, 0.0f);
        encoder.setTriangleFillMode(mtl::MTLTriangleFillModeLines);
        encoder.setViewport(mtl::MTLViewport{1, 0, 2, 2, 0, 1});
        encoder.drawIndexedPrimitives(mtl::MTLPrimitiveTypeTriangle, 3, mtl::MTLIndexTypeUInt16, m_Indices, 6);
        encoder.setVertexBuffer(m_Vertices, 16, 1);
        encoder.drawPrimitives(mtl::MTLPrimitiveTypeLineStrip, 1, 2);
    });
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
    ASSERT_EQ(draws.size(), 2u);

    const mtl::MTLDrawRecord& indexed = draws[0];
    EXPECT_EQ(indexed.pipeline, m_Pipeline);
    EXPECT_EQ(indexed.depthStencil, depthState);
    EXPECT_EQ(indexed.stencilReference, 7u);
    EXPECT_EQ(indexed.cullMode, mtl::MTLCullModeBack);
    EXPECT_EQ(indexed.winding, mtl::MTLWindingCounterClockwise);
    EXPECT_EQ(indexed.depthBias, 1.5f);
    EXPECT_EQ(indexed.slopeScale, 2.0f);
    EXPECT_EQ(indexed.fillMode, mtl::MTLTriangleFillModeLines);
    EXPECT_EQ(indexed.viewport.originX, 1.0);
    EXPECT_EQ(indexed.scissor.width, 4u) << "the whole target until set";
    EXPECT_TRUE(indexed.indexed);
    // Indices 2, 3, 0 from byte 6.
    EXPECT_EQ(indexed.vertices, (std::vector<uint32_t>{2, 3, 0}));
    EXPECT_EQ(indexed.attributes, (std::vector<uint32_t>{0, 3}));
    for (size_t position = 0; position < 3; ++position)
    {
        const float k = float(indexed.vertices[position]);
        const float* p = indexed.Attribute(position, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[0], k);
        EXPECT_EQ(p[1], 10.0f * k);
        EXPECT_EQ(p[2], 100.0f * k);
        EXPECT_EQ(p[3], 1.0f) << "a float3 reads w as 1";
        const float* c = indexed.Attribute(position, 3);
        EXPECT_EQ(c[0], 0.25f) << "the constant step reads the one element";
        EXPECT_EQ(c[2], 0.75f);
    }
    EXPECT_EQ(indexed.Attribute(0, 1), nullptr);
    ASSERT_EQ(indexed.vertexBuffers.count(0), 1u);
    EXPECT_EQ(indexed.vertexBuffers.at(0).offset, 256u);
    float read[4];
    std::memcpy(read, indexed.vertexBuffers.at(0).bytes(), sizeof read);
    EXPECT_EQ(read[0], 2.0f);
    EXPECT_EQ(indexed.vertexBuffers.count(1), 1u);
    EXPECT_EQ(indexed.vertexBuffers.count(5), 1u);
    ASSERT_EQ(indexed.fragmentBuffers.count(0), 1u);
    EXPECT_EQ(indexed.fragmentBuffers.at(0).offset, 0u);

    const mtl::MTLDrawRecord& strip = draws[1];
    EXPECT_FALSE(strip.indexed);
    EXPECT_EQ(strip.primitiveType, mtl::MTLPrimitiveTypeLineStrip);
    EXPECT_EQ(strip.vertices, (std::vector<uint32_t>{1, 2}));
    // The buffer now bound 16 bytes on: vertex 1 reads vertex 2's values.
    EXPECT_EQ(strip.Attribute(0, 0)[0], 2.0f);

    // The pass's clear alone is in the target: (0, 0.5, 1) as BGRA bytes.
    for (size_t i = 0; i < m_Target->bytes().size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(m_Target->bytes().begin() + long(i), m_Target->bytes().begin() + long(i) + 4),
                  (std::vector<uint8_t>{255, 128, 0, 255}));
}

TEST_F(MetalDrawTest, ReadingWhatNothingSetIsMisuse)
{
    struct Case
    {
        const char* what;
        std::function<void(mtl::MTLRenderCommandEncoder&)> encode;
        std::vector<std::string> reports;
    };
    const auto draw = [this](mtl::MTLRenderCommandEncoder& e) {
        e.drawIndexedPrimitives(mtl::MTLPrimitiveTypeTriangle, 6, mtl::MTLIndexTypeUInt16, m_Indices, 0);
    };
    const Case cases[] = {
        {"everything bound", [&](mtl::MTLRenderCommandEncoder& e) { BindAll(e); draw(e); }, {}},
        {"no constants for the vertex function",
         [&](mtl::MTLRenderCommandEncoder& e) {
             BindAll(e);
             e.setVertexBuffer(nullptr, 0, 0);
             draw(e);
         },
         {"draw: the vertex function 'vmain' reads buffer index 0, which nothing set"}},
        {"no constants for the fragment function",
         [&](mtl::MTLRenderCommandEncoder& e) {
             e.setRenderPipelineState(m_Pipeline);
             e.setVertexBuffer(m_Constants, 0, 0);
             e.setVertexBuffer(m_Vertices, 0, 1);
             e.setVertexBuffer(m_Constant, 0, 5);
             draw(e);
         },
         {"draw: the fragment function 'fmain' reads buffer index 0, which nothing set"}},
        {"no buffer for an attribute",
         [&](mtl::MTLRenderCommandEncoder& e) {
             BindAll(e);
             e.setVertexBuffer(nullptr, 0, 5);
             draw(e);
         },
         {"draw: vertex attribute 3 reads buffer index 5, which nothing set"}},
        {"an attribute past its buffer's end",
         [&](mtl::MTLRenderCommandEncoder& e) {
             BindAll(e);
             e.setVertexBuffer(m_Vertices, 32, 1);
             draw(e);
         },
         {"draw: vertex attribute 0 reads buffer index 1 past the buffer's end"}},
        {"a texture and a sampler, which nothing can set yet",
         [&](mtl::MTLRenderCommandEncoder& e) {
             BindAll(e);
             e.setRenderPipelineState(Pipeline("ftextured"));
             draw(e);
         },
         {"draw: the fragment function 'ftextured' reads texture index 0, which nothing set",
          "draw: the fragment function 'ftextured' reads sampler index 0, which nothing set"}},
        {"a draw before any pipeline", [&](mtl::MTLRenderCommandEncoder& e) { e.drawPrimitives(mtl::MTLPrimitiveTypePoint, 0, 1); },
         {"render encoder: drawPrimitives:vertexStart:vertexCount: before any render pipeline state was set"}},
        {"indices past the index buffer",
         [&](mtl::MTLRenderCommandEncoder& e) {
             BindAll(e);
             e.drawIndexedPrimitives(mtl::MTLPrimitiveTypeTriangle, 6, mtl::MTLIndexTypeUInt16, m_Indices, 2);
         },
         {"render encoder: drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset: reads 6 indices at "
          "offset 2 of a 12-byte index buffer"}},
    };
    int observed = 0;
    mtl::SetMTLDrawObserver([&](const mtl::MTLDrawRecord&) { ++observed; });
    for (const Case& c : cases)
    {
        mtl::ClearMetalMisuseReports();
        observed = 0;
        RunPass(c.encode);
        EXPECT_EQ(mtl::MetalMisuseReports(), c.reports) << c.what;
        // Misuse at encoding keeps the draw out of the encoder; a missing binding is still drawn.
        const bool encoded = c.reports.empty() || c.reports[0].rfind("draw:", 0) == 0;
        EXPECT_EQ(observed, encoded ? 1 : 0) << c.what;
    }
}
} // namespace
