#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/VertexDeclaration.h"

namespace
{
// Each job fills its output's vertex bytes with the first byte of its data and its indices with
// 0, 1, 2, ...
struct GeometryFill
{
    GeometryJobOutput output;
    uint8_t value = 0;
    uint32_t vertexBytes = 0;
};

void FillGeometryBytes(void* data, uint32_t)
{
    auto* fill = static_cast<GeometryFill*>(data);
    if (fill->output.vertexWrite != nullptr) std::memset(fill->output.vertexWrite, fill->value, fill->vertexBytes);
    for (uint32_t i = 0; fill->output.indexWrite != nullptr && i < fill->output.indexCount; ++i)
        fill->output.indexWrite[i] = uint16_t(i);
}

// Chunk jobs receive their output record, the first member of the fill.
void FillChunkBytes(void* output, uint32_t index)
{
    FillGeometryBytes(reinterpret_cast<GeometryFill*>(static_cast<GeometryJobOutput*>(output)), index);
}

size_t CountPrefix(RecordingGfxDevice& device, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& call : device.GetCalls())
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(GeometryJobsConcurrency, WorkerJobsFillMappedBufferRangesFinishedBySync)
{
    RecordingGfxDevice device;
    VertexBuffer* buffer = device.CreateVertexBuffer();
    device.UpdateBuffer(buffer, 1, 1, 1024, nullptr, 0);
    GeometryFill fills[4];
    GeometryJobInstruction instructions[4];
    uint32_t handles[4];
    for (int i = 0; i < 4; ++i)
    {
        handles[i] = device.CreateGeometryJobHandle();
        fills[i].value = uint8_t(0x10 + i);
        fills[i].vertexBytes = 256;
        instructions[i].handle = handles[i];
        instructions[i].output = &fills[i].output;
        instructions[i].jobData = &fills[i];
        instructions[i].vertexBuffer = buffer;
        instructions[i].vertexOffset = size_t(256 * i);
        instructions[i].vertexBytes = 256;
    }
    device.ClearCalls();
    device.ScheduleGeometryJob(&FillGeometryBytes, instructions, 4);
    EXPECT_EQ(device.CountCalls("BeginBufferWrite 512 256"), 1u);
    EXPECT_EQ(CountPrefix(device, "EndBufferWrite"), 0u);

    // One entry synced alone, the rest together; each write ends once.
    EXPECT_TRUE(device.SyncGeometryJob(handles[2]));
    EXPECT_EQ(CountPrefix(device, "EndBufferWrite"), 1u);
    device.SyncAllGeometryJobs();
    EXPECT_EQ(device.CountCalls("EndBufferWrite 256"), 4u);
    const std::vector<uint8_t>& bytes = *RecordingGfxDevice::GetBufferBytes(buffer);
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 256; b += 51)
            EXPECT_EQ(bytes[size_t(256 * i + b)], 0x10 + i) << "job " << i << ", byte " << b;
    device.DeleteBuffer(buffer);
}

TEST(GeometryJobsConcurrency, ChunkJobsShareOneChunkReleasedOnceAndThenDrawn)
{
    RecordingGfxDevice device;
    device.GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
    GeometryFill fills[2];
    GeometryJobInstruction instructions[2];
    const uint32_t handle = device.CreateGeometryJobHandle();
    const uint32_t strides[2] = {12, 16}, vertices[2] = {3, 2}, indices[2] = {3, 6};
    for (int i = 0; i < 2; ++i)
    {
        fills[i].value = uint8_t(0xA0 + i);
        fills[i].vertexBytes = strides[i] * vertices[i];
        instructions[i].handle = handle;
        instructions[i].output = &fills[i].output;
        instructions[i].vertexStride = strides[i];
        instructions[i].vertexCount = vertices[i];
        instructions[i].indexCount = indices[i];
    }
    EXPECT_EQ(GeometryJobTasks::CommonStride(instructions, 2), 48u);

    DynamicVBOChunkHandle chunk;
    device.ClearCalls();
    device.ScheduleGeometryJobs(&FillChunkBytes, instructions, 2, kPrimitiveTriangles, &chunk);
    // 36 bytes, then the second job from byte 48 (the first multiple of 16) to 80: two 48-byte vertices.
    EXPECT_EQ(device.CountCalls("DynamicVBO::GetChunk 48 2 9 0"), 1u);
    ASSERT_NE(fills[0].output.vertexWrite, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(fills[1].output.vertexWrite) - static_cast<uint8_t*>(fills[0].output.vertexWrite), 48);
    EXPECT_EQ(fills[1].output.indexWrite - fills[0].output.indexWrite, 3);

    device.SyncAllGeometryJobs();
    device.SyncAllGeometryJobs();
    EXPECT_EQ(CountPrefix(device, "DynamicVBO::ReleaseChunk"), 1u);
    EXPECT_EQ(device.CountCalls("DynamicVBO::ReleaseChunk 2 9"), 1u);
    auto& vbo = static_cast<RecordingDynamicVBO&>(device.GetDynamicVBO());
    const std::vector<uint8_t>& bytes = vbo.GetVertexBytes();
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes[0], 0xA0);
    EXPECT_EQ(bytes[35], 0xA0);
    EXPECT_EQ(bytes[48], 0xA1);
    EXPECT_EQ(bytes[79], 0xA1);
    EXPECT_EQ(vbo.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 3, 4, 5}));
    vbo.DrawChunk(chunk, 1, 1, nullptr);
    EXPECT_EQ(device.CountCalls("DynamicVBO::DrawChunk"), 1u);
}

TEST(GeometryJobs, StaleHandlesScheduleNothingAndUnusedEntriesSyncToNothing)
{
    RecordingGfxDevice device;
    const uint32_t unused = device.CreateGeometryJobHandle();
    device.ClearCalls();
    EXPECT_TRUE(device.SyncGeometryJob(unused));
    EXPECT_TRUE(device.GetCalls().empty());

    GeometryFill fill;
    GeometryJobInstruction stale;
    stale.handle = unused; // freed by the sync above
    stale.output = &fill.output;
    stale.jobData = &fill;
    device.ScheduleGeometryJob(&FillGeometryBytes, &stale, 1);
    device.SyncAllGeometryJobs();
    EXPECT_EQ(CountPrefix(device, "BeginBufferWrite"), 0u);
}

namespace
{
class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    ~CountingDeclarationCache() override { Clear(); }
    int created = 0;
    int destroyed = 0;

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout&) override
    {
        ++created;
        return new VertexDeclaration();
    }
    void DestroyDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
};
} // namespace

TEST(VertexDeclarationCache, OneDeclarationPerThirtyTwoByteLayout)
{
    CountingDeclarationCache cache;
    VertexChannelLayout a = {};
    a.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexChannelLayout b = a;
    EXPECT_EQ(cache.GetVertexDeclaration(a), cache.GetVertexDeclaration(b));
    // Any one byte of the 32 makes another layout, the last one included.
    for (size_t byte : {size_t(0), size_t(2), size_t(31)})
    {
        VertexChannelLayout changed = a;
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 0x80;
        EXPECT_NE(cache.GetVertexDeclaration(changed), cache.GetVertexDeclaration(a)) << "byte " << byte;
    }
    EXPECT_EQ(cache.created, 4);
    EXPECT_EQ(cache.GetCount(), 4u);
    cache.Clear();
    EXPECT_EQ(cache.destroyed, 4);
    EXPECT_EQ(cache.GetCount(), 0u);
}
