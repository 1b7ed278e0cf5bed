#include "Runtime/GraphicsDevice/DynamicBatching.h"

#include <algorithm>
#include <bit>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/PrimitiveCount.h"
#include "Runtime/Meshes/BatchVertexTransform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/MeshVertexFormat.h"

namespace
{
bool CanDynamicBatchData(const SharedMeshData* data, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || data == nullptr || data->m_VertexData.GetDataPtr() == nullptr)
        return false;
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxVertexChannelProduct;
}
} // namespace

bool CanDynamicBatchMesh(const Mesh* mesh, uint32_t channelMask, uint32_t vertexCount)
{
    return mesh != nullptr && CanDynamicBatchData(&mesh->GetSharedMeshData(), channelMask, vertexCount);
}

uint32_t ClampSubMeshIndex(const Mesh& mesh, uint32_t index)
{
    const uint32_t count = mesh.GetSubMeshCount();
    return count == 0 ? 0 : std::min(index, count - 1);
}

namespace
{
constexpr int kStackStaticRanges = 70;
} // namespace

void DrawStaticBatchRun(GfxDevice& device, const MeshBuffers& buffers, const StaticBatchItem* items, int count,
                        uint32_t channelMask)
{
    if (count <= 0) return;
    device.SetWorldMatrixAndType(items[0].worldMatrix, 0);
    const bool tessellation = device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    DrawBuffersRange stackRanges[kStackStaticRanges];
    dynamic_array<DrawBuffersRange> heapRanges(kMemTempAlloc);
    DrawBuffersRange* ranges = stackRanges;
    if (count > kStackStaticRanges)
    {
        heapRanges.resize_uninitialized(size_t(count));
        ranges = heapRanges.data();
    }
    int primitives = 0;
    int vertices = 0;
    int rangeCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const SharedMeshData& data = *items[i].data;
        if (data.m_SubMeshes.empty()) continue;
        const uint32_t index = std::min<uint32_t>(items[i].subMeshIndex, uint32_t(data.m_SubMeshes.size()) - 1);
        if (CheckSubMeshRange(data, data.m_SubMeshes[index]) != nullptr) continue;
        const SubMesh subMesh = GetSubMeshDrawForm(data.m_SubMeshes[index], tessellation);
        DrawBuffersRange& range = ranges[rangeCount++];
        range = DrawBuffersRange();
        range.topology = GfxPrimitiveType(subMesh.topology);
        range.firstIndexByte = subMesh.firstByte;
        range.indexCount = subMesh.indexCount;
        range.firstVertex = subMesh.firstVertex;
        range.vertexCount = subMesh.vertexCount;
        primitives += CountTopologyPrimitives(range.topology, int(range.indexCount));
        vertices += int(range.vertexCount);
    }
    if (rangeCount == 0) return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, ranges, rangeCount,
                       buffers.vertexDecl, channelMask);
    device.AddBatchStats(primitives, vertices, count);
}

namespace
{
// Quads arrive as two triangles each.
int CountBatchPrimitives(GfxPrimitiveType topology, int indexCount)
{
    return CountTopologyPrimitives(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, indexCount);
}
} // namespace

