#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Kits/Metal/Metal.h"

namespace
{
// A vertex function reading attributes 0 and 1 and its constants, a fragment function.
const char kPipelineSource[] = "struct In { float4 p [[attribute(0)]]; float4 c [[attribute(1)]]; };\n"
                       "vertex float4 vmain(In i [[stage_in]], constant float4x4& m [[buffer(0)]]) { return m * i.p; }\n"
                       "fragment half4 fmain(constant float4& c [[buffer(0)]]) { return half4(c); }\n";

class MetalPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mtl::NSErrorRef error;
        m_Library = m_Device->newLibraryWithSource(kPipelineSource, nullptr, &error);
        ASSERT_NE(m_Library, nullptr);
    }
    void TearDown() override { mtl::ResetMetalKit(); }

    // Position (float4) and colour (uchar4) interleaved in buffer 1, 20 bytes a vertex; BGRA8 colour,
    // depth and stencil attachments.
    mtl::MTLRenderPipelineDescriptor Valid() const
    {
        mtl::MTLRenderPipelineDescriptor d;
        d.vertexFunction = m_Library->newFunctionWithName("vmain");
        d.fragmentFunction = m_Library->newFunctionWithName("fmain");
        d.vertexDescriptor = std::make_shared<mtl::MTLVertexDescriptor>();
        for (int i = 0; i < 2; ++i)
        {
            d.vertexDescriptor->attributes[i] = std::make_shared<mtl::MTLVertexAttributeDescriptor>();
            d.vertexDescriptor->attributes[i]->bufferIndex = 1;
        }
        d.vertexDescriptor->attributes[0]->format = mtl::MTLVertexFormatFloat4;
        d.vertexDescriptor->attributes[1]->format = mtl::MTLVertexFormatUChar4Normalized;
        d.vertexDescriptor->attributes[1]->offset = 16;
        d.vertexDescriptor->layouts[1] = std::make_shared<mtl::MTLVertexBufferLayoutDescriptor>();
        d.vertexDescriptor->layouts[1]->stride = 20;
        d.colorAttachments[0] = std::make_shared<mtl::MTLRenderPipelineColorAttachmentDescriptor>();
        d.colorAttachments[0]->pixelFormat = mtl::MTLPixelFormatBGRA8Unorm;
        d.depthAttachmentPixelFormat = mtl::MTLPixelFormatDepth32Float;
        d.stencilAttachmentPixelFormat = mtl::MTLPixelFormatStencil8;
        return d;
    }

    mtl::MTLDeviceRef m_Device = mtl::MTLCreateSystemDefaultDevice();
    mtl::MTLLibraryRef m_Library;
};

