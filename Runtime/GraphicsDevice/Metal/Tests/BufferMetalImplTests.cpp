#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
class BufferMetalImplTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Device = &m_Shell.Device(); }
    void TearDown() override
    {
        for (GfxBuffer* buffer : m_Buffers) m_Device->DeleteBuffer(buffer);
    }

    GfxBuffer* NewVertexBuffer(int usage, size_t size, const void* data = nullptr)
    {
        GfxBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Buffers.push_back(buffer);
        m_Device->UpdateBuffer(buffer, usage, 0, size, data, 0);
        return buffer;
    }
    void Frame()
    {
        m_Shell.StartFrame();
        m_Shell.EndFrame();
    }

    MetalTestShell m_Shell;
    GfxDeviceMetal* m_Device = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
};

TEST_F(BufferMetalImplTest, ADynamicBufferMovesToTheNextCopyAtItsFirstWriteOfAFrame)
{
    GfxBuffer* buffer = NewVertexBuffer(1, 64);
    const BufferMetalCopies& copies = CopiesOf(*buffer);
    for (const auto& copy : copies.copies) ASSERT_NE(copy.buffer, nullptr);
    // The ring makes its buffers in its first frames.
    for (int frame = 0; frame < 4; ++frame) Frame();
    const size_t made = m_Shell.device->buffersMade();
    std::vector<int> used;
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Shell.StartFrame();
        ASSERT_NE(m_Device->BeginBufferWrite(buffer, 0, 16), nullptr);
        m_Device->EndBufferWrite(buffer, 16);
        const int current = copies.currentCopy;
        ASSERT_NE(m_Device->BeginBufferWrite(buffer, 16, 16), nullptr);
        m_Device->EndBufferWrite(buffer, 16);
        EXPECT_EQ(copies.currentCopy, current) << "a second write of the frame";
        used.push_back(current);
        m_Shell.EndFrame();
    }
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(m_Shell.device->buffersMade(), made) << "no copy was in use";
}

TEST_F(BufferMetalImplTest, FramesBegunWhileAnOlderIsHeldGetNewCopiesOfRingAndBuffers)
{
    GfxBuffer* buffer = NewVertexBuffer(2, 32);
    BufferMetalCopies& copies = CopiesOf(*buffer);
    m_Shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::Held);
    const ConstBufferRingMetal& ring = m_Device->GetConstBufferRing();
    std::vector<mtl::MTLBufferRef> ringBuffers;
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Shell.StartFrame();
        ringBuffers.push_back(ring.GetBuffer(ring.GetCurrentIndex()));
        uint8_t* bytes = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 0, 4));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, 0x10 + frame, 4);
        m_Device->EndBufferWrite(buffer, 4);
        m_Shell.EndFrame();
    }
    const int next = (copies.currentCopy + 1) % 4;
    const mtl::MTLBufferRef held = copies.copies[next].buffer;
    m_Shell.StartFrame();
    EXPECT_NE(ring.GetBuffer(ring.GetCurrentIndex()), ringBuffers[0]) << "the ring's buffer is still read";
    uint8_t* bytes = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 4, 4));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(copies.currentCopy, next);
    EXPECT_NE(copies.copies[next].buffer, held) << "the copy a held frame reads is replaced";
    EXPECT_EQ(copies.copies[next].buffer->contents()[0], 0x10) << "with the old copy's contents";
    EXPECT_EQ(held->contents()[0], 0x10);
    m_Device->EndBufferWrite(buffer, 4);
    m_Shell.EndFrame();
    m_Shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
}

TEST_F(BufferMetalImplTest, UpdatesKeepOrMakeCopiesAsUsageSizeAndDataSay)
{
    struct Case
    {
        const char* what;
        int usage;
        size_t size;
        bool withData;
        int kept;  // copies that keep their buffer
        int filled; // copies with a buffer afterwards
    };
    // Each case starts from a usage-2 buffer of 64 bytes.
    const Case cases[] = {
        {"the same size and usage 2 without data", 2, 64, false, 4, 4},
        {"usage 1 without data", 1, 64, false, 0, 4},
        {"a new size", 2, 128, false, 0, 4},
        {"data", 2, 64, true, 0, 4},
        {"static", 0, 64, false, 0, 1},
    };
    const std::vector<uint8_t> data(128, 0x5A);
    for (const Case& c : cases)
    {
        GfxBuffer* buffer = NewVertexBuffer(2, 64);
        BufferMetalCopies& copies = CopiesOf(*buffer);
        copies.currentCopy = 2;
        mtl::MTLBufferRef before[4];
        for (int i = 0; i < 4; ++i) before[i] = copies.copies[i].buffer;
        m_Device->UpdateBuffer(buffer, c.usage, 7, c.size, c.withData ? data.data() : nullptr, 0);
        int kept = 0, filled = 0;
        for (int i = 0; i < 4; ++i)
        {
            kept += copies.copies[i].buffer == before[i] ? 1 : 0;
            filled += copies.copies[i].buffer != nullptr ? 1 : 0;
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(filled, c.filled) << c.what;
        EXPECT_EQ(buffer->GetBufferSize(), c.size) << c.what;
        EXPECT_EQ(copies.dynamic, c.usage != 0) << c.what;
        EXPECT_EQ(copies.secondValue, 7);
        if (c.usage == 0)
        {
            EXPECT_EQ(copies.currentCopy, 0) << c.what;
        }
        if (c.withData)
        {
            EXPECT_EQ(copies.copies[3].buffer->contents()[63], 0x5A) << c.what;
        }
    }
}

TEST_F(BufferMetalImplTest, WritesOutsideTheBufferAreRefused)
{
    GfxBuffer* buffer = NewVertexBuffer(0, 64);
    struct Case
    {
        size_t offset, size;
        bool accepted;
    };
    const Case cases[] = {
        {0, 64, true}, {64, 0, true}, {60, 4, true}, {65, 0, false}, {0, 65, false}, {60, 8, false}, {SIZE_MAX, 2, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        void* at = m_Device->BeginBufferWrite(buffer, c.offset, c.size);
        EXPECT_EQ(at != nullptr, c.accepted) << c.offset << " + " << c.size;
        EXPECT_EQ(log.Count("Illegal offset/size in BeginBufferWrite()"), c.accepted ? 0 : 1) << c.offset << " + " << c.size;
        const BufferMetalCopies::Copy& copy = CopiesOf(*buffer).copies[0];
        if (c.accepted)
        {
            EXPECT_EQ(at, copy.buffer->contents() + c.offset);
            EXPECT_EQ(copy.writeOffset, int32_t(c.offset));
            EXPECT_EQ(copy.writeSize, int32_t(c.size));
        }
        m_Device->EndBufferWrite(buffer, 0);
        EXPECT_EQ(copy.writeOffset, -1);
        EXPECT_EQ(copy.writeSize, -1);
    }
}

TEST_F(BufferMetalImplTest, ABufferMetalCouldNotMakeTakesNoWrites)
{
    m_Shell.device->setMaxBufferLength(16);
    LogCapture log;
    GfxBuffer* buffer = NewVertexBuffer(1, 64);
    EXPECT_EQ(log.Count("Metal: no buffer of 64 bytes could be made"), 4);
    EXPECT_EQ(buffer->GetBufferSize(), 0u);
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 0, 0), nullptr) << "no live buffer to write into";
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 0, 8), nullptr);
    m_Device->EndBufferWrite(buffer, 0);
    m_Device->SetBufferName(buffer, "nothing to name");
    GfxBuffer* empty = NewVertexBuffer(0, 0);
    EXPECT_EQ(empty->GetBufferSize(), 0u);
}

