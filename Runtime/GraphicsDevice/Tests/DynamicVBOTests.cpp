#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

namespace
{
struct CapturedDraw
{
    IndexBuffer* indexBuffer;
    std::vector<VertexStreamSource> streams;
    std::vector<DrawBuffersRange> ranges;
};

// Keeps every DrawBuffers call whole and can refuse to map buffers.
class CapturingDevice : public RecordingGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        return failWrites ? nullptr : RecordingGfxDevice::BeginBufferWrite(buffer, offset, size);
    }
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*, uint32_t) override
    {
        draws.push_back({indexBuffer, std::vector<VertexStreamSource>(streams, streams + streamCount),
                         std::vector<DrawBuffersRange>(ranges, ranges + rangeCount)});
    }

    bool failWrites = false;
    std::vector<CapturedDraw> draws;
};

// (topology, first index byte, index count, base vertex, first vertex, vertex count)
std::vector<uint32_t> Words(const DrawBuffersRange& r)
{
    return {uint32_t(r.topology), r.firstIndexByte, r.indexCount, r.baseVertex, r.firstVertex, r.vertexCount};
}

class DynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedQuads = GetGraphicsCaps().hasNativeQuads;
        GetGraphicsCaps().hasNativeQuads = false;
    }
    void TearDown() override { GetGraphicsCaps().hasNativeQuads = m_SavedQuads; }

    // Starts a fresh frame for the pool, as the end of the previous frame would.
    static void NextFrame(DynamicVBO& vbo) { vbo.BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF); }

    CapturingDevice m_Device;
    bool m_SavedQuads = false;
};

const uint32_t MiB = 0x100000;
} // namespace

TEST_F(DynamicVBOTest, HandlesOfThePreviousFrameAreRenewed)
{
    GenericDynamicVBO vbo(m_Device, 2, 0x1000, 0x1000);
    NextFrame(vbo);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, handle));
    const uint32_t index = handle.chunkIndex;
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    vbo.ReleaseChunk(handle, 4, 0);

    // Same frame: same index and record.
    ASSERT_TRUE(vbo.GetChunk(12, 2, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.chunkIndex, index);
    EXPECT_EQ(vbo.GetChunkRecord(handle, false)->vertexCount, 2u);
    vbo.ReleaseChunk(handle, 2, 0);

    const uint32_t stamp = handle.frameStamp;
    NextFrame(vbo);
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(12, 1, 0, kPrimitiveTriangles, second)); // takes index 0 of the new frame
    ASSERT_TRUE(vbo.GetChunk(12, 1, 0, kPrimitiveTriangles, handle));
    EXPECT_NE(handle.frameStamp, stamp);
    EXPECT_EQ(handle.chunkIndex, second.chunkIndex + 1);
    EXPECT_TRUE(vbo.IsHandleValid(handle));

    DynamicVBOChunkHandle none;
    EXPECT_FALSE(vbo.IsHandleValid(none));
}

TEST_F(DynamicVBOTest, SizingRuleOfTheUsageModes)
{
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(2, MiB, MiB + MiB / 2), 2 * MiB);
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(1, MiB, MiB + MiB / 2), MiB + MiB / 2);
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(4, MiB, MiB / 2), MiB / 2); // exact, also shrinking
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(1, MiB, MiB), 0u);
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(2, 2 * MiB, MiB), 0u);
    EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(2, 0, 100), 128u);

    // Through a chunk: a 1.5 MiB request in a pool whose buffers start at 1 MiB.
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        GenericDynamicVBO vbo(m_Device, mode, mode == 2 ? MiB : 0, 0);
        NextFrame(vbo);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(16, (MiB + MiB / 2) / 16, 0, kPrimitiveTriangles, handle));
        EXPECT_EQ(vbo.GetChunkRecord(handle, false)->vertexBuffer->GetBufferSize(), mode == 2 ? 2 * MiB : MiB + MiB / 2);
        vbo.ReleaseChunk(handle, 0, 0);
    }
}

