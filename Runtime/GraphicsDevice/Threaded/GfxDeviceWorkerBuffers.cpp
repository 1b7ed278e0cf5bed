#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Meshes/VertexData.h"

// The worker's side of buffers, declarations, draws and skinning: it stores the real objects into
// the client's wrappers and translates every use back to them.
bool GfxDeviceWorker::RunBufferCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    GfxBuffer* buffer = nullptr;
    ThreadedGPUSkinPoseBuffer* poseBuffer = nullptr;
    switch (command)
    {
    case kGfxCmd_CreateIndexBuffer:
    case kGfxCmd_CreateVertexBuffer:
        if (!ReadCommandFields(stream, buffer)) break;
        ThreadedFieldsOf(buffer)->real = command == kGfxCmd_CreateIndexBuffer
                                             ? static_cast<GfxBuffer*>(device.CreateIndexBuffer())
                                             : device.CreateVertexBuffer();
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_DeleteBuffer:
        if (!ReadCommandFields(stream, buffer)) break;
        DeleteThreadedBuffer(device, buffer);
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_UpdateBuffer:
    {
        int32_t usageMode = 0, mode = 0, hasData = 0;
        uint32_t size = 0, flags = 0;
        if (!ReadCommandFields(stream, buffer, usageMode, mode, size, flags, hasData)) break;
        const void* data = hasData != 0 ? ReadDataBlock(stream, size, (flags & 1) != 0) : nullptr;
        device.UpdateBuffer(ThreadedFieldsOf(buffer)->real, usageMode, mode, size, data, flags);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_EndBufferWrite:
    {
        uint32_t offset = 0, written = 0;
        if (!ReadCommandFields(stream, buffer, offset, written)) break;
        const void* data = ReadDataBlock(stream, written, false);
        GfxBuffer* real = ThreadedFieldsOf(buffer)->real;
        const size_t size = real != nullptr ? real->GetBufferSize() : 0;
        if (size_t(offset) + written > size || offset > size || written > size)
            ErrorString("Illegal offset/size in BeginBufferWrite()");
        else if (void* target = device.BeginBufferWrite(real, offset, written))
        {
            memcpy(target, data, written);
            device.EndBufferWrite(real, written);
        }
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_SetBufferName:
    {
        if (!ReadCommandFields(stream, buffer)) break;
        const char* name = ReadName(stream);
        device.SetBufferName(ThreadedFieldsOf(buffer)->real, name);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_GetVertexDeclaration:
    {
        ThreadedVertexDeclaration* declaration = nullptr;
        VertexChannelLayout layout;
        if (!ReadCommandFields(stream, declaration, layout)) break;
        declaration->real = device.GetVertexDeclaration(layout);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_DrawBuffers:
    {
        IndexBuffer* indexBuffer = nullptr;
        int32_t streamCount = 0, rangeCount = 0;
        VertexStreamSource streams[kMaxVertexStreams] = {};
        if (!ReadCommandFields(stream, indexBuffer, streamCount) || streamCount < 0 ||
            streamCount > kMaxVertexStreams)
            break;
        const void* streamBytes = ReadCommandBytes(stream, sizeof(VertexStreamSource) * size_t(streamCount));
        if (streamBytes == nullptr && streamCount > 0) break;
        if (streamCount > 0) memcpy(streams, streamBytes, sizeof(VertexStreamSource) * size_t(streamCount));
        if (!ReadCommandFields(stream, rangeCount) || rangeCount < 0) break;
        const void* ranges = ReadCommandBytes(stream, sizeof(DrawBuffersRange) * size_t(rangeCount));
        VertexDeclaration* declaration = nullptr;
        uint32_t channelMask = 0;
        if ((ranges == nullptr && rangeCount > 0) || !ReadCommandFields(stream, declaration, channelMask))
            break;
        DrawThreadedBuffers(device, indexBuffer, streams, streamCount,
                            static_cast<const DrawBuffersRange*>(ranges), rangeCount, declaration,
                            channelMask);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_DynamicVBOChunk:
    {
        uint32_t stride = 0, vertexCount = 0, indexCount = 0;
        int32_t topology = 0;
        DynamicVBOChunkHandle handle;
        if (!ReadCommandFields(stream, stride, vertexCount, indexCount, topology, handle.chunkIndex,
                               handle.frameStamp))
            break;
        // A lost device still consumes the bytes, which keeps the stream in step.
        DynamicVBO* pool = device.IsValidState() ? &device.GetDynamicVBO() : nullptr;
        const bool filled = pool != nullptr &&
                            pool->GetChunk(stride, vertexCount, indexCount, GfxPrimitiveType(topology), handle);
        const size_t vertexBytes = size_t(vertexCount) * stride;
        if (vertexBytes > 0)
        {
            const void* vertices = ReadDataBlock(stream, vertexBytes, false);
            if (vertices == nullptr) break;
            if (filled && handle.vertexPtr != nullptr) memcpy(handle.vertexPtr, vertices, vertexBytes);
        }
        if (indexCount > 0)
        {
            const void* indices = ReadDataBlock(stream, size_t(indexCount) * sizeof(uint16_t), false);
            if (indices == nullptr) break;
            if (filled && handle.indexPtr != nullptr) memcpy(handle.indexPtr, indices, indexCount * sizeof(uint16_t));
        }
        if (filled) pool->ReleaseChunk(handle, vertexCount, indexCount);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_DynamicVBODraw:
    {
        uint32_t requiredChannels = 0, availableChannels = 0;
        VertexDeclaration* declaration = nullptr;
        DynamicVBOChunkHandle handle;
        int32_t rangeCount = 0;
        if (!ReadCommandFields(stream, requiredChannels, availableChannels, declaration, handle.chunkIndex,
                               handle.frameStamp, rangeCount) ||
            rangeCount < 0)
            break;
        const void* ranges = ReadCommandBytes(stream, sizeof(DynamicVBOSubRange) * size_t(rangeCount));
        if (ranges == nullptr && rangeCount > 0) break;
        if (device.IsValidState())
            device.GetDynamicVBO().DrawChunk(handle, requiredChannels, availableChannels,
                                             RealDeclarationOf(declaration),
                                             rangeCount > 0 ? static_cast<const DynamicVBOSubRange*>(ranges) : nullptr,
                                             rangeCount);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_DrawNullGeometry:
    {
        int32_t topology = 0, vertexCount = 0, instanceCount = 0;
        if (!ReadCommandFields(stream, topology, vertexCount, instanceCount)) break;
        device.DrawNullGeometry(GfxPrimitiveType(topology), vertexCount, instanceCount);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_DrawNullGeometryIndirect:
    {
        int32_t topology = 0;
        uint32_t argumentBufferID = 0, offset = 0;
        if (!ReadCommandFields(stream, topology, argumentBufferID, offset)) break;
        device.DrawNullGeometryIndirect(GfxPrimitiveType(topology), argumentBufferID, offset);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_CreateGPUSkinPoseBuffer:
        if (!ReadCommandFields(stream, poseBuffer)) break;
        poseBuffer->real = device.CreateGPUSkinPoseBuffer();
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
        if (!ReadCommandFields(stream, poseBuffer)) break;
        DeleteThreadedPoseBuffer(device, poseBuffer);
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        int32_t count = 0;
        if (!ReadCommandFields(stream, poseBuffer, count) || count < 0) break;
        const void* data =
            count > 0 ? ReadDataBlock(stream, sizeof(Matrix4x4f) * size_t(count), false) : nullptr;
        device.UpdateSkinPoseBuffer(poseBuffer->real, static_cast<const Matrix4x4f*>(data), count);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_SkinOnGPU:
    {
        GPUSkinningInfo info;
        if (!ReadCommandFields(stream, info)) break;
        device.SkinOnGPU(RealSkinningInfo(info));
        stream.ReleaseReadData();
        return true;
    }
    default:
        return false;
    }
    // A field that cannot be read: the stream has ended under the command.
    Stop();
    return true;
}
