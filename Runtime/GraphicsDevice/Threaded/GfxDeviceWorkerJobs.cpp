#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"

namespace
{
// The instructions as the client wrote them; null when the stream ended under them.
const GeometryJobInstruction* ReadJobInstructions(StreamRingBuffer& stream, int32_t count)
{
    if (count <= 0) return nullptr;
    return static_cast<const GeometryJobInstruction*>(
        ReadCommandBytes(stream, sizeof(GeometryJobInstruction) * size_t(count)));
}
} // namespace

// The worker's side of geometry jobs, batch statistics, releases, immediate mode and the
// asynchronous work: the real device's operations, the jobs in its own job list.
bool GfxDeviceWorker::RunJobCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    int32_t a = 0, b = 0, c = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    switch (command)
    {
    case kGfxCmd_ScheduleGeometryJob:
    {
        JobFunc* job = nullptr;
        if (!ReadCommandFields(stream, job, a)) break;
        const GeometryJobInstruction* instructions = ReadJobInstructions(stream, a);
        if (instructions == nullptr && a > 0) break;
        if (instructions != nullptr) ScheduleThreadedGeometryJob(device, job, instructions, a);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_ScheduleGeometryJobs:
    {
        JobFunc* job = nullptr;
        if (!ReadCommandFields(stream, job, a)) break;
        const GeometryJobInstruction* instructions = ReadJobInstructions(stream, a);
        DynamicVBOChunkHandle chunk;
        if ((instructions == nullptr && a > 0) || !ReadCommandFields(stream, b, chunk.chunkIndex, chunk.frameStamp))
            break;
        if (instructions != nullptr)
            device.GetGeometryJobTasks().ScheduleGeometryJobs(device, job, instructions, a, GfxPrimitiveType(b),
                                                              &chunk);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_SyncGeometryJob:
    {
        uint32_t index = 0;
        if (!ReadCommandFields(stream, index)) break;
        device.GetGeometryJobTasks().SyncGeometryJob(device, index);
        return true;
    }
    case kGfxCmd_SyncAllGeometryJobs:
        device.GetGeometryJobTasks().SyncAllGeometryJobs(device);
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_AddBatchStats:
    case kGfxCmd_AddDynamicBatchStats:
        if (!ReadCommandFields(stream, a, b, c)) break;
        if (command == kGfxCmd_AddBatchStats)
            device.AddBatchStats(a, b, c);
        else
            device.AddDynamicBatchStats(a, b, c);
        return true;
    case kGfxCmd_UpdateDynamicVBO:
        if (!ReadCommandFields(stream, a)) break;
        device.SetDynamicVBOFrameHint(uint16_t(a));
        return true;
    case kGfxCmd_ReleaseSharedMeshData:
    case kGfxCmd_ReleaseSharedTextureData:
    case kGfxCmd_ReleaseAsyncCommandArg:
    {
        ThreadSharedObject* data = nullptr;
        if (!ReadCommandFields(stream, data)) break;
        if (command == kGfxCmd_ReleaseSharedMeshData)
            device.ReleaseSharedMeshData(data);
        else if (command == kGfxCmd_ReleaseSharedTextureData)
            device.ReleaseSharedTextureData(data);
        else
            device.ReleaseAsyncCommandArg(data);
        return true;
    }
    case kGfxCmd_ImmediateVertex:
    case kGfxCmd_ImmediateNormal:
    case kGfxCmd_ImmediateTexCoordAll:
        if (!ReadCommandFields(stream, x, y, z)) break;
        if (command == kGfxCmd_ImmediateVertex)
            device.ImmediateVertex(x, y, z);
        else if (command == kGfxCmd_ImmediateNormal)
            device.ImmediateNormal(x, y, z);
        else
            device.ImmediateTexCoordAll(x, y, z);
        return true;
    case kGfxCmd_ImmediateColor:
        if (!ReadCommandFields(stream, x, y, z, w)) break;
        device.ImmediateColor(x, y, z, w);
        return true;
    case kGfxCmd_ImmediateTexCoord:
        if (!ReadCommandFields(stream, a, x, y, z)) break;
        device.ImmediateTexCoord(a, x, y, z);
        return true;
    case kGfxCmd_ImmediateBegin:
    {
        ChannelAssigns channels;
        if (!ReadCommandFields(stream, a, b) || (b != 0 && !ReadCommandFields(stream, channels))) break;
        device.ImmediateBegin(GfxPrimitiveType(a), b != 0 ? &channels : nullptr);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_AsyncResourceUpload:
        if (!ReadCommandFields(stream, a, b)) break;
        device.AsyncResourceUpload(a, b);
        stream.ReleaseReadData();
        return true;
    case kGfxCmd_SyncAsyncResourceUpload:
    {
        void* request = nullptr;
        uint32_t fence = 0;
        uint8_t* result = nullptr;
        if (!ReadCommandFields(stream, a, request, fence, b, result)) break;
        stream.ReleaseReadData();
        *result = device.SyncAsyncResourceUpload(a, request, fence, b) ? 1 : 0;
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmd_InvokePluginEventCallbacks:
        if (!ReadCommandFields(stream, a)) break;
        device.IssuePluginEvent(a);
        return true;
    case kGfxCmd_InvokeExternalCallback:
    {
        ExternalDeviceCallback callback = nullptr;
        if (!ReadCommandFields(stream, callback, a)) break;
        device.InvokeExternalCallback(callback, a);
        return true;
    }
    case kGfxCmd_SetStereoTarget:
    case kGfxCmd_NotifyModuleFrameA:
    case kGfxCmd_NotifyModuleFrameB:
    case kGfxCmd_NotifyModuleFrameC:
    case kGfxCmd_SetAsyncOption:
        if (!ReadCommandFields(stream, a)) break;
        if (command == kGfxCmd_SetStereoTarget)
            device.SetStereoTarget(a);
        else if (command == kGfxCmd_NotifyModuleFrameA)
            device.ForwardToStereoModuleA(a);
        else if (command == kGfxCmd_NotifyModuleFrameB)
            device.ForwardToStereoModuleB(a);
        else if (command == kGfxCmd_NotifyModuleFrameC)
            device.ForwardToStereoModuleC(a);
        else
            device.SetActiveDisplayIndex(a);
        return true;
    default:
        return false;
    }
    // A field that cannot be read: the stream has ended under the command.
    Stop();
    return true;
}