TEST_F(DynamicVBOTest, ModeTwoPacksChunksAlignedToTheirStrideAndMovesOnAtTheEnd)
{
    GenericDynamicVBO vbo(m_Device, 2, 256, 64);
    NextFrame(vbo);
    DynamicVBOChunkHandle first, second, third, fourth;
    ASSERT_TRUE(vbo.GetChunk(12, 7, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 7, 0); // 84 bytes
    ASSERT_TRUE(vbo.GetChunk(20, 3, 0, kPrimitiveTriangles, second));
    vbo.ReleaseChunk(second, 3, 0);
    const DynamicVBOChunk* a = vbo.GetChunkRecord(first, false);
    const DynamicVBOChunk* b = vbo.GetChunkRecord(second, false);
    EXPECT_EQ(a->vertexBuffer, b->vertexBuffer);
    EXPECT_EQ(a->vertexByteOffset, 0u);
    EXPECT_EQ(b->vertexByteOffset, 100u); // the first multiple of 20 at or after 84
    EXPECT_EQ(static_cast<uint8_t*>(second.vertexPtr) - static_cast<uint8_t*>(first.vertexPtr), 100);

    // 160 used; 96 bytes would end exactly at 256, which is not below the size: next buffer.
    ASSERT_TRUE(vbo.GetChunk(16, 6, 0, kPrimitiveTriangles, third));
    vbo.ReleaseChunk(third, 6, 0);
    const DynamicVBOChunk* c = vbo.GetChunkRecord(third, false);
    EXPECT_NE(c->vertexBuffer, a->vertexBuffer);
    EXPECT_EQ(c->vertexByteOffset, 0u);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2u);

    // A new frame starts at the start of buffer 0 again.
    NextFrame(vbo);
    ASSERT_TRUE(vbo.GetChunk(16, 1, 0, kPrimitiveTriangles, fourth));
    EXPECT_EQ(vbo.GetChunkRecord(fourth, false)->vertexBuffer, vbo.GetVertexBuffer(0));
    vbo.ReleaseChunk(fourth, 1, 0);
}

TEST_F(DynamicVBOTest, ModeOneGivesEveryChunkItsOwnBuffer)
{
    GenericDynamicVBO vbo(m_Device, 1, 0, 0);
    NextFrame(vbo);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 3, 0);
    ASSERT_TRUE(vbo.GetChunk(12, 5, 0, kPrimitiveTriangles, second));
    vbo.ReleaseChunk(second, 5, 0);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2u);
    EXPECT_EQ(vbo.GetChunkRecord(second, false)->vertexBuffer->GetBufferSize(), 60u);
    NextFrame(vbo);
    ASSERT_TRUE(vbo.GetChunk(12, 1, 0, kPrimitiveTriangles, first));
    EXPECT_EQ(vbo.GetChunkRecord(first, false)->vertexBuffer, vbo.GetVertexBuffer(1));
    EXPECT_EQ(vbo.GetVertexBuffer(1)->GetBufferSize(), 12u); // re-sized to the exact request
    vbo.ReleaseChunk(first, 1, 0);
}

TEST_F(DynamicVBOTest, QuadsBecomeTrianglesOnADeviceWithoutQuads)
{
    GenericDynamicVBO vbo(m_Device, 2, 256, 64);
    NextFrame(vbo);

    DynamicVBOChunkHandle plain;
    ASSERT_TRUE(vbo.GetChunk(12, 6, 0, kPrimitiveQuads, plain));
    vbo.ReleaseChunk(plain, 6, 0);
    const DynamicVBOChunk* record = vbo.GetChunkRecord(plain, false);
    EXPECT_EQ(record->topology, kPrimitiveTriangles);
    ASSERT_EQ(record->indexCount, 6u); // one quad; the last two vertices are ignored
    EXPECT_TRUE(record->hasIndices);
    uint16_t written[6];
    std::memcpy(written, plain.indexPtr, sizeof(written));
    EXPECT_EQ(std::vector<uint16_t>(written, written + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 8, kPrimitiveQuads, indexed));
    const uint16_t quads[8] = {7, 6, 5, 4, 0, 1, 2, 3};
    std::memcpy(indexed.indexPtr, quads, sizeof(quads));
    vbo.ReleaseChunk(indexed, 8, 8);
    ASSERT_EQ(vbo.GetChunkRecord(indexed, false)->indexCount, 12u);
    uint16_t converted[12];
    std::memcpy(converted, indexed.indexPtr, sizeof(converted));
    EXPECT_EQ(std::vector<uint16_t>(converted, converted + 12),
              (std::vector<uint16_t>{7, 6, 5, 7, 5, 4, 0, 1, 2, 0, 2, 3}));

    DynamicVBOChunkHandle tooFew;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveQuads, tooFew));
    vbo.ReleaseChunk(tooFew, 3, 0);
    EXPECT_EQ(vbo.GetChunkRecord(tooFew, false)->topology, kPrimitiveTriangles);
    EXPECT_EQ(vbo.GetChunkRecord(tooFew, false)->indexCount, 0u);
    EXPECT_EQ(tooFew.indexPtr, nullptr);
    vbo.DrawChunk(tooFew, 1, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty()); // indexed with no indices: nothing drawn
}