TEST_F(BufferMetalImplTest, UploadsWritesNamesAndTheBuffersList)
{
    m_Shell.StartFrame();
    m_Device->GetFrameStats().ResetFrame();
    const std::vector<uint8_t> data(48, 1);
    GfxBuffer* vertices = NewVertexBuffer(0, 48, data.data());
    GfxBuffer* indices = m_Device->CreateIndexBuffer();
    m_Buffers.push_back(indices);
    m_Device->UpdateBuffer(indices, 0, 0, 12, data.data(), 0);
    m_Device->UpdateBuffer(indices, 0, 0, 12, nullptr, 0);
    m_Device->BeginBufferWrite(vertices, 0, 4);
    m_Device->EndBufferWrite(vertices, 4);
    const GfxDeviceStats::BufferTraffic& traffic = m_Device->GetFrameStats().GetBufferTraffic();
    EXPECT_EQ(traffic.uploads[kGfxBufferKindVertex], 1);
    EXPECT_EQ(traffic.uploadBytes[kGfxBufferKindVertex], 48);
    EXPECT_EQ(traffic.uploads[kGfxBufferKindIndex], 1) << "only uploads with data count";
    EXPECT_EQ(traffic.uploadBytes[kGfxBufferKindIndex], 12);
    EXPECT_EQ(traffic.writes, 1);
    EXPECT_EQ(traffic.writeBytes, 48) << "a write counts the buffer's size";
    m_Device->SetBufferName(vertices, "Mesh vertices");
    EXPECT_EQ(CopiesOf(*vertices).GetCurrentBuffer()->label, "Mesh vertices");

    const mtl::MTLBufferRef old = CopiesOf(*vertices).GetCurrentBuffer();
    static_cast<BufferMetalImpl<VertexBuffer>*>(vertices)->RecreateStorage();
    EXPECT_NE(CopiesOf(*vertices).GetCurrentBuffer(), old);
    EXPECT_EQ(CopiesOf(*vertices).GetCurrentBuffer()->length(), 48u);

    int listed = 0;
    m_Device->ForEachBuffer(kGfxBufferKindIndex, [&](GfxBuffer& b) { listed += &b == indices ? 1 : 0; });
    EXPECT_EQ(listed, 1);
    m_Device->DeleteBuffer(indices);
    m_Buffers.pop_back();
    listed = 0;
    m_Device->ForEachBuffer(kGfxBufferKindIndex, [&](GfxBuffer& b) { listed += &b == indices ? 1 : 0; });
    EXPECT_EQ(listed, 0);
    m_Shell.EndFrame();
}

TEST_F(BufferMetalImplTest, TheDynamicVertexBufferWritesIntoMetalBuffers)
{
    m_Shell.StartFrame();
    auto& vbo = static_cast<GenericDynamicVBO&>(m_Device->GetDynamicVBO());
    vbo.BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, handle));
    const float vertex[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    std::memcpy(handle.vertexPtr, vertex, sizeof vertex);
    vbo.ReleaseChunk(handle, 4, 6);
    ASSERT_GT(vbo.GetVertexBufferCount(), 0u);
    const BufferMetalCopies& copies = CopiesOf(*vbo.GetVertexBuffer(size_t(vbo.GetCurrentVertexBuffer())));
    EXPECT_EQ(copies.usageMode, 2);
    ASSERT_NE(copies.GetCurrentBuffer(), nullptr);
    EXPECT_GE(copies.GetCurrentBuffer()->length(), 4194304u);
    float read[4] = {};
    std::memcpy(read, copies.GetCurrentBuffer()->contents(), sizeof read);
    EXPECT_EQ(std::vector<float>(read, read + 4), std::vector<float>(vertex, vertex + 4));
    m_Shell.EndFrame();
}
} // namespace
