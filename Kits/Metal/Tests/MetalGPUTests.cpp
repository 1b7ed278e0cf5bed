#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Metal/Metal.h"

namespace
{
uint8_t Unorm8(double v)
{
    return uint8_t(std::lround(v * 255.0));
}

class MetalGPUTest : public ::testing::Test
{
protected:
    void SetUp() override { mtl::ClearMetalMisuseReports(); }
    void TearDown() override { mtl::ResetMetalKit(); }

    mtl::MTLTextureRef Texture(uint32_t format, int width, int height, int samples = 1, int levels = 1)
    {
        mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(format, width, height, false);
        d.mipmapLevelCount = levels;
        if (samples > 1)
        {
            d.textureType = mtl::MTLTextureType2DMultisample;
            d.sampleCount = samples;
        }
        return m_Device->newTextureWithDescriptor(d);
    }

    static std::shared_ptr<mtl::MTLRenderPassDescriptor> ColourPass(const mtl::MTLTextureRef& texture,
                                                                     mtl::MTLLoadAction load, mtl::MTLStoreAction store)
    {
        auto pass = std::make_shared<mtl::MTLRenderPassDescriptor>();
        auto colour = std::make_shared<mtl::MTLRenderPassColorAttachmentDescriptor>();
        colour->texture = texture;
        colour->loadAction = load;
        colour->storeAction = store;
        colour->clearColor = mtl::MTLClearColor{0.0, 0.5, 1.0, 1.0};
        pass->colorAttachments[0] = colour;
        return pass;
    }

    void Encode(const mtl::MTLCommandBufferRef& buffer, const std::shared_ptr<mtl::MTLRenderPassDescriptor>& pass)
    {
        const mtl::MTLRenderCommandEncoderRef encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        encoder->endEncoding();
    }

    mtl::MTLDeviceRef m_Device = mtl::MTLCreateSystemDefaultDevice();
    mtl::MTLCommandQueueRef m_Queue = m_Device->newCommandQueue();
};

TEST_F(MetalGPUTest, LoadAndStoreActionsDecideTheBytesLeft)
{
    // Each pixel of the BGRA texture starts as (1, 2, 3, 4); the clear colour is (0, 0.5, 1, 1).
    const std::vector<uint8_t> kept = {1, 2, 3, 4};
    const std::vector<uint8_t> cleared = {Unorm8(1.0), Unorm8(0.5), Unorm8(0.0), Unorm8(1.0)};
    const std::vector<uint8_t> marker = {255, 0, 255, 255};
    struct Case
    {
        mtl::MTLLoadAction load;
        mtl::MTLStoreAction store;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore, kept},
        {mtl::MTLLoadActionClear, mtl::MTLStoreActionStore, cleared},
        {mtl::MTLLoadActionDontCare, mtl::MTLStoreActionStore, marker},
        {mtl::MTLLoadActionLoad, mtl::MTLStoreActionDontCare, marker},
        {mtl::MTLLoadActionClear, mtl::MTLStoreActionDontCare, marker},
    };
    for (const Case& c : cases)
    {
        const mtl::MTLTextureRef texture = Texture(mtl::MTLPixelFormatBGRA8Unorm, 3, 2);
        ASSERT_NE(texture, nullptr);
        for (size_t i = 0; i < texture->bytes().size(); ++i) texture->bytes()[i] = uint8_t(1 + i % 4);
        const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
        Encode(buffer, ColourPass(texture, c.load, c.store));
        EXPECT_EQ(std::vector<uint8_t>(texture->bytes().begin(), texture->bytes().begin() + 4), kept)
            << "nothing changes before the GPU executes";
        buffer->commit();
        EXPECT_EQ(buffer->status(), mtl::MTLCommandBufferStatusCompleted);
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(std::vector<uint8_t>(texture->bytes().begin() + p * 4, texture->bytes().begin() + p * 4 + 4), c.pixel)
                << "load " << c.load << " store " << c.store << " pixel " << p;
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(MetalGPUTest, DepthAndStencilClearOrShowTheirMarkers)
{
    const mtl::MTLTextureRef depth = Texture(mtl::MTLPixelFormatDepth32Float, 2, 2);
    const mtl::MTLTextureRef stencil = Texture(mtl::MTLPixelFormatStencil8, 2, 2);
    for (bool clear : {true, false})
    {
        auto pass = std::make_shared<mtl::MTLRenderPassDescriptor>();
        pass->depthAttachment = std::make_shared<mtl::MTLRenderPassDepthAttachmentDescriptor>();
        pass->depthAttachment->texture = depth;
        pass->depthAttachment->clearDepth = 0.75;
        pass->depthAttachment->loadAction = clear ? mtl::MTLLoadActionClear : mtl::MTLLoadActionDontCare;
        pass->depthAttachment->storeAction = mtl::MTLStoreActionStore;
        pass->stencilAttachment = std::make_shared<mtl::MTLRenderPassStencilAttachmentDescriptor>();
        pass->stencilAttachment->texture = stencil;
        pass->stencilAttachment->clearStencil = 9;
        pass->stencilAttachment->loadAction = clear ? mtl::MTLLoadActionClear : mtl::MTLLoadActionDontCare;
        pass->stencilAttachment->storeAction = mtl::MTLStoreActionStore;
        const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
        Encode(buffer, pass);
        buffer->commit();
        float value = 0.0f;
        std::memcpy(&value, depth->bytes().data() + 12, 4);
        EXPECT_EQ(value, clear ? 0.75f : 0.5f);
        EXPECT_EQ(stencil->bytes()[3], clear ? 9 : 0xA5);
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(MetalGPUTest, AMultisampleResolveAveragesTheSamples)
{
    const mtl::MTLTextureRef samples = Texture(mtl::MTLPixelFormatRGBA8Unorm, 2, 1, 4);
    const mtl::MTLTextureRef resolved = Texture(mtl::MTLPixelFormatRGBA8Unorm, 2, 1);
    ASSERT_NE(samples, nullptr);
    // Pixel p, sample s, channel c holds 10 * (p + 1) + 20 * s + c.
    std::vector<uint8_t>& bytes = samples->bytes();
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 4; ++c) bytes[size_t((p * 4 + s) * 4 + c)] = uint8_t(10 * (p + 1) + 20 * s + c);
    auto pass = ColourPass(samples, mtl::MTLLoadActionLoad, mtl::MTLStoreActionMultisampleResolve);
    pass->colorAttachments[0]->resolveTexture = resolved;
    const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
    Encode(buffer, pass);
    buffer->commit();
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c)
        {
            // The mean of the four samples: 10 (p + 1) + 20 * 1.5 + c.
            const int mean = 10 * (p + 1) + 30 + c;
            EXPECT_EQ(resolved->bytes()[size_t(p * 4 + c)], mean) << p << " " << c;
        }
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{255, 0, 255, 255}))
        << "the samples themselves are not stored";
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}

