#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedCompute.h"
#include "Runtime/Memory/MemoryManager.h"

// The worker's side of compute: it fills and frees the client's handles and passes the real
// objects they hold to the real device.
namespace
{
ComputeProgram* RealProgramOf(ThreadedComputeProgram* program)
{
    return program != nullptr ? program->real : nullptr;
}

template <class Entry> bool ReadEntries(StreamRingBuffer& stream, int32_t count, std::vector<Entry>& entries)
{
    if (count < 0 || count > kMaxThreadedComputeEntries) return false;
    const void* bytes = ReadCommandBytes(stream, sizeof(Entry) * size_t(count));
    if (bytes == nullptr && count > 0) return false;
    entries.resize(size_t(count));
    if (count > 0) std::memcpy(entries.data(), bytes, sizeof(Entry) * size_t(count));
    return true;
}

bool ReadHandles(StreamRingBuffer& stream, int32_t count, ThreadedComputeConstantBuffer** handles)
{
    if (count < 0 || count > kMaxThreadedComputeEntries) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!ReadCommandField(stream, handles[i])) return false;
    return true;
}
} // namespace

bool GfxDeviceWorker::RunComputeCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    ThreadedComputeProgram* program = nullptr;
    uint32_t bufferID = 0, size = 0;
    int32_t count = 0;
    ThreadedComputeConstantBuffer* handles[kMaxThreadedComputeEntries] = {};
    switch (command)
    {
    case kGfxCmd_SetComputeBufferData:
    {
        if (!ReadCommandFields(stream, bufferID, size)) break;
        const void* data = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        device.SetComputeBufferData(bufferID, data, size);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_GetComputeBufferData:
    {
        uint64_t length = 0;
        void* destination = nullptr;
        if (!ReadCommandFields(stream, bufferID, length, destination)) break;
        device.GetComputeBufferData(bufferID, destination, size_t(length));
        stream.ReleaseReadData();
        // The signal orders the written bytes before the waiting client's read.
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmd_CopyComputeBufferCount:
    {
        uint32_t destinationID = 0, offset = 0;
        if (!ReadCommandFields(stream, bufferID, destinationID, offset)) break;
        device.CopyComputeBufferCount(bufferID, destinationID, offset);
        return true;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    {
        int32_t index = 0, textureID = 0;
        if (!ReadCommandFields(stream, index, textureID)) break;
        device.SetRandomWriteTargetTexture(index, textureID);
        return true;
    }
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        int32_t index = 0;
        if (!ReadCommandFields(stream, index, bufferID)) break;
        device.SetRandomWriteTargetBuffer(index, bufferID);
        return true;
    }
    case kGfxCmd_ClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        return true;
    case kGfxCmd_CreateComputeProgram:
    {
        if (!ReadCommandFields(stream, program, size) || program == nullptr) break;
        const void* code = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        program->real = device.CreateComputeProgram(static_cast<const uint8_t*>(code), size);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_DestroyComputeProgram:
        if (!ReadCommandFields(stream, program) || program == nullptr) break;
        device.DestroyComputeProgram(program->real);
        DeleteObjectWithLabel(program, kMemGfxThread);
        return true;
    case kGfxCmd_SetComputeProgramArgs:
    {
        ComputeProgramBindings* kernel = nullptr;
        std::vector<ComputeUniform>* members = nullptr;
        int32_t mode = 0;
        if (!ReadCommandFields(stream, program, kernel, members, mode) || kernel == nullptr ||
            members == nullptr)
            break;
        device.SetupComputeProgramBindings(RealProgramOf(program), *kernel, *members, mode);
        stream.ReleaseReadData();
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmd_SetComputeUniform:
    {
        ComputeUniform uniform;
        if (!ReadCommandFields(stream, program, uniform.location, uniform.arraySize, uniform.baseType,
                               uniform.rows, uniform.columns, size))
            break;
        const void* data = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        device.SetComputeUniform(RealProgramOf(program), uniform, size, data);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_CreateComputeConstantBuffers:
    {
        if (!ReadCommandFields(stream, count) || !ReadHandles(stream, count, handles)) break;
        uint32_t sizes[kMaxThreadedComputeEntries] = {}, ids[kMaxThreadedComputeEntries] = {};
        for (int32_t i = 0; i < count; ++i)
            sizes[i] = handles[i] != nullptr ? handles[i]->size : 0;
        device.CreateComputeConstantBuffers(count, sizes, ids);
        for (int32_t i = 0; i < count; ++i)
            if (handles[i] != nullptr) handles[i]->realID = ids[i];
        return true;
    }
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        if (!ReadCommandFields(stream, count) || !ReadHandles(stream, count, handles)) break;
        uint32_t ids[kMaxThreadedComputeEntries] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            ids[i] = handles[i] != nullptr ? handles[i]->realID : 0;
            DeleteObjectWithLabel(handles[i], kMemGfxThread);
        }
        device.DestroyComputeConstantBuffers(count, ids);
        return true;
    }
    case kGfxCmd_CreateComputeBuffer:
    {
        uint64_t elementCount = 0, stride = 0;
        uint32_t flags = 0;
        if (!ReadCommandFields(stream, bufferID, elementCount, stride, flags)) break;
        device.CreateComputeBuffer(bufferID, size_t(elementCount), size_t(stride), flags);
        return true;
    }
    case kGfxCmd_DestroyComputeBuffer:
        if (!ReadCommandFields(stream, bufferID)) break;
        device.DestroyComputeBuffer(bufferID);
        return true;
    case kGfxCmd_UpdateComputeConstantBuffers:
    {
        uint32_t dirtyMask = 0;
        uint32_t ids[kMaxThreadedComputeEntries] = {}, sizes[kMaxThreadedComputeEntries] = {},
                 offsets[kMaxThreadedComputeEntries] = {};
        int32_t bindPoints[kMaxThreadedComputeEntries] = {};
        if (!ReadCommandFields(stream, count, dirtyMask) || count < 0 || count > kMaxThreadedComputeEntries)
            break;
        bool read = true;
        for (int32_t i = 0; i < count && read; ++i)
        {
            read = ReadCommandFields(stream, handles[i], sizes[i], offsets[i], bindPoints[i]);
            ids[i] = handles[i] != nullptr ? handles[i]->realID : 0;
        }
        if (!read || !ReadCommandFields(stream, size)) break;
        const void* data = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        device.UpdateComputeConstantBuffers(count, ids, dirtyMask, static_cast<const uint8_t*>(data), sizes,
                                            offsets, bindPoints);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_UpdateComputeResources:
    {
        int32_t textures = 0, buffers = 0, randomWrites = 0;
        ComputeResourceBindings resources;
        if (!ReadCommandFields(stream, textures, buffers, randomWrites) ||
            !ReadEntries(stream, textures, resources.textures) ||
            !ReadEntries(stream, buffers, resources.buffers) ||
            !ReadEntries(stream, randomWrites, resources.randomWrites))
            break;
        device.UpdateComputeResources(resources);
        return true;
    }
    case kGfxCmd_DispatchComputeProgram:
    {
        int32_t x = 0, y = 0, z = 0;
        if (!ReadCommandFields(stream, program, x, y, z)) break;
        device.DispatchComputeProgram(RealProgramOf(program), x, y, z);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_BindComputeProgram:
        if (!ReadCommandFields(stream, program)) break;
        device.BindComputeProgram(RealProgramOf(program));
        return true;
    case kGfxCmd_DrawFromComputeBuffer:
    {
        int32_t topology = 0;
        uint32_t offset = 0;
        if (!ReadCommandFields(stream, program, topology, bufferID, offset)) break;
        device.DrawFromComputeBuffer(RealProgramOf(program), GfxPrimitiveType(topology), bufferID, offset);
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
