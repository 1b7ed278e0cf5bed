#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"

namespace
{
constexpr uint32_t kRingBytes = 524288;

class ConstBufferRingMetalTest : public ::testing::Test
{
protected:
    GfxDeviceMetal& Device() { return m_Shell.Device(); }
    // Rings of the tests' own, used inside a frame: its buffers are the ones in flight.
    void InsideAFrame()
    {
        Device();
        m_Shell.StartFrame();
    }
    void TearDown() override
    {
        if (MetalCurrentCommandBuffer() != nullptr) m_Shell.EndFrame();
    }
    MetalTestShell m_Shell;
};

TEST_F(ConstBufferRingMetalTest, BuffersAreReusedOnlyOnceTheirFrameCompleted)
{
    ConstBufferRingMetal& ring = Device().GetConstBufferRing();
    // Every index has its buffer after a round of frames.
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Shell.StartFrame();
        m_Shell.EndFrame();
    }
    const size_t made = m_Shell.device->buffersMade();
    const mtl::MTLBufferRef first = ring.GetBuffer(0);
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Shell.StartFrame();
        m_Shell.EndFrame();
    }
    EXPECT_EQ(m_Shell.device->buffersMade(), made) << "four completed frames reuse the four buffers";
    EXPECT_EQ(ring.GetBuffer(0), first);

    m_Shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::Held);
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Shell.StartFrame();
        EXPECT_EQ(ring.GetFrameStamp(ring.GetCurrentIndex()), GetMetalDeviceState().frameCounter.load());
        m_Shell.EndFrame();
    }
    EXPECT_EQ(m_Shell.device->buffersMade(), made) << "their buffers' frames had completed";
    const int index = (ring.GetCurrentIndex() + 1) % 4;
    const mtl::MTLBufferRef inFlight = ring.GetBuffer(index);
    m_Shell.StartFrame();
    EXPECT_EQ(m_Shell.device->buffersMade(), made + 1) << "a fifth frame before the first completed";
    EXPECT_NE(ring.GetBuffer(index), inFlight);
    EXPECT_EQ(ring.GetBuffer(index)->label, "ConstBuffer_" + std::to_string(GetMetalDeviceState().frameCounter.load()));
    EXPECT_EQ(ring.GetBuffer(index)->length(), kRingBytes);
    m_Shell.EndFrame();
    m_Shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
}

TEST_F(ConstBufferRingMetalTest, StagesAreLaidOutIn256ByteAreas)
{
    InsideAFrame();
    ConstBufferRingMetal ring;
    ring.StartRingFrame();
    ring.BeginLayout();
    EXPECT_EQ(ring.GetBlockSize(), 0u);
    ring.AddStage(1, 100);
    ring.AddStage(2, 300);
    ring.EndLayout();
    EXPECT_EQ(ring.GetStageOffset(1), 0u);
    EXPECT_EQ(ring.GetStageOffset(2), 256u);
    EXPECT_EQ(ring.GetBlockSize(), 768u);
    ring.BeginLayout();
    EXPECT_EQ(ring.GetBlockOffset(), 768u) << "the next block follows";
    EXPECT_EQ(ring.GetStageOffset(2), 0u);
    EXPECT_EQ(ring.GetBlockSize(), 0u);
}

TEST_F(ConstBufferRingMetalTest, EachDrawsBlockStartsAsACopyOfThePrevious)
{
    InsideAFrame();
    ConstBufferRingMetal ring;
    ring.StartRingFrame();
    ring.BeginLayout();
    ring.AddStage(1, 1024);
    ring.EndLayout();
    const uint32_t marker = 0x12345678;
    std::memcpy(ring.GetStageArea(1), &marker, 4);
    ring.AdvanceBlock();
    EXPECT_EQ(ring.GetBlockOffset(), 1024u);
    uint32_t copied = 0;
    std::memcpy(&copied, ring.GetStageArea(1), 4);
    EXPECT_EQ(copied, marker);

    // 512 blocks of 1024 bytes fill a buffer exactly; the next advance moves to a new one.
    const mtl::MTLBufferRef full = ring.GetBuffer(ring.GetCurrentIndex());
    for (int block = 2; block < 512; ++block) ring.AdvanceBlock();
    EXPECT_EQ(ring.GetBlockOffset(), kRingBytes - 1024u) << "a block ending at the buffer's end fits";
    EXPECT_EQ(ring.GetBuffer(ring.GetCurrentIndex()), full);
    const uint32_t last = 0xCAFEF00D;
    std::memcpy(ring.GetStageArea(1), &last, 4);
    const size_t made = m_Shell.device->buffersMade();
    ring.AdvanceBlock();
    EXPECT_EQ(m_Shell.device->buffersMade(), made + 1);
    EXPECT_NE(ring.GetBuffer(ring.GetCurrentIndex()), full);
    EXPECT_EQ(ring.GetBlockOffset(), 0u);
    std::memcpy(&copied, ring.GetStageArea(1), 4);
    EXPECT_EQ(copied, last) << "the block copied to the new buffer's start";
}

