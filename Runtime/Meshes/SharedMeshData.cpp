#include "Runtime/Meshes/SharedMeshData.h"

#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"

SharedMeshData::SharedMeshData(MemoryLabel label)
    : m_IndexBuffer(label), m_SubMeshes(label), m_BindPose(label), m_Skin(label), m_Skin2(label), m_Skin1(label)
{
}

SharedMeshData::SharedMeshData(const SharedMeshData& source, MemoryLabel label)
    : m_VertexData(source.m_VertexData, source.m_VertexData.GetChannelMask()), m_IndexBuffer(label),
      m_SubMeshes(label), m_BindPose(label), m_Skin(label), m_Skin2(label), m_Skin1(label)
{
    m_IndexBuffer.assign(source.m_IndexBuffer.begin(), source.m_IndexBuffer.end());
    m_SubMeshes.assign(source.m_SubMeshes.begin(), source.m_SubMeshes.end());
    m_BindPose.assign(source.m_BindPose.begin(), source.m_BindPose.end());
    m_Skin.assign(source.m_Skin.begin(), source.m_Skin.end());
    m_Shapes = source.m_Shapes;
    m_Skin2.assign(source.m_Skin2.begin(), source.m_Skin2.end());
    m_Skin1.assign(source.m_Skin1.begin(), source.m_Skin1.end());
}

void SharedMeshData::DeleteSelf()
{
    this->~SharedMeshData();
    DeleteWithLabel(this, kMemVertexData);
}

const char* CheckSubMeshRange(const SharedMeshData& data, const SubMesh& subMesh)
{
    const uint64_t end = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2;
    if ((subMesh.firstByte & 1) != 0 || end > data.m_IndexBuffer.size())
        return "Sub-mesh index range lies outside the index buffer";
    const uint32_t vertexCount = data.GetVertexCount();
    // The draw's vertex range reaches the device as it is stored.
    if (uint64_t(subMesh.firstVertex) + uint64_t(subMesh.vertexCount) > vertexCount)
        return "Sub-mesh vertex range lies outside the vertex data";
    uint16_t index;
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
    {
        std::memcpy(&index, data.m_IndexBuffer.data() + subMesh.firstByte + 2 * i, 2);
        if (index >= vertexCount)
            return "Sub-mesh index refers past the last vertex";
    }
    return nullptr;
}