bool GfxDevice::BeginDynamicBatch(const ChannelAssigns& shaderChannels, uint32_t channelsInVBO, size_t stride,
                                  VertexDeclaration* declaration, size_t vertexCount, size_t indexCount,
                                  GfxPrimitiveType topology)
{
    DynamicBatchState& batch = m_DynamicBatch;
    batch.startTicks = GetPlatformLayer().GetTicks();
    batch.channels = shaderChannels;
    batch.channelMask = channelsInVBO;
    batch.vertexLimit = uint32_t(std::min<size_t>(vertexCount, kDynamicBatchMaxVertices));
    batch.topology = topology;
    batch.stride = uint32_t(stride);
    batch.declaration = declaration;
    batch.indexLimit = uint32_t(topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount);
    batch.vertices = 0;
    batch.indices = 0;
    batch.meshes = 0;
    const GfxPrimitiveType requested = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    batch.open = GetDynamicVBO().GetChunk(batch.stride, batch.vertexLimit, batch.indexLimit, requested, batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexPtr);
    batch.indexWrite = batch.chunk.indexPtr;
    if (!batch.open) batch.chunk = DynamicVBOChunkHandle();
    return batch.open;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                 uint32_t transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.open) return;
    const bool quads = batch.topology == kPrimitiveQuads;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const uint32_t sourceIndices = quads ? indexCount / 4 * 4 : indexCount;
    uint32_t written = quads ? sourceIndices / 4 * 6 : sourceIndices;
    if (strip && batch.meshes > 0) written += 2;
    if (strip && (sourceIndices & 1) != 0) written += 1;
    // The chunk holds what Begin asked for; a mesh beyond it would write past the mapped memory.
    if (batch.vertices + vertexCount > batch.vertexLimit || batch.indices + written > batch.indexLimit)
    {
        ErrorString("DynamicBatchMesh: the mesh does not fit in the batch's vertex and index limits; skipped");
        return;
    }
    // The vertices first: the transform checks the mesh's channels and vertex range against the
    // batch's layout and stride, and writes nothing when they do not fit, so the indices are then
    // left unwritten too (and the chunk never draws vertices nobody wrote).
    if (!TransformVertexDataForBatching(matrix, vertices, firstVertex, vertexCount, batch.channelMask, batch.stride,
                                        batch.vertexWrite, transformType))
    {
        ErrorString("DynamicBatchMesh: the mesh's vertices do not hold the batch's channels; skipped");
        return;
    }

    dynamic_array<uint16_t> quadIndices(kMemTempAlloc);
    const uint16_t* source = indices;
    uint32_t count = sourceIndices;
    if (quads)
    {
        quadIndices.resize_uninitialized(size_t(sourceIndices / 4 * 6));
        for (uint32_t q = 0; q < sourceIndices / 4; ++q)
        {
            const uint16_t* in = indices + 4 * q;
            uint16_t* out = quadIndices.data() + 6 * q;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = in[0];
            out[4] = in[2];
            out[5] = in[3];
        }
        source = quadIndices.data();
        count = uint32_t(quadIndices.size());
    }

    const int32_t rebase = int32_t(batch.vertices) - int32_t(firstVertex);
    uint16_t* out = batch.indexWrite;
    if (strip && batch.meshes > 0 && count > 0)
    {
        // Two degenerate triangles join this strip to the previous one.
        out[0] = out[-1];
        out[1] = uint16_t(int32_t(source[0]) + rebase);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = uint16_t(int32_t(source[i]) + rebase);
    out += count;
    if (strip && (count & 1) != 0)
    {
        // An odd strip repeats its last index so the next one keeps its winding.
        out[0] = out[-1];
        ++out;
    }

    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.indices += uint32_t(out - batch.indexWrite);
    batch.indexWrite = out;
    batch.vertices += vertexCount;
    ++batch.meshes;
}

void GfxDevice::EndDynamicBatch(uint32_t transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.open) return;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch.chunk, batch.vertices, batch.indices);
    SetWorldMatrixAndType(Matrix4x4f::MakeIdentity(), transformType);
    vbo.DrawChunk(batch.chunk, batch.channels.sourceMask, batch.channelMask, batch.declaration);
    batch.chunk = DynamicVBOChunkHandle();
    // Through the device: a threaded client counts it on the worker with the draws.
    AddDynamicBatchStats(CountBatchPrimitives(batch.topology, int(batch.indices)), int(batch.vertices),
                         int(batch.meshes));
    m_Stats.AddDynamicBatchTicks(GetPlatformLayer().GetTicks() - batch.startTicks);
    batch.open = false;
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;
}

