#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/JobTypes.h"

class GfxBuffer;
class GfxDevice;
class IndexBuffer;
class VertexBuffer;

// Where a geometry job writes: filled in before the job is queued.
struct GeometryJobOutput
{
    void* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// One job of a ScheduleGeometryJob(s) call. Buffer jobs name the buffer ranges they fill; chunk
// jobs (drawn from the dynamic VBO) give their vertex stride and counts (16-bit indices).
struct GeometryJobInstruction
{
    uint32_t handle = 0; // the entry is the low 24 bits
    GeometryJobOutput* output = nullptr;
    void* jobData = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    size_t vertexOffset = 0;
    size_t vertexBytes = 0;
    IndexBuffer* indexBuffer = nullptr;
    size_t indexOffset = 0;
    size_t indexBytes = 0;
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// A device's geometry jobs: worker jobs fill mapped device buffers or one dynamic-VBO chunk, and
// the device waits for an entry's fence before it ends the entry's writes or releases its chunk,
// so no worker writes into memory the device has handed back. Scheduling and syncing run on the
// thread that owns the device; the jobs touch only their mapped memory and output records.
class GeometryJobTasks
{
public:
    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFF,
    };

    GeometryJobTasks();
    ~GeometryJobTasks();
    GeometryJobTasks(const GeometryJobTasks&) = delete;
    GeometryJobTasks& operator=(const GeometryJobTasks&) = delete;

    // Maps each instruction's buffer ranges and queues one job per instruction; the job receives
    // the instruction's job data.
    void ScheduleGeometryJob(GfxDevice& device, JobFunc* job, const GeometryJobInstruction* instructions, int count);
    // Lays every instruction out in one dynamic-VBO chunk (vertices at multiples of their own
    // stride, the chunk's stride the least common multiple) and queues the jobs as one group on
    // the first instruction's entry; each job receives its output record.
    // The chunk's handle goes to chunkOut (when given) for the draw after the sync; a handle already
    // there names the chunk to fill.
    void ScheduleGeometryJobs(GfxDevice& device, JobFunc* job, const GeometryJobInstruction* instructions, int count,
                              GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut);
    // Waits for the entry's jobs, then ends its buffer writes or releases its chunk.
    void SyncGeometryJob(GfxDevice& device, uint32_t index);
    void SyncAllGeometryJobs(GfxDevice& device);
    // Waits for every job without touching the device (its shut-down).
    void WaitForAll();

    // The common stride and chunk layout of ScheduleGeometryJobs, for its callers' sizing.
    static uint32_t CommonStride(const GeometryJobInstruction* instructions, int count);

private:
    struct Entry
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        size_t vertexBytes = 0;
        size_t indexBytes = 0;
        JobGroupHandle fence;
        uint32_t chunkVertexCount = 0;
        uint32_t chunkIndexCount = 0;
    };
    Entry& GetEntry(uint32_t handle);

    dynamic_array<Entry> m_Entries;
    DynamicVBOChunkHandle m_Chunk;
};
