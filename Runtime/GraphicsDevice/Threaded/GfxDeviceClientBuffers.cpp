#include <cstring>

#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/VertexData.h"

// Buffers, declarations and pose buffers: the client hands out its wrappers at once; while
// serializing the worker stores the real objects into them when it executes the creation.
template <class Kind> Kind* GfxDeviceClient::CreateBuffer(GfxCommand command)
{
    ThreadedBuffer<Kind>* buffer = NewObjectWithLabel<ThreadedBuffer<Kind>>(kMemGfxThread);
    LinkBuffer(*buffer);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            buffer->real = command == kGfxCmd_CreateIndexBuffer
                               ? static_cast<GfxBuffer*>(m_RealDevice->CreateIndexBuffer())
                               : m_RealDevice->CreateVertexBuffer();
        return buffer;
    }
    Record(command, static_cast<GfxBuffer*>(buffer));
    Submit();
    return buffer;
}

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    return CreateBuffer<IndexBuffer>(kGfxCmd_CreateIndexBuffer);
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    return CreateBuffer<VertexBuffer>(kGfxCmd_CreateVertexBuffer);
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr) return;
    UnlinkBuffer(*buffer);
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    // A write left open would leak its staging block with the wrapper.
    TOVRA_FREE(kMemGfxThread, fields->staging);
    fields->staging = nullptr;
    if (!m_Serialize)
    {
        // Without a real device the wrapper has no real buffer to delete.
        DeleteThreadedBuffer(m_RealDevice != nullptr ? *m_RealDevice : static_cast<GfxDevice&>(*this),
                             buffer);
        return;
    }
    Record(kGfxCmd_DeleteBuffer, buffer);
    Submit();
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, int usageMode, int mode, size_t size, const void* data,
                                   uint32_t flags)
{
    if (buffer == nullptr) return;
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    fields->usageMode = usageMode;
    fields->mode = mode;
    buffer->SetBufferSize(size);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UpdateBuffer(fields->real, usageMode, mode, size, data, flags);
        return;
    }
    Record(kGfxCmd_UpdateBuffer, buffer, int32_t(usageMode), int32_t(mode), uint32_t(size), flags,
           int32_t(data != nullptr ? 1 : 0));
    if (data != nullptr) WriteDataBlock(Stream(), data, size, (flags & 1) != 0, m_RecordingDepth > 0);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr) return nullptr;
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    if (!m_Serialize)
        return m_RealDevice != nullptr ? m_RealDevice->BeginBufferWrite(fields->real, offset, size) : nullptr;
    if (offset == 0 && size == 0) size = buffer->GetBufferSize();
    TOVRA_FREE(kMemGfxThread, fields->staging);
    fields->staging = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemGfxThread, size > 0 ? size : 1, 32));
    fields->stagingOffset = uint32_t(offset);
    fields->stagingSize = uint32_t(size);
    return fields->staging;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr) return;
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->EndBufferWrite(fields->real, bytesWritten);
        return;
    }
    if (fields->staging == nullptr) return;
    // Only what was written travels, and never more than was staged.
    if (bytesWritten > fields->stagingSize) bytesWritten = fields->stagingSize;
    if (bytesWritten != 0)
    {
        Record(kGfxCmd_EndBufferWrite, buffer, fields->stagingOffset, uint32_t(bytesWritten));
        WriteDataBlock(Stream(), fields->staging, bytesWritten, false, m_RecordingDepth > 0);
    }
    TOVRA_FREE(kMemGfxThread, fields->staging);
    fields->staging = nullptr;
    fields->stagingOffset = 0;
    fields->stagingSize = 0;
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetBufferName(ThreadedFieldsOf(buffer)->real, name);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SetBufferName, buffer);
    RecordName(name);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelLayout& channels)
{
    auto* declaration =
        static_cast<ThreadedVertexDeclaration*>(m_VertexDeclarations->GetVertexDeclaration(channels));
    if (declaration->initialized) return declaration;
    if (m_Threaded)
    {
        Record(kGfxCmd_GetVertexDeclaration, declaration, channels);
        Submit();
    }
    else if (m_RealDevice != nullptr)
    {
        declaration->real = m_RealDevice->GetVertexDeclaration(channels);
    }
    declaration->initialized = true;
    return declaration;
}