namespace
{
constexpr uint32_t kTexCoordChannels = (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) |
                                       (1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3);

bool Provides(const SharedMeshData& data, uint32_t required)
{
    return (data.m_VertexData.GetChannelMask() & required) == required;
}

bool SameTexCoordFormats(const SharedMeshData& a, const SharedMeshData& b, uint32_t required)
{
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((required & (1u << channel)) == 0) continue;
        const ChannelInfo& x = a.m_VertexData.GetChannel(channel);
        const ChannelInfo& y = b.m_VertexData.GetChannel(channel);
        if (x.format != y.format || x.dimension != y.dimension) return false;
    }
    return true;
}

uint32_t StripExtra(int topology, uint32_t extra)
{
    return topology == kMeshTopologyTriangleStrip ? extra : 0;
}

// A run of one combined mesh from item first; answers the item after it.
int DrawStaticRun(GfxDevice& device, const BatchRunSource& source, int first, int count, const BatchItemMesh& mesh,
                  uint32_t required, dynamic_array<StaticBatchItem>& run)
{
    const int topology = mesh.data->m_SubMeshes[mesh.subMesh].topology;
    run.clear();
    run.push_back({source.GetWorldMatrix(first), mesh.data, mesh.subMesh});
    uint32_t indices = mesh.data->m_SubMeshes[mesh.subMesh].indexCount;
    int next = first + 1;
    for (; next < count; ++next)
    {
        const BatchItemMesh other = source.GetMesh(next);
        if (other.data == nullptr || other.staticBatchID != mesh.staticBatchID || other.properties != mesh.properties ||
            other.data->m_SubMeshes[other.subMesh].topology != topology || !Provides(*other.data, required))
            break;
        indices += other.data->m_SubMeshes[other.subMesh].indexCount + StripExtra(topology, 3);
        if (indices > kStaticBatchMaxIndices) break;
        run.push_back({source.GetWorldMatrix(next), other.data, other.subMesh});
    }
    MeshBuffers buffers;
    if (source.GetMeshBuffers(first, required, buffers))
    {
        if (mesh.properties != nullptr) source.ApplyProperties(first);
        DrawStaticBatchRun(device, buffers, run.data(), int(run.size()), required);
    }
    return next;
}

// What the item itself decides about joining a dynamic batch, whatever its mesh.
bool IsDynamicItem(const BatchRunSource& source, int item, const BatchItemMesh& mesh)
{
    return mesh.staticBatchID == 0 && !mesh.hasAdditionalStreams && (source.GetTransformType(item) & 4) == 0;
}

// What the mesh's sub-mesh decides: the same for every item that draws it.
bool IsDynamicMesh(const BatchItemMesh& mesh, uint32_t required)
{
    const SubMesh& subMesh = mesh.data->m_SubMeshes[mesh.subMesh];
    return Provides(*mesh.data, required) && CanTransformVertexDataForBatching(mesh.data->m_VertexData, required) &&
           CanDynamicBatchData(mesh.data, required, subMesh.vertexCount) && subMesh.topology != kMeshTopologyLineStrip &&
           subMesh.indexCount + StripExtra(subMesh.topology, 1) < kDynamicBatchMaxIndices &&
           CheckSubMeshRange(*mesh.data, subMesh) == nullptr;
}

bool IsDynamicCandidate(const BatchRunSource& source, int item, const BatchItemMesh& mesh, uint32_t required)
{
    return IsDynamicItem(source, item, mesh) && IsDynamicMesh(mesh, required);
}