TEST_F(MetalPipelineTest, DescriptionsMetalRefusesGiveAnErrorAndNoState)
{
    struct Case
    {
        const char* what;
        std::function<void(mtl::MTLRenderPipelineDescriptor&)> spoil;
        // Empty: the state is made.
        std::string reason;
    };
    const Case cases[] = {
        {"valid", [](mtl::MTLRenderPipelineDescriptor&) {}, ""},
        {"no fragment function", [](mtl::MTLRenderPipelineDescriptor& d) { d.fragmentFunction = nullptr; }, ""},
        {"a stride of 0 stepping constantly",
         [](mtl::MTLRenderPipelineDescriptor& d) {
             d.vertexDescriptor->layouts[1]->stride = 0;
             d.vertexDescriptor->layouts[1]->stepFunction = mtl::MTLVertexStepFunctionConstant;
         },
         ""},
        {"no vertex function", [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexFunction = nullptr; },
         "vertexFunction must not be nil"},
        {"a fragment function as the vertex function",
         [this](mtl::MTLRenderPipelineDescriptor& d) { d.vertexFunction = m_Library->newFunctionWithName("fmain"); },
         "function 'fmain' set as the vertex function is not a vertex function"},
        {"a vertex function as the fragment function",
         [this](mtl::MTLRenderPipelineDescriptor& d) { d.fragmentFunction = m_Library->newFunctionWithName("vmain"); },
         "function 'vmain' set as the fragment function is not a fragment function"},
        {"no vertex descriptor", [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexDescriptor = nullptr; },
         "vertex attribute 0 of the vertex function 'vmain' is missing from the vertex descriptor or has an invalid format"},
        {"an attribute missing", [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexDescriptor->attributes[1] = nullptr; },
         "vertex attribute 1 of the vertex function 'vmain' is missing from the vertex descriptor or has an invalid format"},
        {"an attribute of format Invalid",
         [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexDescriptor->attributes[1]->format = mtl::MTLVertexFormatInvalid; },
         "vertex attribute 1 of the vertex function 'vmain' is missing from the vertex descriptor or has an invalid format"},
        {"an attribute's buffer without a layout",
         [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexDescriptor->attributes[1]->bufferIndex = 2; },
         "vertex attribute 1 reads buffer index 2, which has no layout with a stride"},
        {"a stride of 0 stepping per vertex", [](mtl::MTLRenderPipelineDescriptor& d) { d.vertexDescriptor->layouts[1]->stride = 0; },
         "vertex attribute 0 reads buffer index 1, which has no layout with a stride"},
        {"a depth format for colour",
         [](mtl::MTLRenderPipelineDescriptor& d) { d.colorAttachments[0]->pixelFormat = mtl::MTLPixelFormatDepth32Float; },
         "colour attachment 0 has pixel format 252, which is not colour-renderable"},
        {"a colour format for depth",
         [](mtl::MTLRenderPipelineDescriptor& d) { d.depthAttachmentPixelFormat = mtl::MTLPixelFormatBGRA8Unorm; },
         "depth attachment pixel format 80 is not a depth format"},
        {"a depth format for stencil",
         [](mtl::MTLRenderPipelineDescriptor& d) { d.stencilAttachmentPixelFormat = mtl::MTLPixelFormatDepth32Float; },
         "stencil attachment pixel format 252 is not a stencil format"},
        {"three samples", [](mtl::MTLRenderPipelineDescriptor& d) { d.sampleCount = 3; },
         "sample count 3 is not supported by the device"},
    };
    for (const Case& c : cases)
    {
        mtl::MTLRenderPipelineDescriptor d = Valid();
        c.spoil(d);
        mtl::NSErrorRef error;
        const mtl::MTLRenderPipelineStateRef state = m_Device->newRenderPipelineStateWithDescriptor(d, &error);
        if (c.reason.empty())
        {
            EXPECT_NE(state, nullptr) << c.what;
            EXPECT_EQ(error, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(state, nullptr) << c.what;
        ASSERT_NE(error, nullptr) << c.what;
        EXPECT_EQ(error->localizedDescription(), "Failed to create render pipeline state") << c.what;
        EXPECT_EQ(error->localizedFailureReason(), c.reason) << c.what;
    }
    EXPECT_EQ(m_Device->pipelineStatesMade(), 3u);
}

TEST_F(MetalPipelineTest, StatesKeepWhatTheyWereMadeFrom)
{
    mtl::MTLRenderPipelineDescriptor d = Valid();
    d.label = "Tovra/Lambert";
    d.colorAttachments[0]->blendingEnabled = true;
    const mtl::MTLRenderPipelineStateRef pipeline = m_Device->newRenderPipelineStateWithDescriptor(d, nullptr);
    ASSERT_NE(pipeline, nullptr);
    d.colorAttachments[0]->blendingEnabled = false;
    d.vertexDescriptor->layouts[1]->stride = 32;
    d.label = "changed";
    EXPECT_EQ(pipeline->label(), "Tovra/Lambert");
    EXPECT_TRUE(pipeline->descriptor().colorAttachments[0]->blendingEnabled);
    EXPECT_EQ(pipeline->descriptor().vertexDescriptor->layouts[1]->stride, 20u);

    mtl::MTLDepthStencilDescriptor depth;
    depth.label = "DepthState_#0";
    depth.depthCompareFunction = mtl::MTLCompareFunctionLessEqual;
    depth.frontFaceStencil = std::make_shared<mtl::MTLStencilDescriptor>();
    depth.frontFaceStencil->depthStencilPassOperation = mtl::MTLStencilOperationReplace;
    const mtl::MTLDepthStencilStateRef state = m_Device->newDepthStencilStateWithDescriptor(depth);
    depth.frontFaceStencil->depthStencilPassOperation = mtl::MTLStencilOperationZero;
    EXPECT_EQ(state->label(), "DepthState_#0");
    EXPECT_EQ(state->descriptor().depthCompareFunction, mtl::MTLCompareFunctionLessEqual);
    EXPECT_EQ(state->descriptor().frontFaceStencil->depthStencilPassOperation, mtl::MTLStencilOperationReplace);
    EXPECT_EQ(state->descriptor().backFaceStencil, nullptr);
    EXPECT_EQ(m_Device->depthStencilStatesMade(), 1u);
}
} // namespace
