#include "Runtime/GraphicsDevice/DynamicBatching.h"

#include <algorithm>
#include <bit>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/PrimitiveCount.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/MeshVertexFormat.h"

DynamicBatchingServices& GetDynamicBatchingServices()
{
    static DynamicBatchingServices services;
    return services;
}

bool CanDynamicBatchMesh(const Mesh* mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || mesh == nullptr ||
        mesh->GetVertexData().GetDataPtr() == nullptr)
        return false;
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxVertexChannelProduct;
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
        const Mesh& mesh = *items[i].mesh;
        const uint32_t index = ClampSubMeshIndex(mesh, items[i].subMeshIndex);
        if (!mesh.IsSubMeshDrawable(index)) continue;
        const SubMesh subMesh = mesh.GetSubMeshForDrawing(index, tessellation);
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
    auto* transform = GetDynamicBatchingServices().transformVertices;
    if (transform == nullptr)
    {
        ErrorString("DynamicBatchMesh: no vertex transform is installed; mesh skipped");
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

    transform(matrix, vertices, firstVertex, vertexCount, batch.channelMask, batch.stride, batch.vertexWrite,
              transformType);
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
    m_Stats.AddDynamicBatch(CountBatchPrimitives(batch.topology, int(batch.indices)), int(batch.vertices),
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

// Texture-coordinate channels made contiguous from the lowest used set to the highest.
uint32_t RequiredChannels(uint32_t mask)
{
    const uint32_t sets = mask & kTexCoordChannels;
    if (sets == 0) return mask;
    const int low = std::countr_zero(sets), high = 31 - std::countl_zero(sets);
    return mask | (((1u << (high + 1)) - 1) & ~((1u << low) - 1));
}

struct BatchItemMesh
{
    Mesh* mesh = nullptr;
    Mesh* additional = nullptr;
    int staticBatchID = 0;
    uint32_t subMesh = 0;
};

BatchItemMesh GetItemMesh(const BatchRenderItem& item)
{
    const DynamicBatchingServices& services = GetDynamicBatchingServices();
    BatchItemMesh result;
    if (services.getMesh != nullptr) result.mesh = services.getMesh(item.renderer);
    if (result.mesh == nullptr) return result;
    if (services.getStaticBatchID != nullptr) result.staticBatchID = services.getStaticBatchID(item.renderer);
    if (services.getAdditionalStreamsMesh != nullptr)
        result.additional = services.getAdditionalStreamsMesh(item.renderer);
    result.subMesh = ClampSubMeshIndex(*result.mesh, item.subMeshIndex);
    return result;
}

bool Provides(const Mesh& mesh, const Mesh* additional, uint32_t required)
{
    uint32_t available = mesh.GetAvailableChannels();
    if (additional != nullptr) available |= additional->GetAvailableChannels();
    return (available & required) == required;
}

bool SameTexCoordFormats(const Mesh& a, const Mesh& b, uint32_t required)
{
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((required & (1u << channel)) == 0) continue;
        const ChannelInfo& x = a.GetVertexData().GetChannel(channel);
        const ChannelInfo& y = b.GetVertexData().GetChannel(channel);
        if (x.format != y.format || x.dimension != y.dimension) return false;
    }
    return true;
}

void DrawItemAlone(GfxDevice& device, const BatchRenderItem& item, const BatchItemMesh& mesh, uint32_t required)
{
    if (item.properties != nullptr) device.SetShaderPropertiesCopied(*item.properties);
    device.SetWorldMatrixAndType(item.worldMatrix, item.transformType);
    if (!mesh.mesh->IsSubMeshDrawable(mesh.subMesh)) return;
    MeshBuffers buffers;
    if (!mesh.mesh->GetMeshBuffers(buffers, required, mesh.additional)) return;
    const bool tessellation = device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    const SubMesh subMesh = mesh.mesh->GetSubMeshForDrawing(mesh.subMesh, tessellation);
    DrawBuffersRange range;
    range.topology = GfxPrimitiveType(subMesh.topology);
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, required);
}
} // namespace

