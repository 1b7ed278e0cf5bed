#include "Runtime/Meshes/MeshRenderData.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"

void MeshRenderData::Init(Mesh& mesh, Mesh* additionalStreamsMesh, int32_t rendererInstanceID_,
                          VertexBuffer* stream0Override_)
{
    sharedData = mesh.AcquireSharedMeshData();
    renderingData = mesh.AcquireSharedMeshRenderingData();
    additionalSharedData = additionalStreamsMesh ? additionalStreamsMesh->AcquireSharedMeshData() : nullptr;
    additionalRenderingData = additionalStreamsMesh ? additionalStreamsMesh->AcquireSharedMeshRenderingData() : nullptr;
    rendererInstanceID = rendererInstanceID_;
    stream0Override = stream0Override_;
}

void MeshRenderData::Cleanup()
{
    for (SharedMeshData** data : {&sharedData, &additionalSharedData})
    {
        if (*data != nullptr)
            (*data)->Release();
        *data = nullptr;
    }
    for (SharedMeshRenderingData** data : {&renderingData, &additionalRenderingData})
    {
        if (*data != nullptr)
            (*data)->Release();
        *data = nullptr;
    }
}

bool MeshRenderData::GetMeshBuffers(ShaderChannelMask requested, MeshBuffers& out) const
{
    if (renderingData == nullptr || renderingData->m_VertexFormat == nullptr || sharedData == nullptr ||
        sharedData->GetVertexCount() == 0)
    {
        out.Clear();
        return false;
    }
    out.indexBuffer = renderingData->m_IndexBuffer;
    out.vertexStreamCount = 0;
    out.vertexDecl = nullptr;
    for (const VertexStreamSource& stream : renderingData->m_VertexStreams)
    {
        if (stream.buffer == nullptr)
            break;
        out.AddStream(stream.buffer, stream.stride);
    }
    if (stream0Override != nullptr)
    {
        out.vertexStreams[0].buffer = stream0Override;
        if (out.vertexStreamCount < 1)
            out.vertexStreamCount = 1;
    }
    ShaderChannelMask available = renderingData->m_VertexFormat->GetAvailableChannels();
    const MeshVertexFormat* second = nullptr;
    if (additionalRenderingData != nullptr)
    {
        bool appended = false;
        for (const VertexStreamSource& stream : additionalRenderingData->m_VertexStreams)
            if (stream.buffer != nullptr)
                appended |= out.AddStream(stream.buffer, stream.stride);
        if (appended && additionalRenderingData->m_VertexFormat != nullptr)
        {
            available |= additionalRenderingData->m_VertexFormat->GetAvailableChannels();
            second = additionalRenderingData->m_VertexFormat;
        }
    }
    GfxDevice& device = GetGfxDevice();
    AddDefaultStreams(device, out, sharedData->GetVertexCount(), requested, available);
    out.vertexDecl = renderingData->m_VertexFormat->GetVertexDeclaration(requested, second);
    return out.indexBuffer != nullptr || out.vertexStreamCount > 0;
}
