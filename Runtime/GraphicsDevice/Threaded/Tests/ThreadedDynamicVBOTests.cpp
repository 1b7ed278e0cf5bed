#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/Tests/ClientTestSupport.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDynamicVBO.h"

// The client's dynamic buffer: what a released chunk and its draws put into the stream (read back
// from a client without worker), and what reaches the worker's pool behind a real worker thread.
namespace
{
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

// Gets a chunk, fills the requested counts and releases it with the written ones.
DynamicVBOChunkHandle FillChunk(DynamicVBO& pool, uint32_t stride, uint32_t vertices, uint32_t indices,
                                uint32_t writtenVertices, uint32_t writtenIndices,
                                const std::vector<uint8_t>& vertexBytes, const std::vector<uint16_t>& indexValues)
{
    DynamicVBOChunkHandle chunk;
    EXPECT_TRUE(pool.GetChunk(stride, vertices, indices, kPrimitiveTriangles, chunk));
    if (chunk.vertexPtr != nullptr) std::memcpy(chunk.vertexPtr, vertexBytes.data(), vertexBytes.size());
    if (chunk.indexPtr != nullptr) std::memcpy(chunk.indexPtr, indexValues.data(), indexValues.size() * 2);
    pool.ReleaseChunk(chunk, writtenVertices, writtenIndices);
    return chunk;
}

const uint32_t kChannels = 1u << kShaderChannelVertex;
} // namespace

TEST(GfxDeviceClientStream, AReleasedChunkStreamsTheWrittenBytesAndFreesTheStaging)
{
    UnreadStream s;
    auto& pool = static_cast<ThreadedDynamicVBO&>(s.client.GetDynamicVBO());
    const std::vector<uint8_t> bytes = Pattern(3200);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(pool.GetChunk(32, 100, 0, kPrimitiveTriangleStrip, chunk));
    EXPECT_EQ(pool.GetVertexStagingSize(), 3200u);
    EXPECT_EQ(chunk.indexPtr, nullptr) << "no indices asked for";
    std::memcpy(chunk.vertexPtr, bytes.data(), bytes.size());
    pool.ReleaseChunk(chunk, 100, 0);
    EXPECT_EQ(pool.GetVertexStagingSize(), 0u);
    pool.DrawChunk(chunk, kChannels, kChannels | 2, nullptr);
    s.client.DeleteTexture(9);

    EXPECT_EQ(s.NextCommand(), kGfxCmd_DynamicVBOChunk);
    EXPECT_EQ(s.Next<uint32_t>(), 32u);
    EXPECT_EQ(s.Next<uint32_t>(), 100u);
    EXPECT_EQ(s.Next<uint32_t>(), 0u);
    EXPECT_EQ(s.Next<int32_t>(), kPrimitiveTriangleStrip);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.chunkIndex);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.frameStamp);
    const void* streamed = ReadCommandBytes(*s.client.GetCurrentStream(), 3200);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(std::memcmp(streamed, bytes.data(), 3200), 0);
    // No index stream: the draw follows at once, with the default range (count 0).
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DynamicVBODraw);
    EXPECT_EQ(s.Next<uint32_t>(), kChannels);
    EXPECT_EQ(s.Next<uint32_t>(), kChannels | 2);
    EXPECT_EQ(s.Next<VertexDeclaration*>(), nullptr);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.chunkIndex);
    EXPECT_EQ(s.Next<uint32_t>(), chunk.frameStamp);
    EXPECT_EQ(s.Next<int32_t>(), 0);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture);
}

TEST(GfxDeviceClientStream, ADrawWithRangesCarriesThemAndAnEmptyFirstRangeRecordsNothing)
{
    UnreadStream s;
    DynamicVBO& pool = s.client.GetDynamicVBO();
    const DynamicVBOChunkHandle chunk = FillChunk(pool, 12, 8, 12, 8, 12, Pattern(96), std::vector<uint16_t>(12, 3));
    const DynamicVBOSubRange ranges[2] = {{12, 0, 4, 0, 6}, {12, 48, 4, 12, 6}};
    const DynamicVBOSubRange empty = {12, 0, 0, 0, 0};
    pool.DrawChunk(chunk, kChannels, kChannels, nullptr, &empty, 1);
    pool.DrawChunk(chunk, kChannels, kChannels, nullptr, ranges, 2);

    EXPECT_EQ(s.NextCommand(), kGfxCmd_DynamicVBOChunk);
    EXPECT_EQ(s.Next<uint32_t>(), 12u);
    EXPECT_EQ(s.Next<uint32_t>(), 8u);
    EXPECT_EQ(s.Next<uint32_t>(), 12u);
    s.Next<int32_t>();
    s.Next<uint32_t>();
    s.Next<uint32_t>();
    ReadCommandBytes(*s.client.GetCurrentStream(), 96);
    const auto* indices = static_cast<const uint16_t*>(ReadCommandBytes(*s.client.GetCurrentStream(), 24));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices[11], 3);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DynamicVBODraw) << "only the draw with vertices is recorded";
    s.Next<uint32_t>();
    s.Next<uint32_t>();
    s.Next<VertexDeclaration*>();
    s.Next<uint32_t>();
    s.Next<uint32_t>();
    EXPECT_EQ(s.Next<int32_t>(), 2);
    const auto* streamedRanges =
        static_cast<const DynamicVBOSubRange*>(ReadCommandBytes(*s.client.GetCurrentStream(), sizeof ranges));
    ASSERT_NE(streamedRanges, nullptr);
    EXPECT_EQ(streamedRanges[1].vertexStartByte, 48u);
    EXPECT_EQ(streamedRanges[1].indexStartByte, 12u);
}

