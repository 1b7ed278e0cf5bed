#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/ReadbackMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Texture row r of a BGRA texture holds, at column c, the bytes (b, g, r, a) = (c, r, 7, 200 + c).
void FillRows(mtl::MTLTexture& texture)
{
    std::vector<uint8_t>& bytes = texture.bytes();
    const int width = texture.width();
    for (int row = 0; row < texture.height(); ++row)
        for (int column = 0; column < width; ++column)
        {
            uint8_t* p = &bytes[size_t(row * width + column) * 4];
            p[0] = uint8_t(column);
            p[1] = uint8_t(row);
            p[2] = 7;
            p[3] = uint8_t(200 + column);
        }
}

// The same pixel as RGBA.
std::vector<uint8_t> RgbaOfRow(int row, int column)
{
    return {7, uint8_t(row), uint8_t(column), uint8_t(200 + column)};
}

std::vector<uint8_t> RgbaAt(const uint8_t* pixels, int width, int x, int y)
{
    const uint8_t* p = pixels + size_t(y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class GfxDeviceMetalReadbackTest : public MetalDrawFixture
{
protected:
    RenderSurfaceMetal* Colour(int width, int height, int format, int samples = 1)
    {
        return AsSurfaceMetal(
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, 2, samples, format, 0, 0));
    }
    void Destroy(RenderSurfaceMetal* surface)
    {
        RenderSurfaceBase* base = surface;
        m_Device->DestroyRenderSurface(base);
    }
    void Target(RenderSurfaceBase* colour)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.colorCount = 1;
        TakePendingSurfaceActions(setup);
        m_Device->SetRenderTargets(setup);
    }
    static MetalDeviceState& State() { return GetMetalDeviceState(); }
};

TEST_F(GfxDeviceMetalReadbackTest, AScreenshotIsTheDrawableAsRGBABottomRowFirst)
{
    m_Shell.StartFrame();
    FillRows(*m_Shell.colour.mainTexture);
    const mtl::MTLCommandBufferRef before = State().commandBuffer;
    std::vector<uint8_t> pixels(8 * 4 * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 4, pixels.data()));
    EXPECT_EQ(before->status(), mtl::MTLCommandBufferStatusCompleted) << "committed and waited for before the read";
    ASSERT_NE(State().commandBuffer, nullptr);
    EXPECT_NE(State().commandBuffer, before) << "a new buffer for the rest of the frame";
    EXPECT_FALSE(State().commandBuffer->committed());
    for (int y = 0; y < 4; ++y)
        for (int x : {0, 5})
            EXPECT_EQ(RgbaAt(pixels.data(), 8, x, y), RgbaOfRow(3 - y, x)) << x << ", " << y;
    // A part of it: (2, 1) 3 wide, 2 high is texture rows 1 and 2 from column 2.
    std::vector<uint8_t> part(3 * 2 * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 1, 3, 2, part.data()));
    EXPECT_EQ(RgbaAt(part.data(), 3, 0, 0), RgbaOfRow(2, 2));
    EXPECT_EQ(RgbaAt(part.data(), 3, 2, 1), RgbaOfRow(1, 4));
    EndFrame();
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST(GfxDeviceMetalReadback, AReadOfTheScreenTakesTheRowsFromItsBottom)
{
    // (0, 0, 4, 2) of a surface 100 high: texture rows 99 (the image's first) and 98.
    MetalTestShell shell(8, 100);
    GfxDeviceMetal& device = shell.Device();
    shell.StartFrame();
    FillRows(*shell.colour.mainTexture);
    device.Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ASSERT_EQ(GetMetalDeviceState().passState, kMetalPassOpen);
    Image image(4, 2, kTexFormatRGBA32);
    ImageReference reference = image;
    ASSERT_TRUE(device.ReadbackImage(reference, 0, 0, 4, 2, 0, 0));
    EXPECT_EQ(RgbaAt(image.GetImageData(), 4, 0, 0), RgbaOfRow(99, 0));
    EXPECT_EQ(RgbaAt(image.GetImageData(), 4, 3, 1), RgbaOfRow(98, 3));
    EXPECT_EQ(GetMetalDeviceState().passState, kMetalPassPending);
    shell.EndFrame();
}