void GfxDeviceClient::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                  int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration, uint32_t channelMask)
{
    if (streamCount < 0 || streamCount > kMaxVertexStreams || rangeCount < 0) return;
    if (!m_Threaded && !m_Serialize)
    {
        if (m_RealDevice != nullptr)
            DrawThreadedBuffers(*m_RealDevice, indexBuffer, vertexStreams, streamCount, ranges, rangeCount,
                                declaration, channelMask);
        return;
    }
    Record(kGfxCmd_DrawBuffers, indexBuffer, int32_t(streamCount));
    WriteCommandBytes(Stream(), vertexStreams, sizeof(VertexStreamSource) * size_t(streamCount));
    WriteCommandField(Stream(), int32_t(rangeCount));
    WriteCommandBytes(Stream(), ranges, sizeof(DrawBuffersRange) * size_t(rangeCount));
    WriteCommandField(Stream(), declaration);
    WriteCommandField(Stream(), channelMask);
    Submit();
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
        return;
    }
    Record(kGfxCmd_DrawNullGeometry, int32_t(topology), int32_t(vertexCount), int32_t(instanceCount));
    Submit();
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID,
                                               uint32_t offset)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DrawNullGeometryIndirect(topology, argumentBufferID, offset);
        return;
    }
    Record(kGfxCmd_DrawNullGeometryIndirect, int32_t(topology), argumentBufferID, offset);
    Submit();
}

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* poseBuffer = NewObjectWithLabel<ThreadedGPUSkinPoseBuffer>(kMemGfxThread);
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) poseBuffer->real = m_RealDevice->CreateGPUSkinPoseBuffer();
        return poseBuffer;
    }
    Record(kGfxCmd_CreateGPUSkinPoseBuffer, poseBuffer);
    Submit();
    return poseBuffer;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    if (poseBuffer == nullptr) return;
    if (!m_Threaded)
    {
        DeleteThreadedPoseBuffer(m_RealDevice != nullptr ? *m_RealDevice : static_cast<GfxDevice&>(*this),
                                 poseBuffer);
        return;
    }
    Record(kGfxCmd_DeleteGPUSkinPoseBuffer, poseBuffer);
    Submit();
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* boneMatrices,
                                           int count)
{
    if (poseBuffer == nullptr || count < 0) return;
    static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer)->boneCount = count;
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UpdateSkinPoseBuffer(RealPoseBufferOf(poseBuffer), boneMatrices, count);
        return;
    }
    Record(kGfxCmd_UpdateSkinPoseBuffer, poseBuffer, int32_t(count));
    if (count > 0)
        WriteDataBlock(Stream(), boneMatrices, sizeof(Matrix4x4f) * size_t(count), false,
                       m_RecordingDepth > 0);
    else
        Submit();
}

void GfxDeviceClient::SkinOnGPU(const GPUSkinningInfo& info)
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SkinOnGPU(RealSkinningInfo(info));
        return;
    }
    Record(kGfxCmd_SkinOnGPU, info);
    Submit();
}

void GfxDeviceClient::RecordDynamicVBOChunk(const DynamicVBOChunkHandle& handle, uint32_t stride,
                                            uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                                            const void* vertices, const uint16_t* indices)
{
    // A chunk lives for one frame: a replayed list would fill one that is gone.
    MarkNotReplayable();
    Record(kGfxCmd_DynamicVBOChunk, stride, vertexCount, indexCount, topology, handle.chunkIndex,
           handle.frameStamp);
    if (stride > 0) WriteDataBlock(Stream(), vertices, size_t(vertexCount) * stride, false, IsRecording());
    if (indexCount > 0)
        WriteDataBlock(Stream(), indices, size_t(indexCount) * sizeof(uint16_t), false, IsRecording());
    Submit();
}

void GfxDeviceClient::RecordDynamicVBODraw(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                                           uint32_t availableChannels, VertexDeclaration* declaration,
                                           const DynamicVBOSubRange* ranges, int rangeCount)
{
    Record(kGfxCmd_DynamicVBODraw, requiredChannels, availableChannels, declaration, handle.chunkIndex,
           handle.frameStamp, int32_t(rangeCount));
    WriteCommandBytes(Stream(), ranges, sizeof(DynamicVBOSubRange) * size_t(rangeCount));
    Submit();
}
