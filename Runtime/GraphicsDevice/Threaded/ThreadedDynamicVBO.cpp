#include "Runtime/GraphicsDevice/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"

DynamicVBO& ThreadedDynamicVBO::RealPool() const
{
    return m_Device.GetRealDevice()->GetDynamicVBO();
}

void ThreadedDynamicVBO::FreeStaging()
{
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

bool ThreadedDynamicVBO::GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount,
                                  GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    if (!m_Device.IsSerializing())
    {
        if (m_Device.GetRealDevice() == nullptr) return false;
        return RealPool().GetChunk(vertexStride, vertexCount, indexCount, topology, handle);
    }
    m_Stride = vertexStride;
    m_Topology = topology;
    InitChunkHandle(handle);
    const uint64_t vertexBytes = uint64_t(vertexStride) * vertexCount;
    // The stream carries 32-bit sizes.
    m_Valid = vertexBytes <= 0xFFFFFFFFu && indexCount <= 0x7FFFFFFFu;
    if (m_Valid && vertexCount > 0)
    {
        m_VertexStaging.resize_uninitialized(size_t(vertexBytes));
        handle.vertexPtr = m_VertexStaging.data();
    }
    if (m_Valid && indexCount > 0)
    {
        m_IndexStaging.resize_uninitialized(indexCount);
        handle.indexPtr = m_IndexStaging.data();
    }
    m_LastChunkResult = m_Valid;
    return m_Valid;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Device.IsSerializing())
    {
        if (m_Device.GetRealDevice() != nullptr) RealPool().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    const bool wasValid = m_Valid;
    m_Valid = false;
    // Never more than the staging holds.
    if (uint64_t(vertexCount) * m_Stride > m_VertexStaging.size() || indexCount > m_IndexStaging.size() || !wasValid)
    {
        vertexCount = 0;
        indexCount = 0;
    }
    m_LastVertexCount = vertexCount;
    m_LastIndexCount = indexCount;
    if (vertexCount == 0 || (indexCount == 0 && !m_IndexStaging.empty()))
    {
        m_LastVertexCount = 0;
        FreeStaging();
        return;
    }
    m_Device.RecordDynamicVBOChunk(handle, m_Stride, vertexCount, indexCount, m_Topology, m_VertexStaging.data(),
                                   m_IndexStaging.data());
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                                   uint32_t availableChannels, VertexDeclaration* declaration,
                                   const DynamicVBOSubRange* subRanges, int subRangeCount)
{
    if (!m_Device.IsSerializing())
    {
        if (m_Device.GetRealDevice() != nullptr)
            RealPool().DrawChunk(handle, requiredChannels, availableChannels, RealDeclarationOf(declaration),
                                 subRanges, subRangeCount);
        return;
    }
    m_Device.BeforeDrawCall();
    const bool defaultRange = subRanges == nullptr || subRangeCount <= 0;
    const uint32_t vertexCount = defaultRange ? m_LastVertexCount : subRanges[0].vertexCount;
    if (vertexCount == 0) return;
    // The worker's pool draws the whole chunk when no range travels.
    m_Device.RecordDynamicVBODraw(handle, requiredChannels, availableChannels, declaration,
                                  defaultRange ? nullptr : subRanges, defaultRange ? 0 : subRangeCount);
}
