#include "Runtime/Meshes/SharedMeshRenderingData.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    ReleaseAll();
}

void SharedMeshRenderingData::DeleteSelf()
{
    this->~SharedMeshRenderingData();
    DeleteWithLabel(this, kMemVertexData);
}

IndexBuffer* SharedMeshRenderingData::CreateIndexBuffer()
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

VertexBuffer* SharedMeshRenderingData::CreateVertexBuffer(int stream)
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