TEST_F(GfxDeviceMetalReadbackTest, AfterAReadTheNextDrawLoadsOnANewCommandBuffer)
{
    RenderSurfaceMetal* target = Colour(4, 2, 0);
    m_Shell.StartFrame();
    Target(target);
    m_Device->Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    const mtl::MTLCommandBufferRef first = State().commandBuffer;
    // Into the middle of a larger image: (1, 1) of a 6x4 one.
    Image image(6, 4, kTexFormatRGBA32);
    std::memset(image.GetImageData(), 0x11, size_t(6 * 4 * 4));
    ImageReference reference = image;
    ASSERT_TRUE(m_Device->ReadbackImage(reference, 0, 0, 4, 2, 1, 1));
    EXPECT_EQ(first->status(), mtl::MTLCommandBufferStatusCompleted);
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    EXPECT_EQ(RgbaAt(image.GetImageData(), 6, 1, 1), blue);
    EXPECT_EQ(RgbaAt(image.GetImageData(), 6, 4, 2), blue);
    EXPECT_EQ(RgbaAt(image.GetImageData(), 6, 0, 1), (std::vector<uint8_t>(4, 0x11))) << "left of the rectangle";
    EXPECT_EQ(RgbaAt(image.GetImageData(), 6, 5, 2), (std::vector<uint8_t>(4, 0x11))) << "right of it";
    EXPECT_EQ(RgbaAt(image.GetImageData(), 6, 1, 3), (std::vector<uint8_t>(4, 0x11))) << "above it";

    // The draw after it opens a pass that loads what was drawn, on the new buffer.
    Bind();
    SetStates();
    DrawQuad();
    ASSERT_EQ(State().passState, kMetalPassOpen);
    EXPECT_NE(State().commandBuffer, first);
    const mtl::MTLRenderPassDescriptor& pass = State().renderEncoder->pass();
    ASSERT_NE(pass.colorAttachments[0], nullptr);
    EXPECT_EQ(pass.colorAttachments[0]->texture, target->mainTexture);
    EXPECT_EQ(pass.colorAttachments[0]->loadAction, mtl::MTLLoadActionLoad);
    EndFrame();
    EXPECT_EQ(PixelAt(*target->mainTexture, 3, 1), (std::vector<uint8_t>{255, 0, 0, 255})) << "no marker";
    Destroy(target);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalReadbackTest, ReadsOfRenderTexturesFormatsAndSamples)
{
    struct Case
    {
        const char* what;
        int format, samples;
        int imageFormat;
        std::vector<uint8_t> pixel;
    };
    // Cleared to (1, 0.5, 0, 1); read into an RGBA32 image through the read format.
    const Case cases[] = {
        {"BGRA", 0, 1, kTexFormatRGBA32, {255, 128, 0, 255}},
        {"RGBA8", 7, 1, kTexFormatRGBA32, {255, 128, 0, 255}},
        {"half floats", 2, 1, kTexFormatRGBA32, {255, 128, 0, 255}},
        {"floats", 11, 1, kTexFormatRGBA32, {255, 128, 0, 255}},
        {"multisampled: its resolve texture", 0, 4, kTexFormatRGBA32, {255, 128, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderSurfaceMetal* target = Colour(4, 4, c.format, c.samples);
        m_Shell.StartFrame();
        Target(target);
        m_Device->Clear(1, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
        Image image(2, 2, c.imageFormat);
        ImageReference reference = image;
        ASSERT_TRUE(m_Device->ReadbackImage(reference, 1, 1, 2, 2, 0, 0));
        EXPECT_EQ(RgbaAt(image.GetImageData(), 2, 1, 1), c.pixel);
        EndFrame();
        Destroy(target);
    }
    // A pixel format no image holds as it is (10-10-10-2) is not read as BGRA bytes.
    RenderSurfaceMetal* packed = Colour(4, 4, 8);
    m_Shell.StartFrame();
    Target(packed);
    m_Device->Clear(1, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    {
        LogCapture log;
        Image image(2, 2, kTexFormatRGBA32);
        ImageReference reference = image;
        EXPECT_FALSE(m_Device->ReadbackImage(reference, 0, 0, 2, 2, 0, 0));
        EXPECT_EQ(log.CountContaining("cannot be read into an image"), 1);
    }
    EndFrame();
    Destroy(packed);
    // A render texture's rows are the engine's, bottom first (its projection is inverted).
    RenderSurfaceMetal* rows = Colour(8, 4, 0);
    FillRows(*rows->mainTexture);
    m_Shell.StartFrame();
    Target(rows);
    Image image(3, 2, kTexFormatRGBA32);
    ImageReference reference = image;
    ASSERT_TRUE(m_Device->ReadbackImage(reference, 2, 1, 3, 2, 0, 0));
    EXPECT_EQ(RgbaAt(image.GetImageData(), 3, 0, 0), RgbaOfRow(1, 2));
    EXPECT_EQ(RgbaAt(image.GetImageData(), 3, 2, 1), RgbaOfRow(2, 4));
    EndFrame();
    Destroy(rows);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalReadbackTest, RectanglesOutsideTheSurfaceOrTheImageAreRefused)
{
    RenderSurfaceMetal* target = Colour(8, 4, 0);
    m_Shell.StartFrame();
    Target(target);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    struct Case
    {
        const char* what;
        int x, y, width, height, destX, destY;
        const char* logged;
    };
    const Case cases[] = {
        {"past the surface's right", 5, 0, 4, 2, 0, 0, "lies outside the 8 x 4 surface"},
        {"past its top", 0, 3, 4, 2, 0, 0, "lies outside the 8 x 4 surface"},
        {"a negative origin", -1, 0, 2, 2, 0, 0, "lies outside the 8 x 4 surface"},
        {"empty", 0, 0, 0, 2, 0, 0, "does not fit"},
        {"past the image at its offset", 0, 0, 4, 2, 1, 0, "does not fit the 4 x 4 image"},
        {"a negative offset", 0, 0, 2, 2, 0, -1, "does not fit the 4 x 4 image"},
    };
    Image image(4, 4, kTexFormatRGBA32);
    std::memset(image.GetImageData(), 0x22, size_t(4 * 4 * 4));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ImageReference reference = image;
        EXPECT_FALSE(m_Device->ReadbackImage(reference, c.x, c.y, c.width, c.height, c.destX, c.destY));
        EXPECT_EQ(log.CountContaining(c.logged), 1);
    }
    for (size_t i = 0; i < size_t(4 * 4 * 4); ++i) ASSERT_EQ(image.GetImageData()[i], 0x22) << "byte " << i;
    LogCapture log;
    std::vector<uint8_t> pixels(16 * 4);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 16, 4, pixels.data()));
    EXPECT_EQ(log.CountContaining("lies outside"), 1);
    EndFrame();
    Destroy(target);
}

TEST_F(GfxDeviceMetalReadbackTest, GrabsCopyOnTheGPUOrWriteHalfFloats)
{
    RenderSurfaceMetal* target = Colour(8, 4, 0);
    RenderSurfaceMetal* same = Colour(4, 2, 0);
    RenderSurfaceMetal* half = Colour(4, 2, 2);
    // Without an open pass a grab does nothing.
    m_Shell.StartFrame();
    m_Device->GrabIntoRenderTexture(same, nullptr, 0, 0, 4, 2);
    EXPECT_TRUE(EncodedCommands(State().commandBuffer, "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:"
                                                       "toTexture:destinationSlice:destinationLevel:destinationOrigin:")
                    .empty());

    Target(target);
    m_Device->Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    const mtl::MTLCommandBufferRef buffer = State().commandBuffer;
    m_Device->GrabIntoRenderTexture(same, nullptr, 2, 1, 4, 2);
    EXPECT_FALSE(buffer->committed()) << "no wait for a copy of the same format";
    EXPECT_EQ(State().commandBuffer, buffer);
    EXPECT_EQ(State().passState, kMetalPassPending);
    const auto& encoders = buffer->encoders();
    ASSERT_GE(encoders.size(), 2u);
    const auto copies = encoders.back()->commands();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].selector.rfind("copyFromTexture:", 0), 0u);
    EXPECT_EQ(copies[1].selector, "endEncoding");

    // Another format: read, waited for, written as half floats.
    Target(target);
    m_Device->Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->GrabIntoRenderTexture(half, nullptr, 0, 0, 4, 2);
    EXPECT_TRUE(buffer->committed());
    EXPECT_NE(State().commandBuffer, buffer);
    const std::vector<uint8_t> green16 = {0, 0, 0, 0x3C, 0, 0, 0, 0x3C};
    EXPECT_EQ(PixelAt(*half->mainTexture, 3, 1), green16);
    EndFrame();
    EXPECT_EQ(PixelAt(*same->mainTexture, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255})) << "red, copied on the GPU";

    // A rectangle past the target or the destination is refused.
    m_Shell.StartFrame();
    Target(target);
    m_Device->Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    for (const RectT<int>& r : {RectT<int>(6, 0, 4, 2), RectT<int>(0, 0, 5, 2), RectT<int>(0, -1, 2, 2)})
    {
        LogCapture log;
        m_Device->GrabIntoRenderTexture(same, nullptr, r.x, r.y, r.width, r.height);
        EXPECT_EQ(log.CountContaining("nothing is copied"), 1) << r.x << " " << r.y << " " << r.width;
    }
    EndFrame();
    EXPECT_EQ(PixelAt(*same->mainTexture, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255})) << "still red";
    for (RenderSurfaceMetal* s : {target, same, half}) Destroy(s);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