// How far a dynamic batch from item first reaches, with its vertex and index totals.
int ExtendDynamicRun(const BatchRunSource& source, int first, int count, const BatchItemMesh& mesh, uint32_t required,
                     uint32_t& vertices, uint32_t& indices)
{
    const int topology = mesh.data->m_SubMeshes[mesh.subMesh].topology;
    vertices = mesh.data->m_SubMeshes[mesh.subMesh].vertexCount;
    indices = mesh.data->m_SubMeshes[mesh.subMesh].indexCount;
    int next = first + 1;
    for (; next < count; ++next)
    {
        const BatchItemMesh other = source.GetMesh(next);
        if (other.data == nullptr || other.properties != mesh.properties || !IsDynamicItem(source, next, other))
            break;
        // Runs mostly repeat the first item's mesh, which passed every mesh check already (an index
        // range check and a channel walk per item otherwise).
        const bool sameMesh = other.data == mesh.data && other.subMesh == mesh.subMesh;
        const SubMesh& subMesh = other.data->m_SubMeshes[other.subMesh];
        const uint32_t moreIndices = subMesh.indexCount + StripExtra(topology, 3);
        if (vertices + subMesh.vertexCount > kDynamicBatchMaxVertices || indices + moreIndices > kDynamicBatchMaxIndices)
            break;
        if (!sameMesh && (!IsDynamicMesh(other, required) || subMesh.topology != topology ||
                          !SameTexCoordFormats(*mesh.data, *other.data, required) ||
                          (other.data->m_VertexData.GetChannelMask() & required) !=
                              (mesh.data->m_VertexData.GetChannelMask() & required)))
            break;
        vertices += subMesh.vertexCount;
        indices += moreIndices;
    }
    return next;
}

void DrawDynamicRun(GfxDevice& device, const BatchRunSource& source, int first, int end, const BatchItemMesh& mesh,
                    const ChannelAssigns& channels, uint32_t required, uint32_t vertices, uint32_t indices)
{
    const int topology = mesh.data->m_SubMeshes[mesh.subMesh].topology;
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(required);
    const uint32_t stride = ComputeVertexStride(required, kDefaultVertexFormats);
    // Strips may add one padding index each.
    const uint32_t indexLimit = indices + StripExtra(topology, uint32_t(end - first));
    if (mesh.properties != nullptr) source.ApplyProperties(first);
    if (!device.BeginDynamicBatch(channels, required, stride, format->GetVertexDeclaration(required), vertices,
                                  indexLimit, GfxPrimitiveType(topology)))
        return;
    for (int k = first; k < end; ++k)
    {
        const BatchItemMesh item = source.GetMesh(k);
        const SubMesh& subMesh = item.data->m_SubMeshes[item.subMesh];
        const uint16_t* subMeshIndices =
            reinterpret_cast<const uint16_t*>(item.data->m_IndexBuffer.data() + subMesh.firstByte);
        device.DynamicBatchMesh(source.GetWorldMatrix(k), item.data->m_VertexData, subMesh.firstVertex,
                                subMesh.vertexCount, subMeshIndices, subMesh.indexCount, source.GetTransformType(k));
    }
    device.EndDynamicBatch(0);
}

// The render items' side of the walk: meshes as their renderers reported them.
class RenderItemSource final : public BatchRunSource
{
public:
    RenderItemSource(GfxDevice& device, const BatchRenderItem* items) : m_Device(device), m_Items(items) {}

    BatchItemMesh GetMesh(int item) const override { return GetBatchItemMesh(m_Items[item]); }
    const Matrix4x4f& GetWorldMatrix(int item) const override { return m_Items[item].worldMatrix; }
    uint32_t GetTransformType(int item) const override { return m_Items[item].transformType; }
    bool GetMeshBuffers(int item, uint32_t channelMask, MeshBuffers& out) const override
    {
        return m_Items[item].mesh->GetMeshBuffers(out, channelMask);
    }
    void ApplyProperties(int item) const override { ApplyBatchItemProperties(m_Device, m_Items[item]); }
    void DrawAlone(int item, uint32_t required) const override
    {
        DrawBatchItemAlone(m_Device, m_Items[item], m_Items[item].worldMatrix, required);
    }

private:
    GfxDevice& m_Device;
    const BatchRenderItem* m_Items;
};
} // namespace

