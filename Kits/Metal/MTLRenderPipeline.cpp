#include "Kits/Metal/MTLRenderPipeline.h"

#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLDevice.h"
#include "Kits/Metal/MTLPixelFormat.h"

namespace mtl
{
namespace
{
bool IsOfKind(uint32_t format, MTLPixelKind kind)
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(format);
    return layout != nullptr && layout->kind == kind;
}
} // namespace

MTLVertexDescriptor MTLVertexDescriptor::Snapshot() const
{
    MTLVertexDescriptor copy;
    for (int i = 0; i < kMTLMaxVertexAttributes; ++i) copy.attributes[i] = CopyOf(attributes[i]);
    for (int i = 0; i < kMTLMaxBufferArguments; ++i) copy.layouts[i] = CopyOf(layouts[i]);
    return copy;
}

MTLRenderPipelineDescriptor MTLRenderPipelineDescriptor::Snapshot() const
{
    MTLRenderPipelineDescriptor copy = *this;
    if (vertexDescriptor != nullptr) copy.vertexDescriptor = std::make_shared<MTLVertexDescriptor>(vertexDescriptor->Snapshot());
    for (int i = 0; i < kMTLMaxColorAttachments; ++i) copy.colorAttachments[i] = CopyOf(colorAttachments[i]);
    return copy;
}

MTLDepthStencilDescriptor MTLDepthStencilDescriptor::Snapshot() const
{
    MTLDepthStencilDescriptor copy = *this;
    copy.frontFaceStencil = CopyOf(frontFaceStencil);
    copy.backFaceStencil = CopyOf(backFaceStencil);
    return copy;
}

std::string FindRenderPipelineFault(const MTLRenderPipelineDescriptor& d, const MTLDevice& device)
{
    if (d.vertexFunction == nullptr) return "vertexFunction must not be nil";
    if (d.vertexFunction->functionType() != MTLFunctionTypeVertex)
        return "function '" + d.vertexFunction->name() + "' set as the vertex function is not a vertex function";
    if (d.fragmentFunction != nullptr && d.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        return "function '" + d.fragmentFunction->name() + "' set as the fragment function is not a fragment function";
    for (uint32_t index : d.vertexFunction->attributes())
    {
        const std::string attribute = "vertex attribute " + std::to_string(index);
        const MTLVertexAttributeDescriptor* a = d.vertexDescriptor != nullptr && index < kMTLMaxVertexAttributes
                                                    ? d.vertexDescriptor->attributes[index].get()
                                                    : nullptr;
        if (a == nullptr || a->format == MTLVertexFormatInvalid)
            return attribute + " of the vertex function '" + d.vertexFunction->name() +
                   "' is missing from the vertex descriptor or has an invalid format";
        if (MTLVertexFormatSize(a->format) == 0) return attribute + " has an unknown format " + std::to_string(a->format);
        const MTLVertexBufferLayoutDescriptor* layout =
            a->bufferIndex < kMTLMaxBufferArguments ? d.vertexDescriptor->layouts[a->bufferIndex].get() : nullptr;
        if (layout == nullptr || (layout->stride == 0 && layout->stepFunction != MTLVertexStepFunctionConstant))
            return attribute + " reads buffer index " + std::to_string(a->bufferIndex) +
                   ", which has no layout with a stride";
    }
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor* colour = d.colorAttachments[i].get();
        if (colour != nullptr && colour->pixelFormat != 0 && !IsOfKind(colour->pixelFormat, MTLPixelKind::Colour))
            return "colour attachment " + std::to_string(i) + " has pixel format " + std::to_string(colour->pixelFormat) +
                   ", which is not colour-renderable";
    }
    if (d.depthAttachmentPixelFormat != 0 && !IsOfKind(d.depthAttachmentPixelFormat, MTLPixelKind::Depth))
        return "depth attachment pixel format " + std::to_string(d.depthAttachmentPixelFormat) + " is not a depth format";
    if (d.stencilAttachmentPixelFormat != 0 && !IsOfKind(d.stencilAttachmentPixelFormat, MTLPixelKind::Stencil))
        return "stencil attachment pixel format " + std::to_string(d.stencilAttachmentPixelFormat) +
               " is not a stencil format";
    if (!device.supportsTextureSampleCount(d.sampleCount))
        return "sample count " + std::to_string(d.sampleCount) + " is not supported by the device";
    return "";
}
} // namespace mtl
