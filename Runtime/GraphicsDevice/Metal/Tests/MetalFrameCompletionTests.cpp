#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/BufferMetalImpl.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"

namespace
{
// The GPU thread completes frames, storing each as the last completed one, while the main thread
// starts the next frames: the constant ring and a dynamic buffer read that value to decide whether
// a copy may be written again.
TEST(MetalFrameCompletionConcurrency, CompletionsOnTheGPUThreadWhileTheRingAndBuffersReadThem)
{
    MetalTestShell shell;
    GfxDeviceMetal& device = shell.Device();
    GfxBuffer* buffer = device.CreateVertexBuffer();
    device.UpdateBuffer(buffer, 1, 0, 256, nullptr, 0);
    shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::OnThread);
    mtl::MTLCommandBufferRef last;
    for (int frame = 0; frame < 300; ++frame)
    {
        shell.StartFrame();
        device.Clear(7, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        uint8_t* bytes = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 0, 256));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, frame & 0xFF, 256);
        device.EndBufferWrite(buffer, 256);
        ConstBufferRingMetal& ring = device.GetConstBufferRing();
        ring.BeginLayout();
        ring.AddStage(1, 64);
        ring.EndLayout();
        ASSERT_NE(ring.GetStageArea(1), nullptr);
        std::memset(ring.GetStageArea(1), frame & 0xFF, 64);
        ring.BindStage(1, GetMetalDeviceState().renderEncoder.get());
        ring.AdvanceBlock();
        last = shell.EndFrame();
        ASSERT_NE(last, nullptr);
        EXPECT_LE(GetMetalDeviceState().lastCompletedFrame.load(), GetMetalDeviceState().frameCounter.load());
    }
    last->waitUntilCompleted();
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), GetMetalDeviceState().frameCounter.load());
    EXPECT_EQ(CopiesOf(*buffer).GetCurrentBuffer()->contents()[255], uint8_t(299 & 0xFF));
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
    shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
    device.DeleteBuffer(buffer);
}
} // namespace
