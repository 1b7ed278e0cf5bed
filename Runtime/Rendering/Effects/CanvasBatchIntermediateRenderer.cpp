#include "Runtime/Rendering/Effects/CanvasBatchIntermediateRenderer.h"

#include <new>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Effects/IntermediateRendererList.h"

namespace
{
FixedBlockPool* s_CanvasBatchPool = nullptr;

void CreatePool(void*)
{
    s_CanvasBatchPool = NewObjectWithLabel<FixedBlockPool>(
        kMemPoolAlloc, true, "CanvasBatchIntermediateRenderer", int(sizeof(CanvasBatchIntermediateRenderer)),
        65536, kMemPoolAlloc, 16);
}

void DestroyPool(void*)
{
    DeleteObjectWithLabel(s_CanvasBatchPool, kMemPoolAlloc);
    s_CanvasBatchPool = nullptr;
}

InitCleanupRegistrar s_PoolRegistrar(CreatePool, DestroyPool);
} // namespace

void* CanvasBatchIntermediateRenderer::operator new(size_t size)
{
    if (s_CanvasBatchPool == nullptr) throw std::bad_alloc();
    return s_CanvasBatchPool->Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    s_CanvasBatchPool->Deallocate(block);
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer()
    : m_SortDepth(0), m_VertexBuffer(nullptr), m_IndexBuffer(nullptr), m_VertexStride(0),
      m_VertexDeclaration(nullptr), m_DrawRanges(kMemDynamicArray)
{
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    m_SourceNode.Unlink();
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    IntermediateUsers* canvasUsers, GfxBuffer* vertexBuffer, VertexDeclaration* declaration,
    uint32_t vertexStride, GfxBuffer* indexBuffer, const Matrix4x4f& matrix, int16_t sortDepth,
    const AABB& localBounds, int materialInstanceID, int layer, uint8_t castShadows, bool receiveShadows,
    IntermediateRendererList* cameraList)
{
    // A throwing constructor hands the block back through the class's operator delete.
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    if (canvasUsers != nullptr) canvasUsers->AddUser(renderer->m_SourceNode);
    renderer->m_SortDepth = sortDepth;
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_VertexDeclaration = declaration;
    renderer->m_VertexStride = vertexStride;
    renderer->Initialize(matrix, localBounds, materialInstanceID, layer, castShadows, receiveShadows);

    IntermediateRendererList& list =
        cameraList != nullptr ? *cameraList : GetRendererScene().GetIntermediateRenderers();
    list.Add(renderer);
    return renderer;
}

void CanvasBatchIntermediateRenderer::AddDrawRange(const CanvasBatchDrawRange& range,
                                                   const ShaderPropertySheet* properties)
{
    m_DrawRanges.push_back(DrawEntry{range, properties});
}

void CanvasBatchIntermediateRenderer::Render(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    if (m_DrawRanges.empty()) return;
    GfxDevice& device = GetGfxDevice();
    // A buffer of the wrong kind is not drawn from.
    IndexBuffer* indexBuffer = m_IndexBuffer != nullptr && m_IndexBuffer->GetKind() == kGfxBufferKindIndex
                                   ? static_cast<IndexBuffer*>(m_IndexBuffer)
                                   : nullptr;
    VertexBuffer* vertexBuffer = m_VertexBuffer != nullptr && m_VertexBuffer->GetKind() == kGfxBufferKindVertex
                                     ? static_cast<VertexBuffer*>(m_VertexBuffer)
                                     : nullptr;
    const VertexStreamSource stream = {vertexBuffer, m_VertexStride};
    for (const DrawEntry& entry : m_DrawRanges)
    {
        if (entry.properties != nullptr) device.SetShaderPropertiesCopied(*entry.properties);
        DrawBuffersRange range;
        range.topology = GfxPrimitiveType(entry.range.topology);
        range.firstIndexByte = entry.range.firstIndexByte;
        range.indexCount = entry.range.indexCount;
        range.baseVertex = entry.range.baseVertex;
        range.firstVertex = entry.range.firstVertex;
        range.vertexCount = entry.range.vertexCount;
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, m_VertexDeclaration, channels.sourceMask);
    }
}

void CanvasBatchIntermediateRenderer::OnSourceDestroyed()
{
    m_DrawRanges.clear_dealloc();
}
