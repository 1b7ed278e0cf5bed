#include "Runtime/Rendering/Renderers/MeshDrawing.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderData.h"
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

void DrawRange(GfxDevice& device, const MeshBuffers& buffers, const DrawBuffersRange& range,
               const ChannelAssigns& channels)
{
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channels.sourceMask);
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

bool DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, Mesh* additionalStreamsMesh)
{
    if (!HasGfxDevice() || mesh.GetSubMeshCount() == 0) return false;
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels.sourceMask, additionalStreamsMesh)) return false;
    GfxDevice& device = GetGfxDevice();
    const uint32_t subset = ClampSubset(subsetIndex, mesh.GetSubMeshCount());
    if (!mesh.IsSubMeshDrawable(subset)) return false;
    DrawRange(device, buffers, BuildSubMeshDrawRange(mesh.GetSubMesh(subset), TessellationActive(device)), channels);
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

void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subsetIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    if (node.customDataOffset < 0 || !HasGfxDevice()) return;
    const MeshRenderData& data =
        *reinterpret_cast<const MeshRenderData*>(queue.GetSideBuffer(node.customDataOffset));
    MeshBuffers buffers;
    if (data.sharedData == nullptr || !data.GetMeshBuffers(channels.sourceMask, buffers)) return;
    const dynamic_array<SubMesh>& subMeshes = data.sharedData->m_SubMeshes;
    if (subMeshes.empty()) return;
    GfxDevice& device = GetGfxDevice();
    const SubMesh& subMesh = subMeshes[ClampSubset(subsetIndex, uint32_t(subMeshes.size()))];
    device.SetWorldMatrixAndType(node.worldMatrix, uint32_t(node.transformType));
    if (node.propertyBlock != nullptr)
        device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(node.propertyBlock));
    DrawRange(device, buffers, BuildSubMeshDrawRange(subMesh, TessellationActive(device)), channels);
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
