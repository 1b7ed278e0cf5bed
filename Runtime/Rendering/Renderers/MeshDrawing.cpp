#include "Runtime/Rendering/Renderers/MeshDrawing.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Meshes/BatchVertexTransform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Camera/RenderNode.h"

namespace
{
bool TessellationActive(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
}

uint32_t ClampSubset(int subsetIndex, uint32_t subMeshCount)
{
    // Unsigned on purpose: a negative index is huge and so draws the last sub-mesh too.
    return uint32_t(subsetIndex) < subMeshCount ? uint32_t(subsetIndex) : subMeshCount - 1;
}

void DrawRange(GfxDevice& device, const MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t channelMask)
{
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channelMask);
}
} // namespace

DrawBuffersRange BuildSubMeshDrawRange(const SubMesh& source, bool tessellationActive)
{
    const SubMesh subMesh = GetSubMeshDrawForm(source, tessellationActive);
    DrawBuffersRange range;
    range.topology = GfxPrimitiveType(subMesh.topology);
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    return range;
}

bool DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, Mesh* additionalStreamsMesh,
                    VertexBuffer* stream0Override)
{
    if (!HasGfxDevice() || mesh.GetSubMeshCount() == 0) return false;
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels.sourceMask, additionalStreamsMesh)) return false;
    if (stream0Override != nullptr && buffers.vertexStreamCount > 0) buffers.vertexStreams[0].buffer = stream0Override;
    GfxDevice& device = GetGfxDevice();
    const uint32_t subset = ClampSubset(subsetIndex, mesh.GetSubMeshCount());
    if (!mesh.IsSubMeshDrawable(subset)) return false;
    DrawRange(device, buffers, BuildSubMeshDrawRange(mesh.GetSubMesh(subset), TessellationActive(device)),
              channels.sourceMask);
    return true;
}

void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subsetIndex)
{
    if (!HasGfxDevice()) return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    RenderManager* manager = GetRenderManager();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetWorldMatrixAndType(matrix, 0);
    if (subsetIndex == -1)
    {
        for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubset(channels, mesh, int(i), nullptr);
    }
    else
    {
        DrawMeshSubset(channels, mesh, subsetIndex, nullptr);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

namespace
{
const MeshRenderData* GetNodeMeshData(const RenderNodeQueue& queue, const RenderNode& node)
{
    if (node.customDataOffset < 0) return nullptr;
    const MeshRenderData* data = reinterpret_cast<const MeshRenderData*>(queue.GetSideBuffer(node.customDataOffset));
    return data->sharedData != nullptr && !data->sharedData->m_SubMeshes.empty() ? data : nullptr;
}

void DrawNode(const RenderNodeQueue& queue, int nodeIndex, uint32_t channelMask, int subsetIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const MeshRenderData* data = GetNodeMeshData(queue, node);
    if (data == nullptr || !HasGfxDevice()) return;
    MeshBuffers buffers;
    if (!data->GetMeshBuffers(channelMask, buffers)) return;
    const dynamic_array<SubMesh>& subMeshes = data->sharedData->m_SubMeshes;
    GfxDevice& device = GetGfxDevice();
    const SubMesh& subMesh = subMeshes[ClampSubset(subsetIndex, uint32_t(subMeshes.size()))];
    device.SetWorldMatrixAndType(node.worldMatrix, uint32_t(node.transformType));
    if (node.propertyBlock != nullptr)
        device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(node.propertyBlock));
    DrawRange(device, buffers, BuildSubMeshDrawRange(subMesh, TessellationActive(device)), channelMask);
}

// Queued mesh nodes as the batching pass reads them: everything from the nodes' counted mesh data,
// never from the Mesh objects, which may have changed or gone since the queue was built.
class MeshNodeRunSource final : public BatchRunSource
{
public:
    MeshNodeRunSource(const RenderNodeQueue& queue, const RenderNodeBatchItem* items) : m_Queue(queue), m_Items(items)
    {
    }

    BatchItemMesh GetMesh(int item) const override
    {
        BatchItemMesh result;
        const RenderNode& node = Node(item);
        const MeshRenderData* data = GetNodeMeshData(m_Queue, node);
        if (data == nullptr) return result;
        result.data = data->sharedData;
        result.staticBatchID = node.staticBatchMeshID;
        result.hasAdditionalStreams = data->additionalSharedData != nullptr;
        result.subMesh = ClampSubset(m_Items[item].subsetIndex, uint32_t(data->sharedData->m_SubMeshes.size()));
        result.properties = node.propertyBlock;
        return result;
    }
    const Matrix4x4f& GetWorldMatrix(int item) const override { return Node(item).worldMatrix; }
    uint32_t GetTransformType(int item) const override { return uint32_t(Node(item).transformType); }
    bool GetMeshBuffers(int item, uint32_t channelMask, MeshBuffers& out) const override
    {
        const MeshRenderData* data = GetNodeMeshData(m_Queue, Node(item));
        if (data == nullptr) return false;
        // The combined mesh's own streams: a borrowed view, so no reference changes hands.
        MeshRenderData own = *data;
        own.additionalSharedData = nullptr;
        own.additionalRenderingData = nullptr;
        return own.GetMeshBuffers(channelMask, out);
    }
    void ApplyProperties(int item) const override
    {
        if (const ThreadSharedObject* block = Node(item).propertyBlock)
            GetGfxDevice().SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(block));
    }
    void DrawAlone(int item, uint32_t channelMask) const override
    {
        DrawNode(m_Queue, m_Items[item].nodeIndex, channelMask, m_Items[item].subsetIndex);
    }

private:
    const RenderNode& Node(int item) const { return m_Queue.GetNode(m_Items[item].nodeIndex); }

    const RenderNodeQueue& m_Queue;
    const RenderNodeBatchItem* m_Items;
};
} // namespace