TEST_F(ConstBufferRingMetalTest, ADrawThatSetsItsProgramsConsumesOneBlock)
{
    GfxDeviceMetal& device = Device();
    m_Shell.StartFrame();
    device.Clear(1, ColorRGBAf(), 1.0f, 0);
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    ASSERT_NE(encoder, nullptr);
    ConstBufferRingMetal& ring = device.GetConstBufferRing();
    std::vector<uint32_t> bound;
    for (int draw = 0; draw < 3; ++draw)
    {
        ring.BeginLayout();
        ring.AddStage(1, 64);
        ring.AddStage(2, 300);
        ring.EndLayout();
        ring.BindStage(1, encoder);
        bound.push_back(ring.GetBlockOffset());
        ring.AdvanceBlock();
    }
    // Blocks of 768 bytes, one after the other: the copy an advance makes is the next layout's place.
    const uint32_t first = bound[0];
    EXPECT_EQ(bound, (std::vector<uint32_t>{first, first + 768, first + 1536}));
    // A layout no draw bound is still followed by the next.
    ring.BeginLayout();
    ring.AddStage(1, 64);
    ring.EndLayout();
    const uint32_t unbound = ring.GetBlockOffset();
    ring.BeginLayout();
    EXPECT_EQ(ring.GetBlockOffset(), unbound + 256);
    m_Shell.EndFrame();
}

TEST_F(ConstBufferRingMetalTest, ALayoutThatDoesNotFitStartsANewBuffer)
{
    InsideAFrame();
    ConstBufferRingMetal ring;
    ring.StartRingFrame();
    ring.BeginLayout();
    ring.AddStage(1, kRingBytes - 256);
    ring.EndLayout();
    const mtl::MTLBufferRef first = ring.GetBuffer(ring.GetCurrentIndex());
    ring.BeginLayout();
    ring.AddStage(2, 512);
    ring.EndLayout();
    EXPECT_EQ(ring.GetBlockOffset(), 0u);
    EXPECT_NE(ring.GetBuffer(ring.GetCurrentIndex()), first);
}

TEST_F(ConstBufferRingMetalTest, StagesBindAtBufferIndexZero)
{
    GfxDeviceMetal& device = Device();
    m_Shell.StartFrame();
    device.Clear(1, ColorRGBAf(), 1.0f, 0);
    ConstBufferRingMetal& ring = device.GetConstBufferRing();
    ring.BeginLayout();
    ring.AddStage(1, 64);
    ring.AddStage(2, 64);
    ring.EndLayout();
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    ring.BindStage(1, encoder);
    ring.BindStage(2, encoder);
    ring.BindStage(2, nullptr);
    ASSERT_NE(encoder, nullptr);
    const std::vector<mtl::MTLCommandRecord>& commands = encoder->commands();
    ASSERT_GE(commands.size(), 2u);
    const mtl::MTLCommandRecord& vertex = commands[commands.size() - 2];
    const mtl::MTLCommandRecord& fragment = commands.back();
    EXPECT_EQ(vertex.selector, "setVertexBuffer:offset:atIndex:");
    EXPECT_EQ(vertex.values, (std::vector<double>{double(ring.GetBlockOffset()), 0}));
    EXPECT_EQ(vertex.objects[0], ring.GetBuffer(ring.GetCurrentIndex()));
    EXPECT_EQ(fragment.selector, "setFragmentBuffer:offset:atIndex:");
    EXPECT_EQ(fragment.values, (std::vector<double>{double(ring.GetBlockOffset() + 256), 0}));
    m_Shell.EndFrame();
    EXPECT_EQ(mtl::MetalMisuseReports().size(), 0u);
}

TEST_F(ConstBufferRingMetalTest, WithoutABufferNothingIsWritten)
{
    InsideAFrame();
    m_Shell.device->setMaxBufferLength(1024);
    ConstBufferRingMetal ring;
    ring.StartRingFrame();
    EXPECT_EQ(ring.GetBuffer(ring.GetCurrentIndex()), nullptr);
    ring.BeginLayout();
    ring.AddStage(1, 64);
    ring.EndLayout();
    EXPECT_EQ(ring.GetStageArea(1), nullptr);
    ring.AdvanceBlock();
    ring.AdvanceBlock();
    EXPECT_EQ(ring.GetStageArea(1), nullptr);
}
} // namespace
