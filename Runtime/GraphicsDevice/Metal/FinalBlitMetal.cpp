#include "Runtime/GraphicsDevice/Metal/FinalBlitMetal.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"

const char kFinalBlitShaderSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitInput { float4 positionAndUV [[attribute(0)]]; };\n"
    "struct BlitOutput { float4 position [[position]]; float2 uv; };\n"
    "vertex BlitOutput vprog(BlitInput input [[stage_in]])\n"
    "{\n"
    "    BlitOutput output;\n"
    "    output.position = float4(input.positionAndUV.xy, 0.0, 1.0);\n"
    "    output.uv = input.positionAndUV.zw;\n"
    "    return output;\n"
    "}\n"
    "fragment half4 fshader(BlitOutput input [[stage_in]], texture2d<half> source [[texture(0)]])\n"
    "{\n"
    "    constexpr sampler blit(address::clamp_to_edge, filter::linear);\n"
    "    return source.sample(blit, input.uv);\n"
    "}\n";

namespace
{
// x, y, u, v of the corners: texture coordinate (0, 0) at the top left.
constexpr float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

void MakeShaderAndQuad(FinalBlitResources& resources)
{
    if (const mtl::MTLLibraryRef library =
            NewMetalLibraryFromSource(kFinalBlitShaderSource, std::strlen(kFinalBlitShaderSource)))
    {
        resources.vertexFunction = library->newFunctionWithName("vprog");
        resources.fragmentFunction = library->newFunctionWithName("fshader");
    }
    resources.vertexBuffer = NewMetalBuffer(kQuad, sizeof kQuad);
    resources.indexBuffer = NewMetalBuffer(kQuadIndices, sizeof kQuadIndices);
    resources.vertexDescriptor = NewMetalObject<mtl::MTLVertexDescriptor>(kMetalVertexDescriptor);
    if (resources.vertexDescriptor == nullptr) return;
    auto attribute = NewMetalObject<mtl::MTLVertexAttributeDescriptor>(kMetalVertexAttributeDescriptor);
    if (attribute != nullptr)
    {
        attribute->format = mtl::MTLVertexFormatFloat4;
        attribute->offset = 0;
        attribute->bufferIndex = 0;
    }
    resources.vertexDescriptor->attributes[0] = attribute;
    auto layout = NewMetalObject<mtl::MTLVertexBufferLayoutDescriptor>(kMetalVertexBufferLayoutDescriptor);
    if (layout != nullptr)
    {
        layout->stride = 16;
        layout->stepFunction = mtl::MTLVertexStepFunctionPerVertex;
        layout->stepRate = 1;
    }
    resources.vertexDescriptor->layouts[0] = layout;
}

mtl::MTLRenderPipelineStateRef NewPipeline(const FinalBlitResources& resources, uint32_t pixelFormat)
{
    const auto descriptor = NewMetalObject<mtl::MTLRenderPipelineDescriptor>(kMetalRenderPipelineDescriptor);
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (descriptor == nullptr || device == nullptr) return nullptr;
    descriptor->depthAttachmentPixelFormat = mtl::MTLPixelFormatInvalid;
    descriptor->stencilAttachmentPixelFormat = mtl::MTLPixelFormatInvalid;
    descriptor->sampleCount = 1;
    auto colour =
        NewMetalObject<mtl::MTLRenderPipelineColorAttachmentDescriptor>(kMetalRenderPipelineColorAttachmentDescriptor);
    if (colour != nullptr)
    {
        colour->pixelFormat = pixelFormat;
        colour->blendingEnabled = false;
    }
    descriptor->colorAttachments[0] = colour;
    descriptor->vertexFunction = resources.vertexFunction;
    descriptor->fragmentFunction = resources.fragmentFunction;
    descriptor->vertexDescriptor = resources.vertexDescriptor;
    descriptor->label = "Final Blit";
    mtl::NSErrorRef error;
    mtl::MTLRenderPipelineStateRef pipeline = device->newRenderPipelineStateWithDescriptor(*descriptor, &error);
    if (error != nullptr)
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription().c_str(),
                      error->localizedFailureReason().c_str());
    return pipeline;
}
} // namespace

bool PrepareFinalBlitMetal(FinalBlitResources& resources, const RenderSurfaceBase* destination)
{
    if (resources.vertexFunction == nullptr) MakeShaderAndQuad(resources);
    if (resources.vertexFunction == nullptr) return false;
    const auto* surface = static_cast<const RenderSurfaceMetal*>(destination);
    resources.destination = surface != nullptr ? surface->mainTexture : nullptr;
    if (resources.destination == nullptr) return true;
    const uint32_t format = resources.destination->pixelFormat();
    if (resources.destinationFormat != format)
    {
        // A pipeline Metal refused is kept all the same: the format asks again only when it changes.
        resources.pipeline = NewPipeline(resources, format);
        resources.destinationFormat = format;
    }
    return true;
}

void FinalBlitMetal(FinalBlitResources& resources, int32_t sourceTextureID)
{
    // A pass left open would still be encoding when the blit's begins.
    EndRenderPassMetal();
    const mtl::MTLTextureRef destination = std::move(resources.destination);
    resources.destination.reset();
    MetalDeviceState& state = GetMetalDeviceState();
    if (destination == nullptr || state.commandBuffer == nullptr) return;
    const auto pass = NewMetalObject<mtl::MTLRenderPassDescriptor>(kMetalRenderPassDescriptor);
    auto colour = NewMetalObject<mtl::MTLRenderPassColorAttachmentDescriptor>(kMetalRenderPassColorAttachmentDescriptor);
    if (pass == nullptr || colour == nullptr) return;
    colour->texture = destination;
    colour->loadAction = mtl::MTLLoadActionDontCare;
    colour->storeAction = mtl::MTLStoreActionStore;
    pass->colorAttachments[0] = colour;
    const mtl::MTLTextureRef source = GetNativeTextureMetal(sourceTextureID);
    const bool draws = source != nullptr && resources.pipeline != nullptr;
    if (source == nullptr)
    {
        // Black rather than whatever the drawable held.
        WriteLogMessageOnce(FormatString("Metal: the final blit's source (texture %d) has no Metal texture; the screen "
                                         "is cleared to black",
                                         int(sourceTextureID)),
                            kLogModeError, 0);
        colour->loadAction = mtl::MTLLoadActionClear;
        colour->clearColor = mtl::MTLClearColor{0.0, 0.0, 0.0, 1.0};
    }
    const mtl::MTLRenderCommandEncoderRef encoder = state.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    if (encoder == nullptr) return;
    if (draws)
    {
        encoder->setRenderPipelineState(resources.pipeline);
        encoder->setCullMode(mtl::MTLCullModeNone);
        encoder->setVertexBuffer(resources.vertexBuffer, 0, 0);
        encoder->setFragmentTexture(source, 0);
        encoder->drawIndexedPrimitives(mtl::MTLPrimitiveTypeTriangle, 6, mtl::MTLIndexTypeUInt16, resources.indexBuffer,
                                       0);
    }
    encoder->endEncoding();
}
