#include <gtest/gtest.h>

#include "Kits/Metal/Metal.h"

namespace
{
TEST(MetalCommandBufferTest, CommitPresentsTheDrawablesAndRunsHandlersOnce)
{
    mtl::MTLDeviceRef device = mtl::MTLCreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    mtl::CAMetalLayer layer;
    layer.device = device;
    layer.pixelFormat = mtl::MTLPixelFormatBGRA8Unorm_sRGB;
    layer.drawableWidth = 6;
    layer.drawableHeight = 3;
    mtl::CAMetalDrawableRef drawable = layer.nextDrawable();
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->texture(), nullptr);
    EXPECT_EQ(drawable->texture()->pixelFormat(), 81u);
    EXPECT_EQ(drawable->texture()->width(), 6);

    mtl::MTLCommandQueueRef queue = device->newCommandQueue();
    mtl::MTLCommandBufferRef buffer = queue->commandBuffer();
    int completed = 0;
    buffer->addCompletedHandler([&] { ++completed; });
    buffer->presentDrawable(drawable);
    EXPECT_FALSE(drawable->presented);
    buffer->commit();
    buffer->commit();
    EXPECT_TRUE(drawable->presented);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(buffer->commands(), (std::vector<std::string>{"presentDrawable", "commit"}));
    EXPECT_EQ(queue->buffersMade(), 1u);

    layer.drawableWidth = 0;
    EXPECT_EQ(layer.nextDrawable(), nullptr);
}
} // namespace
