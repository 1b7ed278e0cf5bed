#include "Runtime/GraphicsDevice/GeometryJobs.h"

#include <numeric>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Threads/JobSystem.h"

GeometryJobTasks::GeometryJobTasks() : m_Entries(kMemGfxDevice)
{
    m_Entries.reserve(128);
}

GeometryJobTasks::~GeometryJobTasks()
{
    WaitForAll();
}

GeometryJobTasks::Entry& GeometryJobTasks::GetEntry(uint32_t handle)
{
    const uint32_t index = handle & kIndexMask;
    if (m_Entries.size() <= index) m_Entries.resize_initialized(index + 1, Entry());
    return m_Entries[index];
}

void GeometryJobTasks::ScheduleGeometryJob(GfxDevice& device, JobFunc* job, const GeometryJobInstruction* instructions,
                                           int count)
{
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        Entry& entry = GetEntry(instruction.handle);
        // A pending fence of this entry still writes into its mapping: wait before mapping anew.
        if (!entry.fence.IsEmpty()) SyncGeometryJob(device, instruction.handle & kIndexMask);
        GeometryJobOutput scratch;
        GeometryJobOutput& output = instruction.output != nullptr ? *instruction.output : scratch;
        output = GeometryJobOutput();
        if (instruction.vertexBuffer != nullptr && instruction.vertexBytes != 0)
        {
            output.vertexWrite =
                device.BeginBufferWrite(instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexBytes);
            if (output.vertexWrite != nullptr)
            {
                entry.vertexBuffer = instruction.vertexBuffer;
                entry.vertexBytes = instruction.vertexBytes;
                output.vertexCount = instruction.vertexCount;
            }
        }
        if (instruction.indexBuffer != nullptr && instruction.indexBytes != 0)
        {
            output.indexWrite = static_cast<uint16_t*>(
                device.BeginBufferWrite(instruction.indexBuffer, instruction.indexOffset, instruction.indexBytes));
            if (output.indexWrite != nullptr)
            {
                entry.indexBuffer = instruction.indexBuffer;
                entry.indexBytes = instruction.indexBytes;
                output.indexCount = instruction.indexCount;
            }
        }
        EnqueueJob(entry.fence, job, instruction.jobData);
    }
}

uint32_t GeometryJobTasks::CommonStride(const GeometryJobInstruction* instructions, int count)
{
    uint32_t stride = 1;
    for (int i = 0; i < count; ++i)
        if (instructions[i].vertexStride != 0) stride = std::lcm(stride, instructions[i].vertexStride);
    return stride;
}

void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, JobFunc* job, const GeometryJobInstruction* instructions,
                                            int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut)
{
    if (count <= 0) return;
    const uint32_t stride = CommonStride(instructions, count);

    dynamic_array<uint64_t> vertexStarts(kMemTempAlloc);
    dynamic_array<uint32_t> indexStarts(kMemTempAlloc);
    vertexStarts.resize_uninitialized(size_t(count));
    indexStarts.resize_uninitialized(size_t(count));
    uint64_t vertexEnd = 0;
    uint64_t indexTotal = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t own = instructions[i].vertexStride != 0 ? instructions[i].vertexStride : 1;
        const uint64_t start = (vertexEnd + own - 1) / own * own;
        vertexStarts[i] = start;
        if (instructions[i].vertexCount != 0) vertexEnd = start + uint64_t(own) * instructions[i].vertexCount;
        indexStarts[i] = uint32_t(indexTotal);
        indexTotal += instructions[i].indexCount;
    }
    const uint64_t chunkVertices = (vertexEnd + stride - 1) / stride;
    if (chunkVertices > 0xFFFFFFFFu || indexTotal > 0xFFFFFFFFu)
    {
        ErrorString("ScheduleGeometryJobs: the jobs' geometry does not fit in one chunk");
        return;
    }

    Entry& first = GetEntry(instructions[0].handle);
    if (!first.fence.IsEmpty()) SyncGeometryJob(device, instructions[0].handle & kIndexMask);
    // A chunk the caller named already (a threaded client gave its handle out before the jobs ran).
    m_Chunk = chunkOut != nullptr && chunkOut->chunkIndex != DynamicVBOChunkHandle::kNoChunk ? *chunkOut
                                                                                           : DynamicVBOChunkHandle();
    uint8_t* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    if (chunkVertices != 0 || indexTotal != 0)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.GetChunk(stride, uint32_t(chunkVertices), uint32_t(indexTotal), topology, m_Chunk))
        {
            vertexData = static_cast<uint8_t*>(m_Chunk.vertexPtr);
            indexData = m_Chunk.indexPtr;
            first.chunkVertexCount = uint32_t(chunkVertices);
            first.chunkIndexCount = uint32_t(indexTotal);
        }
        if (chunkOut != nullptr) *chunkOut = m_Chunk;
    }

    dynamic_array<JobListEntry> jobs(kMemTempAlloc);
    jobs.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        if (instruction.output == nullptr) continue;
        GeometryJobOutput& output = *instruction.output;
        const bool hasVertices = vertexData != nullptr && instruction.vertexCount != 0;
        const bool hasIndices = indexData != nullptr && instruction.indexCount != 0;
        output.vertexWrite = hasVertices ? vertexData + vertexStarts[i] : nullptr;
        output.indexWrite = hasIndices ? indexData + indexStarts[i] : nullptr;
        output.vertexCount = hasVertices ? instruction.vertexCount : 0;
        output.indexCount = hasIndices ? instruction.indexCount : 0;
        jobs.push_back({job, &output});
    }
    EnqueueJobList(first.fence, jobs.data(), int(jobs.size()));
}

void GeometryJobTasks::SyncGeometryJob(GfxDevice& device, uint32_t index)
{
    if (index >= m_Entries.size()) return;
    Entry& entry = m_Entries[index];
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        if (!entry.fence.IsEmpty()) WaitForJobGroup(entry.fence);
        if (entry.vertexBuffer != nullptr) device.EndBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr) device.EndBufferWrite(entry.indexBuffer, entry.indexBytes);
        entry.vertexBuffer = nullptr;
        entry.indexBuffer = nullptr;
    }
    else if (entry.chunkVertexCount != 0 || entry.chunkIndexCount != 0)
    {
        if (!entry.fence.IsEmpty()) WaitForJobGroup(entry.fence);
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.IsHandleValid(m_Chunk))
        {
            vbo.ReleaseChunk(m_Chunk, entry.chunkVertexCount, entry.chunkIndexCount);
            m_Chunk = DynamicVBOChunkHandle();
        }
        entry.chunkVertexCount = 0;
        entry.chunkIndexCount = 0;
    }
    else if (!entry.fence.IsEmpty())
        WaitForJobGroup(entry.fence);
}

void GeometryJobTasks::SyncAllGeometryJobs(GfxDevice& device)
{
    for (uint32_t index = 0; index < m_Entries.size(); ++index)
        SyncGeometryJob(device, index);
}

void GeometryJobTasks::WaitForAll()
{
    for (Entry& entry : m_Entries)
        if (!entry.fence.IsEmpty()) WaitForJobGroup(entry.fence);
}