TEST_F(DynamicVBOTest, DrawRangesAreShiftedToTheChunkInItsBuffers)
{
    GenericDynamicVBO vbo(m_Device, 2, 256, 64);
    NextFrame(vbo);
    DynamicVBOChunkHandle filler, chunk, unindexed;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 3, kPrimitiveTriangles, filler));
    vbo.ReleaseChunk(filler, 4, 3); // 48 vertex bytes, 6 index bytes
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, chunk));
    vbo.ReleaseChunk(chunk, 4, 6);

    vbo.DrawChunk(chunk, 1, 1, nullptr);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    const DynamicVBOChunk* record = vbo.GetChunkRecord(chunk, false);
    EXPECT_EQ(m_Device.draws[0].indexBuffer, record->indexBuffer);
    ASSERT_EQ(m_Device.draws[0].streams.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].streams[0].buffer, record->vertexBuffer);
    EXPECT_EQ(m_Device.draws[0].streams[0].stride, 12u);
    // The index offset is rounded to the vertex stride (6 -> 12); the base vertex is 48 / 12.
    EXPECT_EQ(Words(m_Device.draws[0].ranges.at(0)), (std::vector<uint32_t>{0, 12, 6, 4, 0, 4}));

    const DynamicVBOSubRange parts[2] = {{12, 0, 2, 0, 3}, {12, 24, 2, 6, 3}};
    vbo.DrawChunk(chunk, 1, 1, nullptr, parts, 2);
    ASSERT_EQ(m_Device.draws.size(), 2u);
    ASSERT_EQ(m_Device.draws[1].ranges.size(), 2u);
    EXPECT_EQ(Words(m_Device.draws[1].ranges[0]), (std::vector<uint32_t>{0, 12, 3, 4, 0, 2}));
    EXPECT_EQ(Words(m_Device.draws[1].ranges[1]), (std::vector<uint32_t>{0, 18, 3, 6, 0, 2}));

    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, unindexed));
    vbo.ReleaseChunk(unindexed, 3, 0);
    vbo.DrawChunk(unindexed, 1, 1, nullptr);
    ASSERT_EQ(m_Device.draws.size(), 3u);
    EXPECT_EQ(m_Device.draws[2].indexBuffer, nullptr);
    EXPECT_EQ(Words(m_Device.draws[2].ranges.at(0)), (std::vector<uint32_t>{0, 0, 0, 0, 8, 3}));

    // Channels the pass needs and the chunk lacks come from the device's default streams.
    const uint32_t savedRequired = GetGraphicsCaps().requiredShaderChannels;
    GetGraphicsCaps().requiredShaderChannels = 1u << 2;
    vbo.DrawChunk(unindexed, 1u | (1u << 2), 1, nullptr);
    ASSERT_EQ(m_Device.draws.size(), 4u);
    ASSERT_EQ(m_Device.draws[3].streams.size(), 2u);
    EXPECT_EQ(m_Device.draws[3].streams[1].buffer, m_Device.GetDefaultVertexBuffer(0, 11).buffer);
    GetGraphicsCaps().requiredShaderChannels = savedRequired;
}

TEST_F(DynamicVBOTest, ABufferThatCannotBeMappedGivesNoChunk)
{
    GenericDynamicVBO vbo(m_Device, 2, 256, 64);
    NextFrame(vbo);
    m_Device.failWrites = true;
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.vertexPtr, nullptr);
    EXPECT_EQ(handle.indexPtr, nullptr);
    EXPECT_FALSE(vbo.GetLastChunkResult());
    m_Device.failWrites = false;
    vbo.DrawChunk(handle, 1, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty());
}