TEST_F(MetalGPUTest, MipmapsAreTheBoxFilteredLevelAbove)
{
    const mtl::MTLTextureRef texture = Texture(mtl::MTLPixelFormatRGBA8Unorm, 4, 4, 1, 3);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t>& top = texture->bytes();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) top[size_t((y * 4 + x) * 4 + c)] = uint8_t(16 * y + 4 * x + c);
    const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
    const mtl::MTLBlitCommandEncoderRef blit = buffer->blitCommandEncoder();
    blit->generateMipmapsForTexture(texture);
    blit->endEncoding();
    buffer->commit();
    const std::vector<uint8_t>& level1 = *texture->image(1, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            // The mean of rows 2y, 2y+1 and columns 2x, 2x+1 of 16 row + 4 column: 16 (2y + 0.5) + 4 (2x + 0.5).
            const double mean = 16.0 * (2 * y + 0.5) + 4.0 * (2 * x + 0.5);
            EXPECT_EQ(level1[size_t((y * 2 + x) * 4)], uint8_t(std::lround(mean))) << x << "," << y;
        }
    // The last level is the mean of level 1: 16 * 1.5 + 4 * 1.5 = 30.
    EXPECT_EQ((*texture->image(2, 0))[0], 30);
    EXPECT_EQ((*texture->image(2, 0))[3], 33);
}

