#include "Runtime/Meshes/SharedMeshRenderingData.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"

SharedMeshRenderingData::SharedMeshRenderingData(SharedMeshRenderingData& source)
    : m_IndexBuffer(source.m_IndexBuffer), m_VertexFormat(source.m_VertexFormat)
{
    for (int s = 0; s < MeshBuffers::kMaxStreams; ++s)
    {
        m_VertexStreams[s] = source.m_VertexStreams[s];
        source.m_VertexStreams[s] = {};
    }
    source.m_IndexBuffer = nullptr;
}

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    ReleaseAll();
}

void SharedMeshRenderingData::DeleteSelf()
{
    this->~SharedMeshRenderingData();
    DeleteWithLabel(this, kMemVertexData);
}

GfxBuffer* SharedMeshRenderingData::CreateIndexBuffer()
{
    if (m_IndexBuffer == nullptr && HasGfxDevice())
        m_IndexBuffer = GetGfxDevice().CreateIndexBuffer();
    return m_IndexBuffer;
}

void SharedMeshRenderingData::ReleaseIndexBuffer()
{
    if (m_IndexBuffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

GfxBuffer* SharedMeshRenderingData::CreateVertexBuffer(int stream)
{
    if (m_VertexStreams[stream].buffer == nullptr && HasGfxDevice())
        m_VertexStreams[stream].buffer = GetGfxDevice().CreateVertexBuffer();
    return m_VertexStreams[stream].buffer;
}

void SharedMeshRenderingData::ReleaseVertexBuffer(int stream)
{
    if (m_VertexStreams[stream].buffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteBuffer(m_VertexStreams[stream].buffer);
    m_VertexStreams[stream] = {};
}

void SharedMeshRenderingData::ReleaseAll()
{
    ReleaseIndexBuffer();
    for (int s = 0; s < MeshBuffers::kMaxStreams; ++s)
        ReleaseVertexBuffer(s);
    m_VertexFormat = nullptr;
}
