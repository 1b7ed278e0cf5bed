#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Rendering/Effects/IntermediateRenderer.h"

class GfxBuffer;
class IntermediateRendererList;
class ShaderPropertySheet;
class VertexDeclaration;

// One indexed range of a batch's buffers.
struct CanvasBatchDrawRange
{
    int32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// One canvas batch, queued every frame by the canvas. Blocks come from a pool of their own.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    struct DrawEntry
    {
        CanvasBatchDrawRange range;
        // Applied before the range is drawn; not retained.
        const ShaderPropertySheet* properties;
    };

    // Queues a renderer into the camera's list, or the scene's without one. The canvas's users
    // list (null for none) learns of the renderer so the canvas can cut it off when destroyed.
    static CanvasBatchIntermediateRenderer* Create(IntermediateUsers* canvasUsers, GfxBuffer* vertexBuffer,
                                                   VertexDeclaration* declaration, uint32_t vertexStride,
                                                   GfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                   int16_t sortDepth, const AABB& localBounds,
                                                   int materialInstanceID, int layer, uint8_t castShadows,
                                                   bool receiveShadows, IntermediateRendererList* cameraList);

    ~CanvasBatchIntermediateRenderer() override;
    static void operator delete(void* block);

    void AddDrawRange(const CanvasBatchDrawRange& range, const ShaderPropertySheet* properties);
    const dynamic_array<DrawEntry>& GetDrawRanges() const { return m_DrawRanges; }

    // One device draw per range; the subset is ignored.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetSecondarySortValue() const override { return m_SortDepth; }
    void OnSourceDestroyed() override;

private:
    CanvasBatchIntermediateRenderer();
    static void* operator new(size_t size);

    int16_t m_SortDepth;
    GfxBuffer* m_VertexBuffer;
    GfxBuffer* m_IndexBuffer;
    uint32_t m_VertexStride;
    VertexDeclaration* m_VertexDeclaration;
    dynamic_array<DrawEntry> m_DrawRanges;
};
