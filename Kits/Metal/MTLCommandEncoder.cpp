#include "Kits/Metal/MTLCommandEncoder.h"

#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
const MTLRenderPassAttachmentDescriptor* FirstAttachment(const MTLRenderPassDescriptor& pass)
{
    for (const auto& colour : pass.colorAttachments)
        if (colour != nullptr && colour->texture != nullptr) return colour.get();
    if (pass.depthAttachment != nullptr && pass.depthAttachment->texture != nullptr) return pass.depthAttachment.get();
    if (pass.stencilAttachment != nullptr && pass.stencilAttachment->texture != nullptr)
        return pass.stencilAttachment.get();
    return nullptr;
}
} // namespace

void MTLCommandEncoder::endEncoding()
{
    if (Record(MTLCommandRecord{"endEncoding", {}, {}})) m_Ended = true;
}

bool MTLCommandEncoder::Record(MTLCommandRecord record)
{
    if (m_Ended || m_Sealed)
    {
        ReportMetalMisuse(std::string(m_Kind) + ": " + record.selector +
                          (m_Ended ? " after endEncoding" : " after its command buffer was committed"));
        return false;
    }
    m_Commands.push_back(std::move(record));
    return true;
}

MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLRenderPassDescriptor pass)
    : MTLCommandEncoder("render encoder"), m_Pass(std::move(pass))
{
    if (const MTLRenderPassAttachmentDescriptor* first = FirstAttachment(m_Pass))
    {
        m_TargetWidth = first->texture->levelWidth(first->level);
        m_TargetHeight = first->texture->levelHeight(first->level);
    }
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& v)
{
    Record(MTLCommandRecord{"setViewport:", {v.originX, v.originY, v.width, v.height, v.znear, v.zfar}, {}});
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& r)
{
    if (!ended() && (uint64_t(r.x) + r.width > m_TargetWidth || uint64_t(r.y) + r.height > m_TargetHeight))
        ReportMetalMisuse("render encoder: scissor rectangle (" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                          ", " + std::to_string(r.width) + ", " + std::to_string(r.height) +
                          ") reaches outside the " + std::to_string(m_TargetWidth) + "x" +
                          std::to_string(m_TargetHeight) + " attachments");
    Record(MTLCommandRecord{"setScissorRect:", {double(r.x), double(r.y), double(r.width), double(r.height)}, {}});
}

void MTLRenderCommandEncoder::setVertexBuffer(const MTLBufferRef& buffer, size_t offset, uint32_t index)
{
    SetBuffer("setVertexBuffer:offset:atIndex:", buffer, offset, index);
}

void MTLRenderCommandEncoder::setFragmentBuffer(const MTLBufferRef& buffer, size_t offset, uint32_t index)
{
    SetBuffer("setFragmentBuffer:offset:atIndex:", buffer, offset, index);
}

void MTLRenderCommandEncoder::SetBuffer(const char* selector, const MTLBufferRef& buffer, size_t offset,
                                        uint32_t index)
{
    if (!ended() && index > 30) ReportMetalMisuse(std::string("render encoder: ") + selector + " index past 30");
    if (!ended() && buffer != nullptr && offset >= buffer->length())
        ReportMetalMisuse(std::string("render encoder: ") + selector + " offset past the buffer's end");
    Record(MTLCommandRecord{selector, {double(offset), double(index)}, {buffer}});
}

void MTLRenderCommandEncoder::setRenderPipelineState(const MTLRenderPipelineStateRef& state)
{
    if (!ended() && state == nullptr) ReportMetalMisuse("render encoder: setRenderPipelineState: without a state");
    if (Record(MTLCommandRecord{"setRenderPipelineState:", {}, {state}}) && state != nullptr) m_HasPipeline = true;
}

void MTLRenderCommandEncoder::setDepthStencilState(const MTLDepthStencilStateRef& state)
{
    Record(MTLCommandRecord{"setDepthStencilState:", {}, {state}});
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    Record(MTLCommandRecord{"setStencilReferenceValue:", {double(value)}, {}});
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    Record(MTLCommandRecord{"setCullMode:", {double(mode)}, {}});
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    Record(MTLCommandRecord{"setFrontFacingWinding:", {double(winding)}, {}});
}

void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    Record(MTLCommandRecord{"setDepthBias:slopeScale:clamp:", {depthBias, slopeScale, clamp}, {}});
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode)
{
    Record(MTLCommandRecord{"setTriangleFillMode:", {double(mode)}, {}});
}

bool MTLRenderCommandEncoder::CheckDraw(const char* selector)
{
    if (ended() || m_HasPipeline) return true;
    ReportMetalMisuse(std::string("render encoder: ") + selector + " before any render pipeline state was set");
    return false;
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, size_t vertexStart, size_t vertexCount)
{
    static const char* const kSelector = "drawPrimitives:vertexStart:vertexCount:";
    if (!CheckDraw(kSelector)) return;
    Record(MTLCommandRecord{kSelector, {double(type), double(vertexStart), double(vertexCount)}, {}});
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, size_t indexCount, MTLIndexType indexType,
                                                    const MTLBufferRef& indexBuffer, size_t indexBufferOffset)
{
    static const char* const kSelector = "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:";
    if (!CheckDraw(kSelector)) return;
    if (!ended())
    {
        const size_t size = indexType == MTLIndexTypeUInt32 ? 4 : 2;
        if (indexBuffer == nullptr)
        {
            ReportMetalMisuse(std::string("render encoder: ") + kSelector + " without an index buffer");
            return;
        }
        if (indexBufferOffset > indexBuffer->length() || indexCount > (indexBuffer->length() - indexBufferOffset) / size)
        {
            ReportMetalMisuse(std::string("render encoder: ") + kSelector + " reads " + std::to_string(indexCount) +
                              " indices at offset " + std::to_string(indexBufferOffset) + " of a " +
                              std::to_string(indexBuffer->length()) + "-byte index buffer");
            return;
        }
    }
    Record(MTLCommandRecord{kSelector, {double(type), double(indexCount), double(indexType), double(indexBufferOffset)},
                            {indexBuffer}});
}

void MTLBlitCommandEncoder::generateMipmapsForTexture(const MTLTextureRef& texture)
{
    if (!ended())
    {
        const MTLPixelFormatLayout* layout = texture != nullptr ? GetMTLPixelFormatLayout(texture->pixelFormat()) : nullptr;
        if (texture == nullptr)
            ReportMetalMisuse("blit encoder: generateMipmapsForTexture: without a texture");
        else if (texture->sampleCount() > 1 || layout == nullptr || layout->kind == MTLPixelKind::Compressed)
            ReportMetalMisuse("blit encoder: generateMipmapsForTexture: of a multisampled or compressed texture");
    }
    Record(MTLCommandRecord{"generateMipmapsForTexture:", {}, {texture}});
}
} // namespace mtl
