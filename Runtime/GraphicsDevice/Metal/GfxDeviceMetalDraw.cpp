// The Metal device's draws: the pipeline for what a draw puts into one, the built-in matrices into
// the bound programs' constants, depth-stencil and raster state as marked, then each range.
#include <algorithm>

#include "Platform/iOS/ShellMetal.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr int kMaxStreams = 4;
constexpr int kWhiteBufferIndex = 5;

const RenderSurfaceMetal* Backed(const RenderSurfaceBase* surface)
{
    const RenderSurfaceMetal* metal = static_cast<const RenderSurfaceMetal*>(surface);
    return metal != nullptr && (metal->flags & kSurfaceNoStorage) == 0 ? metal : nullptr;
}

uint32_t FormatOf(const mtl::MTLTextureRef& texture)
{
    return texture != nullptr ? texture->pixelFormat() : 0;
}

mtl::MTLPrimitiveType MetalPrimitive(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip: return mtl::MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines: return mtl::MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip: return mtl::MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints: return mtl::MTLPrimitiveTypePoint;
    default: return mtl::MTLPrimitiveTypeTriangle;
    }
}

// Quads are drawn as two triangles each.
int MetalPrimitiveCount(GfxPrimitiveType topology, int n)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return std::max(n - 2, 0);
    case kPrimitiveQuads: return n / 4 * 2;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return std::max(n - 1, 0);
    case kPrimitivePoints: return n;
    default: return 0;
    }
}

// The per-object built-in matrix of an entry of the programs' slot table.
void BuiltinMatrix(int entry, const Matrix4x4f& world, const Matrix4x4f& worldView, const Matrix4x4f& projection,
                   Matrix4x4f& out)
{
    switch (entry)
    {
    case 0: MultiplyMatrices4x4(projection, worldView, out); break;
    case 1: out = worldView; break;
    case 2: out = world; break;
    case 3: InvertAffineMatrix(world, out); break;
    case 4:
        out = worldView;
        out.Transpose();
        break;
    default:
        InvertAffineMatrix(worldView, out);
        out.Transpose();
        break;
    }
}
} // namespace

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelLayout& channels)
{
    return m_VertexDeclarations.GetVertexDeclaration(channels);
}

void GfxDeviceMetal::FillPipelineKey(PipelineKeyMetal& key, const VertexStreamSource* streams, int streamCount,
                                     const VertexDeclarationMetal& declaration) const
{
    std::memset(&key, 0, sizeof key);
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.declaration = &declaration;
    key.blendState = m_BlendState;
    if (m_Programs[1] != nullptr) SetPipelineKeyChannels(key, m_Programs[1]->GetChannelAssigns(), declaration.GetLayout());
    for (int k = 0; k < std::min(streamCount, kMaxStreams); ++k) key.strides[k] = uint8_t(streams[k].stride);
    const RenderTargetSetup& setup = GetMetalDeviceState().setup;
    for (int i = 0; i < std::min<int>(setup.colorCount, kMaxSupportedRenderTargets); ++i)
        if (const RenderSurfaceMetal* colour = Backed(setup.color[i])) key.colorFormats[i] = FormatOf(colour->mainTexture);
    if (const RenderSurfaceMetal* depth = Backed(setup.depth))
    {
        key.depthFormat = FormatOf(depth->mainTexture);
        if (!depth->colorSurface) key.stencilFormat = FormatOf(depth->secondTexture);
    }
    const RenderSurfaceBase* sized = setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    key.sampleCount = uint32_t(sized != nullptr ? std::max(sized->samples, 1) : 1);
    key.depthWrite = key.depthFormat != 0 && m_DepthState != nullptr && m_DepthState->sourceState.depthWrite ? 1 : 0;
    key.hasStencil = key.stencilFormat != 0 ? 1 : 0;
}

void GfxDeviceMetal::ApplyDepthStencilState()
{
    if (!m_DepthStencilDirty) return;
    m_DepthStencilDirty = false;
    MetalDeviceState& state = GetMetalDeviceState();
    const RenderSurfaceMetal* depth = Backed(state.setup.depth);
    DepthStencilKeyMetal key;
    std::memset(&key, 0, sizeof key);
    key.depth = m_DepthState;
    key.stencil = m_StencilState;
    key.invertProjection = GetInvertProjectionMatrix() ? 1 : 0;
    key.targetHasDepth = depth != nullptr && FormatOf(depth->mainTexture) != 0 ? 1 : 0;
    key.targetHasStencil = depth != nullptr && !depth->colorSurface && FormatOf(depth->secondTexture) != 0 ? 1 : 0;
    const mtl::MTLDepthStencilStateRef depthStencil = m_DepthStencilStates.Get(key, IsShellSystemVersion81OrNewer());
    mtl::MTLRenderCommandEncoder* encoder = state.renderEncoder.get();
    if (encoder == nullptr) return;
    if (key.targetHasDepth != 0) encoder->setDepthStencilState(depthStencil);
    encoder->setStencilReferenceValue(uint32_t(m_StencilReference));
}