TEST_F(MetalGPUTest, HeldBuffersCompleteInCommitOrderWhenReleasedOrAwaited)
{
    m_Device->gpu().setCompletion(mtl::MTLGPUCompletion::Held);
    std::vector<int> completed;
    mtl::CAMetalLayer layer;
    layer.device = m_Device;
    layer.drawableWidth = layer.drawableHeight = 2;
    const mtl::CAMetalDrawableRef drawable = layer.nextDrawable();
    std::vector<mtl::MTLCommandBufferRef> buffers;
    for (int i = 0; i < 3; ++i)
    {
        buffers.push_back(m_Queue->commandBuffer());
        buffers.back()->addCompletedHandler([&completed, i] { completed.push_back(i); });
        if (i == 0) buffers.back()->presentDrawable(drawable);
        buffers.back()->commit();
    }
    EXPECT_EQ(m_Device->gpu().heldCount(), 3);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(drawable->presented) << "presented when its buffer executes";
    EXPECT_EQ(buffers[0]->status(), mtl::MTLCommandBufferStatusCommitted);
    EXPECT_EQ(m_Device->gpu().releaseCompletions(1), 1);
    EXPECT_EQ(completed, std::vector<int>{0});
    EXPECT_TRUE(drawable->presented);
    buffers[2]->waitUntilCompleted();
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2})) << "waiting executes what was committed before";
    EXPECT_EQ(m_Device->gpu().heldCount(), 0);

    const mtl::MTLCommandBufferRef last = m_Queue->commandBuffer();
    last->addCompletedHandler([&completed] { completed.push_back(3); });
    last->commit();
    m_Device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
    EXPECT_EQ(completed.back(), 3) << "completions at commit again release what was held";
}

TEST_F(MetalGPUTest, OnItsThreadTheGPUCompletesAndWaitingReturnsAfterTheHandlers)
{
    m_Device->gpu().setCompletion(mtl::MTLGPUCompletion::OnThread);
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id completedOn;
    const mtl::MTLTextureRef texture = Texture(mtl::MTLPixelFormatBGRA8Unorm, 2, 2);
    const mtl::MTLCommandBufferRef buffer = m_Queue->commandBuffer();
    Encode(buffer, ColourPass(texture, mtl::MTLLoadActionClear, mtl::MTLStoreActionStore));
    buffer->addCompletedHandler([&completedOn] { completedOn = std::this_thread::get_id(); });
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), mtl::MTLCommandBufferStatusCompleted);
    EXPECT_NE(completedOn, main);
    EXPECT_NE(completedOn, std::thread::id());
    EXPECT_EQ(texture->bytes()[1], Unorm8(0.5));
    m_Device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
}

TEST_F(MetalGPUTest, MisuseIsRecordedAndTheCallGoesOnAsFarAsItCan)
{
    struct Case
    {
        const char* what;
        const char* reported;
        void (*misuse)(mtl::MTLDevice&, mtl::MTLCommandQueue&);
    };
    static mtl::MTLTextureRef target, other, samples;
    target = Texture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4);
    other = Texture(mtl::MTLPixelFormatBGRA8Unorm, 2, 2);
    samples = Texture(mtl::MTLPixelFormatBGRA8Unorm, 4, 4, 4);
    const Case cases[] = {
        {"a command after endEncoding", "setViewport: after endEncoding",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             const auto encoder = buffer->renderCommandEncoderWithDescriptor(ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore));
             encoder->endEncoding();
             encoder->setViewport(mtl::MTLViewport{0, 0, 1, 1, 0, 1});
             EXPECT_EQ(encoder->commands().size(), 1u);
         }},
        {"a second commit", "committed twice",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             buffer->commit();
             buffer->commit();
         }},
        {"a handler after commit", "addCompletedHandler: after commit",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             buffer->commit();
             buffer->addCompletedHandler([] { ADD_FAILURE() << "never runs"; });
         }},
        {"a wait before commit", "waitUntilCompleted before commit",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) { queue.commandBuffer()->waitUntilCompleted(); }},
        {"an encoder without a descriptor", "without a descriptor",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             EXPECT_EQ(queue.commandBuffer()->renderCommandEncoderWithDescriptor(nullptr), nullptr);
         }},
        {"a pass without attachments", "no attachment with a texture",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             EXPECT_NE(queue.commandBuffer()->renderCommandEncoderWithDescriptor(std::make_shared<mtl::MTLRenderPassDescriptor>()), nullptr);
         }},
        {"attachments of two sizes", "other attachments 4x4",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             auto pass = ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore);
             pass->colorAttachments[1] = std::make_shared<mtl::MTLRenderPassColorAttachmentDescriptor>();
             pass->colorAttachments[1]->texture = other;
             queue.commandBuffer()->renderCommandEncoderWithDescriptor(pass)->endEncoding();
         }},
        {"a resolve without a texture to resolve into", "resolves without a single-sample texture",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             buffer->renderCommandEncoderWithDescriptor(ColourPass(samples, mtl::MTLLoadActionLoad, mtl::MTLStoreActionMultisampleResolve))->endEncoding();
             buffer->commit();
         }},
        {"a colour texture as depth", "cannot be a depth attachment",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             auto pass = std::make_shared<mtl::MTLRenderPassDescriptor>();
             pass->depthAttachment = std::make_shared<mtl::MTLRenderPassDepthAttachmentDescriptor>();
             pass->depthAttachment->texture = target;
             queue.commandBuffer()->renderCommandEncoderWithDescriptor(pass)->endEncoding();
         }},
        {"a scissor past the attachments", "reaches outside the 4x4 attachments",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto encoder = queue.commandBuffer()->renderCommandEncoderWithDescriptor(ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore));
             encoder->setScissorRect(mtl::MTLScissorRect{2, 0, 3, 4});
             EXPECT_EQ(encoder->commands().size(), 1u) << "recorded all the same";
         }},
        {"a buffer offset past its end", "offset past the buffer's end",
         [](mtl::MTLDevice& device, mtl::MTLCommandQueue& queue) {
             const auto encoder = queue.commandBuffer()->renderCommandEncoderWithDescriptor(ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore));
             encoder->setVertexBuffer(device.newBufferWithLength(256, 0), 256, 0);
         }},
        {"a second encoder while one is open", "while an encoder is still encoding",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             buffer->renderCommandEncoderWithDescriptor(ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore));
             buffer->blitCommandEncoder();
         }},
        {"a commit with an encoder open", "commit while an encoder is still encoding",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             const auto encoder = buffer->renderCommandEncoderWithDescriptor(ColourPass(target, mtl::MTLLoadActionLoad, mtl::MTLStoreActionStore));
             buffer->commit();
             EXPECT_EQ(buffer->status(), mtl::MTLCommandBufferStatusCompleted) << "executed all the same";
             encoder->endEncoding();
             EXPECT_TRUE(encoder->commands().empty()) << "nothing joins a committed buffer";
         }},
        {"a buffer of no bytes", "no buffer of 0 bytes",
         [](mtl::MTLDevice& device, mtl::MTLCommandQueue&) { EXPECT_EQ(device.newBufferWithLength(0, 0), nullptr); }},
        {"mipmaps of a multisampled texture", "of a multisampled or compressed texture",
         [](mtl::MTLDevice&, mtl::MTLCommandQueue& queue) {
             const auto buffer = queue.commandBuffer();
             const auto blit = buffer->blitCommandEncoder();
             blit->generateMipmapsForTexture(samples);
             blit->endEncoding();
             buffer->commit();
         }},
    };
    for (const Case& c : cases)
    {
        mtl::ClearMetalMisuseReports();
        c.misuse(*m_Device, *m_Queue);
        const std::vector<std::string> reports = mtl::MetalMisuseReports();
        ASSERT_FALSE(reports.empty()) << c.what;
        EXPECT_NE(reports.front().find(c.reported), std::string::npos) << c.what << ": " << reports.front();
    }
    target = other = samples = nullptr;
}