void RenderBatch(GfxDevice& device, const BatchRenderItem* items, int count, const ChannelAssigns& channels,
                 const ShaderPropertySheet& passProperties, bool sharedProperties, bool allowDynamic)
{
    if (sharedProperties)
        device.SetShaderPropertiesShared(passProperties);
    else
        device.SetShaderPropertiesCopied(passProperties);
    const uint32_t required = RequiredChannels(channels.sourceMask);

    dynamic_array<StaticBatchItem> staticItems(kMemTempAlloc);
    for (int i = 0; i < count;)
    {
        const BatchItemMesh first = GetItemMesh(items[i]);
        if (first.mesh == nullptr)
        {
            ++i;
            continue;
        }
        const SubMesh& firstSubMesh = first.mesh->GetSubMesh(first.subMesh);
        const int topology = firstSubMesh.topology;

        if (first.staticBatchID != 0 && Provides(*first.mesh, nullptr, required))
        {
            staticItems.clear();
            staticItems.push_back({items[i].worldMatrix, first.mesh, first.subMesh});
            uint32_t indices = firstSubMesh.indexCount;
            int next = i + 1;
            for (; next < count; ++next)
            {
                const BatchItemMesh other = GetItemMesh(items[next]);
                if (other.mesh == nullptr || other.staticBatchID != first.staticBatchID ||
                    other.mesh->GetSubMesh(other.subMesh).topology != topology ||
                    !Provides(*other.mesh, nullptr, required))
                    break;
                indices += other.mesh->GetSubMesh(other.subMesh).indexCount +
                           (topology == kMeshTopologyTriangleStrip ? 3 : 0);
                if (indices > kStaticBatchMaxIndices) break;
                staticItems.push_back({items[next].worldMatrix, other.mesh, other.subMesh});
            }
            MeshBuffers buffers;
            if (first.mesh->GetMeshBuffers(buffers, required))
                DrawStaticBatchRun(device, buffers, staticItems.data(), int(staticItems.size()), required);
            i = next;
            continue;
        }

        const uint32_t firstIndices = firstSubMesh.indexCount + (topology == kMeshTopologyTriangleStrip ? 1 : 0);
        const bool candidate = allowDynamic && first.staticBatchID == 0 && first.additional == nullptr &&
                               Provides(*first.mesh, nullptr, required) &&
                               CanDynamicBatchMesh(first.mesh, required, firstSubMesh.vertexCount) &&
                               topology != kMeshTopologyLineStrip && firstIndices < kDynamicBatchMaxIndices &&
                               (items[i].transformType & 4) == 0;
        int next = i + 1;
        uint32_t vertices = firstSubMesh.vertexCount;
        uint32_t indices = firstSubMesh.indexCount;
        if (candidate)
            for (; next < count; ++next)
            {
                const BatchItemMesh other = GetItemMesh(items[next]);
                if (other.mesh == nullptr) break;
                const SubMesh& subMesh = other.mesh->GetSubMesh(other.subMesh);
                const uint32_t moreIndices =
                    subMesh.indexCount + (topology == kMeshTopologyTriangleStrip ? 3 : 0);
                if (other.staticBatchID != 0 || other.additional != nullptr || subMesh.topology != topology ||
                    (items[next].transformType & 4) != 0 ||
                    !CanDynamicBatchMesh(other.mesh, required, subMesh.vertexCount) ||
                    vertices + subMesh.vertexCount > kDynamicBatchMaxVertices ||
                    indices + moreIndices > kDynamicBatchMaxIndices ||
                    !SameTexCoordFormats(*first.mesh, *other.mesh, required) ||
                    (other.mesh->GetAvailableChannels() & required) != (first.mesh->GetAvailableChannels() & required))
                    break;
                vertices += subMesh.vertexCount;
                indices += moreIndices;
            }
        if (candidate && next - i >= 2)
        {
            MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(required);
            const uint32_t stride = ComputeVertexStride(required, kDefaultVertexFormats);
            // Strips may add one padding index each.
            const uint32_t indexLimit = indices + (topology == kMeshTopologyTriangleStrip ? uint32_t(next - i) : 0);
            if (device.BeginDynamicBatch(channels, required, stride, format->GetVertexDeclaration(required), vertices,
                                         indexLimit, GfxPrimitiveType(topology)))
            {
                for (int k = i; k < next; ++k)
                {
                    const BatchItemMesh item = GetItemMesh(items[k]);
                    const SubMesh& subMesh = item.mesh->GetSubMesh(item.subMesh);
                    const uint16_t* subMeshIndices = item.mesh->GetSubMeshIndexData(item.subMesh);
                    if (subMeshIndices == nullptr) continue;
                    device.DynamicBatchMesh(items[k].worldMatrix, item.mesh->GetVertexData(), subMesh.firstVertex,
                                            subMesh.vertexCount, subMeshIndices, subMesh.indexCount,
                                            items[k].transformType);
                }
                device.EndDynamicBatch(0);
            }
            i = next;
            continue;
        }
        DrawItemAlone(device, items[i], first, required);
        ++i;
    }
}