// The reads wait on the GPU's own thread while it completes the frames before.
TEST(MetalReadbackConcurrency, AReadWaitsForTheGPUThread)
{
    MetalTestShell shell(4, 4);
    GfxDeviceMetal& device = shell.Device();
    shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::OnThread);
    mtl::MTLCommandBufferRef last;
    for (int frame = 0; frame < 100; ++frame)
    {
        shell.StartFrame();
        const float level = float(frame % 2);
        device.Clear(1, ColorRGBAf(level, 0.0f, 1.0f - level, 1.0f), 1.0f, 0);
        Image image(4, 4, kTexFormatRGBA32);
        ImageReference reference = image;
        ASSERT_TRUE(device.ReadbackImage(reference, 0, 0, 4, 4, 0, 0));
        const uint8_t red = frame % 2 != 0 ? 255 : 0;
        ASSERT_EQ(RgbaAt(image.GetImageData(), 4, 2, 2), (std::vector<uint8_t>{red, 0, uint8_t(255 - red), 255}))
            << "frame " << frame;
        last = shell.EndFrame();
    }
    last->waitUntilCompleted();
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), GetMetalDeviceState().frameCounter.load());
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
    shell.device->gpu().setCompletion(mtl::MTLGPUCompletion::AtCommit);
}
} // namespace