// The GPU thread executes and completes committed buffers while the committing thread goes on
// recording, committing and reading what the handlers store.
TEST(MetalGPUConcurrency, CommitsFromOneThreadCompleteOnTheGPUsInOrder)
{
    const mtl::MTLDeviceRef device = mtl::MTLCreateSystemDefaultDevice();
    device->gpu().setCompletion(mtl::MTLGPUCompletion::OnThread);
    const mtl::MTLCommandQueueRef queue = device->newCommandQueue();
    mtl::MTLTextureDescriptor d = mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatBGRA8Unorm, 8, 8, false);
    std::atomic<int> lastCompleted{0};
    std::atomic<bool> inOrder{true};
    mtl::MTLCommandBufferRef last;
    for (int frame = 1; frame <= 200; ++frame)
    {
        const mtl::MTLCommandBufferRef buffer = queue->commandBuffer();
        const mtl::MTLTextureRef texture = device->newTextureWithDescriptor(d);
        auto pass = std::make_shared<mtl::MTLRenderPassDescriptor>();
        pass->colorAttachments[0] = std::make_shared<mtl::MTLRenderPassColorAttachmentDescriptor>();
        pass->colorAttachments[0]->texture = texture;
        pass->colorAttachments[0]->loadAction = mtl::MTLLoadActionClear;
        pass->colorAttachments[0]->storeAction = mtl::MTLStoreActionStore;
        buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        buffer->addCompletedHandler([&lastCompleted, &inOrder, frame] {
            if (lastCompleted.load() != frame - 1) inOrder = false;
            lastCompleted = frame;
        });
        buffer->commit();
        EXPECT_LE(lastCompleted.load(), frame);
        last = buffer;
    }
    last->waitUntilCompleted();
    EXPECT_EQ(lastCompleted.load(), 200);
    EXPECT_TRUE(inOrder.load());
    mtl::ResetMetalKit();
}
} // namespace