void DrawMeshFirstSubset(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask)
{
    if (!HasGfxDevice() || mesh.GetSubMeshCount() == 0) return;
    GfxDevice& device = GetGfxDevice();
    if (device.GetRenderer() != kGfxRendererOpenGL)
    {
        DrawMeshSubset(channels, mesh, 0, nullptr);
        return;
    }
    const SharedMeshData& data = mesh.GetSharedMeshData();
    const SubMesh& subMesh = data.m_SubMeshes[0];
    if (CheckSubMeshRange(data, subMesh) != nullptr || !CanTransformVertexDataForBatching(data.m_VertexData, channelMask))
    {
        ErrorString("DrawMeshFirstSubset: the mesh cannot be copied in the layout of the pass's channels");
        return;
    }
    const uint32_t stride = ComputeVertexStride(channelMask, kDefaultVertexFormats);
    const uint32_t vertexCount = data.GetVertexCount();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, subMesh.indexCount, GfxPrimitiveType(subMesh.topology), chunk)) return;
    // The identity transform writes the vertices in the mask's default layout.
    TransformVertexDataForBatching(Matrix4x4f::MakeIdentity(), data.m_VertexData, 0, vertexCount, channelMask, stride,
                                   chunk.vertexPtr, 0);
    std::memcpy(chunk.indexPtr, data.m_IndexBuffer.data() + subMesh.firstByte, size_t(subMesh.indexCount) * 2);
    vbo.ReleaseChunk(chunk, vertexCount, subMesh.indexCount);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(channelMask);
    vbo.DrawChunk(chunk, channels.sourceMask, channelMask, format->GetVertexDeclaration(channelMask));
}

void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subsetIndex)
{
    DrawNode(queue, nodeIndex, channels.sourceMask, subsetIndex);
}

void DrawMeshRenderNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchItem* items, int count,
                                const ChannelAssigns& channels, bool allowDynamic)
{
    if (count <= 0 || !HasGfxDevice()) return;
    RenderBatchRuns(GetGfxDevice(), MeshNodeRunSource(queue, items), count, channels, allowDynamic);
}

void CleanupMeshRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    if (node.customDataOffset < 0) return;
    reinterpret_cast<MeshRenderData*>(queue.GetSideBuffer(node.customDataOffset))->Cleanup();
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!HasGfxDevice()) return;
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        TOVRA_LOG_AT("Can't do instanced Graphics.DrawProcedural", kLogModeError, 0);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats::Counters& counters = device.GetFrameStats().GetCounters();
    const int32_t drawn = vertexCount * instanceCount;
    counters.draw[GfxDeviceStats::kDrawCalls] += 1;
    counters.draw[GfxDeviceStats::kDrawBatches] += 1;
    for (int counter = 1; counter <= 3; ++counter)
        counters.draw[counter] += drawn;
}

void DrawProceduralIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t byteOffset)
{
    if (!HasGfxDevice()) return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasDrawIndirect)
    {
        TOVRA_LOG_AT("Can't do indirect Graphics.DrawProcedural", kLogModeError, 0);
        return;
    }
    if (argumentBufferID == 0)
    {
        TOVRA_LOG_AT("Graphics.DrawProcedural with invalid buffer", kLogModeError, 0);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, argumentBufferID, byteOffset);
    GfxDeviceStats::Counters& counters = device.GetFrameStats().GetCounters();
    for (int counter = 0; counter <= 4; ++counter)
        counters.draw[counter] += 1;
}