namespace
{
struct EmptyReleaseCase
{
    uint32_t indicesAsked, verticesWritten, indicesWritten;
};
} // namespace

TEST(GfxDeviceClientStream, AnEmptyReleaseRecordsNothingFreesTheStagingAndItsDrawIsDropped)
{
    const EmptyReleaseCase cases[] = {
        {0, 0, 0},  // no vertices
        {6, 0, 6},  // indices but no vertices
        {6, 4, 0},  // indices asked for, none written
    };
    for (const EmptyReleaseCase& c : cases)
    {
        UnreadStream s;
        auto& pool = static_cast<ThreadedDynamicVBO&>(s.client.GetDynamicVBO());
        const DynamicVBOChunkHandle chunk = FillChunk(pool, 16, 4, c.indicesAsked, c.verticesWritten,
                                                      c.indicesWritten, Pattern(64), std::vector<uint16_t>(c.indicesAsked));
        EXPECT_EQ(pool.GetVertexStagingSize(), 0u);
        EXPECT_EQ(pool.GetIndexStagingSize(), 0u);
        pool.DrawChunk(chunk, kChannels, kChannels, nullptr);
        s.client.DeleteTexture(9);
        EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture) << c.indicesAsked << " " << c.verticesWritten;
    }
}

namespace
{
class ThreadedDynamicVBOConcurrency : public RecordingWorkerClient
{
protected:
    RecordingDynamicVBO& WorkerPool() { return static_cast<RecordingDynamicVBO&>(m_Device->GetDynamicVBO()); }
};
} // namespace

TEST_F(ThreadedDynamicVBOConcurrency, ChunksReachTheWorkersPoolWithTheirBytesAndAreDrawnThere)
{
    DynamicVBO& pool = m_Client->GetDynamicVBO();
    const std::vector<uint8_t> vertices = Pattern(4 * 20);
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    const DynamicVBOChunkHandle chunk = FillChunk(pool, 20, 4, 6, 4, 6, vertices, indices);
    pool.DrawChunk(chunk, kChannels, kChannels, nullptr);
    EXPECT_EQ(Count("DynamicVBO::GetChunk 20 4 6 " + std::to_string(int(kPrimitiveTriangles))), 1u);
    EXPECT_EQ(Count("DynamicVBO::ReleaseChunk 4 6"), 1u);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1u);
    EXPECT_TRUE(WorkerPool().GetVertexBytes() == vertices);
    EXPECT_TRUE(WorkerPool().GetIndices() == indices);

    // Larger than half the ring: streamed through it in pieces.
    const uint32_t count = uint32_t(GfxDeviceClient::kMainStreamSize / 64);
    const std::vector<uint8_t> large = Pattern(size_t(count) * 64);
    FillChunk(pool, 64, count, 0, count, 0, large, {});
    m_Client->FinishRendering();
    EXPECT_TRUE(WorkerPool().GetVertexBytes() == large);
    EXPECT_TRUE(m_Client->IsValidState());
}

TEST_F(ThreadedDynamicVBOConcurrency, AnInvalidDeviceConsumesTheChunkDrawsNothingAndStaysInStep)
{
    m_Client->FinishRendering();
    m_Device->SetValidState(false);
    DynamicVBO& pool = m_Client->GetDynamicVBO();
    const DynamicVBOChunkHandle lost = FillChunk(pool, 16, 8, 12, 8, 12, Pattern(128), std::vector<uint16_t>(12, 1));
    pool.DrawChunk(lost, kChannels, kChannels, nullptr);
    m_Client->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Count("DynamicVBO::GetChunk 16 8 12 " + std::to_string(int(kPrimitiveTriangles))), 0u);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 0u);
    EXPECT_EQ(Count("DrawNullGeometry 0 3 1"), 1u) << "the command after the chunk is read in step";

    m_Device->SetValidState(true);
    const DynamicVBOChunkHandle chunk = FillChunk(pool, 16, 2, 0, 2, 0, Pattern(32), {});
    pool.DrawChunk(chunk, kChannels, kChannels, nullptr);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1u);
    EXPECT_TRUE(WorkerPool().GetVertexBytes() == Pattern(32));
    EXPECT_TRUE(m_Client->IsValidState());
}