BatchItemMesh GetBatchItemMesh(const BatchRenderItem& item)
{
    BatchItemMesh result;
    if (item.mesh == nullptr || item.mesh->GetSubMeshCount() == 0) return result;
    result.data = &item.mesh->GetSharedMeshData();
    result.staticBatchID = item.staticBatchID;
    result.hasAdditionalStreams = item.additionalStreamsMesh != nullptr;
    result.subMesh = ClampSubMeshIndex(*item.mesh, item.subMeshIndex);
    result.properties = item.properties;
    return result;
}

void ApplyBatchItemProperties(GfxDevice& device, const BatchRenderItem& item)
{
    if (item.properties != nullptr) device.SetShaderPropertiesCopied(*item.properties);
}

void DrawBatchItemAlone(GfxDevice& device, const BatchRenderItem& item, const Matrix4x4f& worldMatrix,
                        uint32_t channelMask)
{
    ApplyBatchItemProperties(device, item);
    device.SetWorldMatrixAndType(worldMatrix, item.transformType);
    const uint32_t subMesh = ClampSubMeshIndex(*item.mesh, item.subMeshIndex);
    if (!item.mesh->IsSubMeshDrawable(subMesh)) return;
    MeshBuffers buffers;
    if (!item.mesh->GetMeshBuffers(buffers, channelMask, item.additionalStreamsMesh)) return;
    const bool tessellation = device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    const SubMesh drawn = item.mesh->GetSubMeshForDrawing(subMesh, tessellation);
    DrawBuffersRange range;
    range.topology = GfxPrimitiveType(drawn.topology);
    range.firstIndexByte = drawn.firstByte;
    range.indexCount = drawn.indexCount;
    range.firstVertex = drawn.firstVertex;
    range.vertexCount = drawn.vertexCount;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channelMask);
}

uint32_t GetBatchRequiredChannels(uint32_t mask)
{
    const uint32_t sets = mask & kTexCoordChannels;
    if (sets == 0) return mask;
    const int low = std::countr_zero(sets), high = 31 - std::countl_zero(sets);
    return mask | (((1u << (high + 1)) - 1) & ~((1u << low) - 1));
}

void RenderBatchRuns(GfxDevice& device, const BatchRunSource& source, int count, const ChannelAssigns& channels,
                     bool allowDynamic)
{
    const uint32_t required = GetBatchRequiredChannels(channels.sourceMask);
    dynamic_array<StaticBatchItem> staticItems(kMemTempAlloc);
    for (int i = 0; i < count;)
    {
        const BatchItemMesh first = source.GetMesh(i);
        if (first.data == nullptr)
        {
            ++i;
            continue;
        }
        if (first.staticBatchID != 0 && Provides(*first.data, required))
        {
            i = DrawStaticRun(device, source, i, count, first, required, staticItems);
            continue;
        }
        if (allowDynamic && IsDynamicCandidate(source, i, first, required))
        {
            uint32_t vertices = 0, indices = 0;
            const int next = ExtendDynamicRun(source, i, count, first, required, vertices, indices);
            if (next - i >= 2)
            {
                DrawDynamicRun(device, source, i, next, first, channels, required, vertices, indices);
                i = next;
                continue;
            }
        }
        source.DrawAlone(i, required);
        ++i;
    }
}

void RenderBatch(GfxDevice& device, const BatchRenderItem* items, int count, const ChannelAssigns& channels,
                 const ShaderPropertySheet* passProperties, bool sharedProperties, bool allowDynamic)
{
    if (passProperties != nullptr && sharedProperties)
        device.SetShaderPropertiesShared(*passProperties);
    else if (passProperties != nullptr)
        device.SetShaderPropertiesCopied(*passProperties);
    RenderBatchRuns(device, RenderItemSource(device, items), count, channels, allowDynamic);
}