void GfxDeviceMetal::ApplyRasterState()
{
    // Without a raster state the encoder keeps Metal's defaults and the mark stays.
    if (!m_RasterDirty || m_RasterState == nullptr) return;
    m_RasterDirty = false;
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    if (encoder == nullptr) return;
    const GfxRasterState& raster = m_RasterState->sourceState;
    const int cull = m_ForcedCullMode != kCullUnknown ? int(m_ForcedCullMode) : raster.cullMode;
    encoder->setCullMode(MetalCullMode(cull));
    encoder->setFrontFacingWinding(
        MetalFrontFaceWinding(cull, m_CullingInverted, m_TransformFlipsWinding, GetInvertProjectionMatrix()));
    encoder->setDepthBias(float(raster.depthBias) + m_GlobalDepthBias, raster.slopeScaledDepthBias + m_GlobalSlopeDepthBias,
                          0.0f);
    encoder->setTriangleFillMode(m_Wireframe ? mtl::MTLTriangleFillModeLines : mtl::MTLTriangleFillModeFill);
}

void GfxDeviceMetal::BeforeDrawCall()
{
    GetWorldViewMatrix();
    EnsureRenderPassMetal();
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    const Matrix4x4f& projection = GetDeviceProjectionMatrix();
    Matrix4x4f matrix;
    for (int stage = 1; stage <= 5; ++stage)
    {
        const GpuProgramParameters* parameters = m_ProgramParameters[stage];
        if (m_Programs[stage] == nullptr || parameters == nullptr) continue;
        const BuiltinMatrixParamSlots& slots = parameters->GetBuiltinMatrixSlots();
        SetBuiltinMatrixSlots(ShaderStage(stage - 1), &slots);
        if (parameters->GetConstantBuffers().empty()) continue;
        if (uint8_t* area = m_ConstantRing.GetStageArea(stage))
            for (int entry = 0; entry < kBuiltinObjectMatrixCount; ++entry)
            {
                const int32_t offset = slots.slots[entry].index;
                if (offset < 0) continue;
                BuiltinMatrix(entry, m_World, m_WorldView, projection, matrix);
                std::memcpy(area + offset, matrix.GetPtr(), sizeof matrix.m_Data);
            }
        m_ConstantRing.BindStage(stage, encoder);
    }
    m_ConstantRing.AdvanceBlock();
}

void GfxDeviceMetal::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t)
{
    if (declaration == nullptr) return;
    // A set of programs whose constants no buffer holds draws nothing (logged when it was set).
    if (!m_ConstantRing.LayoutFits()) return;
    streamCount = streams != nullptr ? std::clamp(streamCount, 0, kMaxStreams) : 0;
    if (ranges == nullptr) rangeCount = 0;
    PipelineKeyMetal key;
    FillPipelineKey(key, streams, streamCount, *static_cast<const VertexDeclarationMetal*>(declaration));
    const mtl::MTLRenderPipelineStateRef& pipeline = m_Pipelines.Get(key, GetMetalDeviceState().setup.colorCount);
    BeforeDrawCall();
    if (pipeline == nullptr) return;
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    if (pipeline != m_CurrentPipeline)
    {
        if (encoder != nullptr) encoder->setRenderPipelineState(pipeline);
        m_CurrentPipeline = pipeline;
    }
    ApplyDepthStencilState();
    ApplyRasterState();

    const BufferMetalCopies* indices = indexBuffer != nullptr ? &CopiesOf(*indexBuffer) : nullptr;
    for (int r = 0; r < std::max(rangeCount, 0); ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            for (int k = 0; k < streamCount; ++k)
            {
                static const mtl::MTLBufferRef s_None;
                const mtl::MTLBufferRef& buffer =
                    streams[k].buffer != nullptr ? CopiesOf(*streams[k].buffer).GetCurrentBuffer() : s_None;
                const int64_t offset = int64_t(range.baseVertex) * int64_t(streams[k].stride);
                VertexBufferBinding& bound = m_VertexBuffers[k + 1];
                if (buffer == bound.buffer && offset == bound.offset) continue;
                if (encoder != nullptr) encoder->setVertexBuffer(buffer, size_t(offset), uint32_t(k + 1));
                bound.buffer = buffer;
                bound.offset = offset;
            }
        if (key.missingInput != 0 && encoder != nullptr) encoder->setVertexBuffer(m_WhiteBuffer, 0, kWhiteBufferIndex);
        const int count = int(indices != nullptr ? range.indexCount : range.vertexCount);
        if (indices != nullptr)
        {
            // Index ranges come from mesh data; Metal does not bound them.
            const mtl::MTLBufferRef& buffer = indices->GetCurrentBuffer();
            if (buffer == nullptr || uint64_t(range.firstIndexByte) + uint64_t(range.indexCount) * 2 > buffer->length())
            {
                ErrorString("DrawBuffers: the index range reaches past the end of the index buffer; range skipped");
                continue;
            }
            if (encoder != nullptr)
                encoder->drawIndexedPrimitives(MetalPrimitive(range.topology), range.indexCount, mtl::MTLIndexTypeUInt16,
                                               buffer, range.firstIndexByte);
        }
        else if (encoder != nullptr)
            encoder->drawPrimitives(MetalPrimitive(range.topology), range.firstVertex, range.vertexCount);
        m_Stats.AddDrawCall(MetalPrimitiveCount(range.topology, count), int(range.vertexCount), r == 0);
    }
}
