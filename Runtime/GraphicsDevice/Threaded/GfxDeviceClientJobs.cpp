#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"

// Everything here belongs to the worker's timeline (rule T): recorded whenever a worker thread
// runs the real device, even while the main thread holds the context. Jobs, syncs and releases
// are one-time work: a recording holding one plays once.
void GfxDeviceClient::ScheduleGeometryJob(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    if (count <= 0 || !AreGeometryJobHandlesLive(instructions, count)) return;
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) ScheduleThreadedGeometryJob(*m_RealDevice, job, instructions, count);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_ScheduleGeometryJob, job, int32_t(count));
    WriteCommandBytes(Stream(), instructions, sizeof(GeometryJobInstruction) * size_t(count));
    Submit();
}

void GfxDeviceClient::ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                                           GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut)
{
    if (count <= 0 || !AreGeometryJobHandlesLive(instructions, count)) return;
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->GetGeometryJobTasks().ScheduleGeometryJobs(*m_RealDevice, job, instructions, count,
                                                                     topology, chunkOut);
        return;
    }
    // The caller draws the chunk under this handle; the worker fills the real chunk under it.
    DynamicVBOChunkHandle handle;
    GetDynamicVBO().InitChunkHandle(handle);
    if (chunkOut != nullptr) *chunkOut = handle;
    MarkNotReplayable();
    Record(kGfxCmd_ScheduleGeometryJobs, job, int32_t(count));
    WriteCommandBytes(Stream(), instructions, sizeof(GeometryJobInstruction) * size_t(count));
    WriteCommandField(Stream(), int32_t(topology));
    WriteCommandField(Stream(), handle.chunkIndex);
    WriteCommandField(Stream(), handle.frameStamp);
    Submit();
}

bool GfxDeviceClient::SyncGeometryJob(uint32_t handle)
{
    VersionedHandlePool& handles = GetGeometryJobHandles();
    if (!handles.IsValid(handle)) return false;
    handles.Free(handle);
    const uint32_t index = handle & GeometryJobTasks::kIndexMask;
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) m_RealDevice->GetGeometryJobTasks().SyncGeometryJob(*m_RealDevice, index);
        return true;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SyncGeometryJob, index);
    return true;
}

void GfxDeviceClient::SyncAllGeometryJobs()
{
    GetGeometryJobHandles().FreeAll();
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr) m_RealDevice->GetGeometryJobTasks().SyncAllGeometryJobs(*m_RealDevice);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SyncAllGeometryJobs);
    Submit();
}

void GfxDeviceClient::AddBatchStats(int primitives, int vertices, int objects)
{
    if (m_Threaded)
        Record(kGfxCmd_AddBatchStats, int32_t(primitives), int32_t(vertices), int32_t(objects));
    else if (m_RealDevice != nullptr)
        m_RealDevice->AddBatchStats(primitives, vertices, objects);
}

void GfxDeviceClient::AddDynamicBatchStats(int primitives, int vertices, int objects)
{
    if (m_Threaded)
        Record(kGfxCmd_AddDynamicBatchStats, int32_t(primitives), int32_t(vertices), int32_t(objects));
    else if (m_RealDevice != nullptr)
        m_RealDevice->AddDynamicBatchStats(primitives, vertices, objects);
}

void GfxDeviceClient::SetDynamicVBOFrameHint(uint16_t frame)
{
    // The pools' shared chunk tables are the worker's: only its device starts their frame.
    if (m_Threaded)
    {
        Record(kGfxCmd_UpdateDynamicVBO, int32_t(frame));
        Submit();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetDynamicVBOFrameHint(frame);
}

namespace
{
void ReleaseAtOnce(GfxDevice* realDevice, GfxCommand command, ThreadSharedObject* data)
{
    if (realDevice == nullptr)
        data->Release();
    else if (command == kGfxCmd_ReleaseSharedMeshData)
        realDevice->ReleaseSharedMeshData(data);
    else if (command == kGfxCmd_ReleaseSharedTextureData)
        realDevice->ReleaseSharedTextureData(data);
    else
        realDevice->ReleaseAsyncCommandArg(data);
}
} // namespace

void GfxDeviceClient::ReleaseShared(GfxCommand command, ThreadSharedObject* data)
{
    if (data == nullptr) return;
    if (!m_Threaded)
    {
        ReleaseAtOnce(m_RealDevice, command, data);
        return;
    }
    MarkNotReplayable();
    Record(command, data);
}

void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    ReleaseShared(kGfxCmd_ReleaseSharedMeshData, data);
}

void GfxDeviceClient::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    ReleaseShared(kGfxCmd_ReleaseSharedTextureData, data);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(ThreadSharedObject* argument)
{
    ReleaseShared(kGfxCmd_ReleaseAsyncCommandArg, argument);
}
