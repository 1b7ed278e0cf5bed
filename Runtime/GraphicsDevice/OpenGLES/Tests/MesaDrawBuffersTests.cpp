#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Image/Image.h"

// A textured quad drawn on Mesa through the device interface only: a program from the device's
// creation path, buffers from the device, a texture uploaded and bound through the device, then
// the pixels read back; then the quad drawn into a render texture and grabbed from it. Expected colours come from the quad's corners, the texels and the clear.
namespace
{
struct QuadPixel
{
    int r, g, b, a;
    bool operator==(const QuadPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const QuadPixel& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

QuadPixel ReadQuadPixel(GfxDeviceGLES& device, int x, int y)
{
    uint8_t bytes[4] = {};
    EXPECT_TRUE(device.CaptureScreenshot(x, y, 1, 1, bytes));
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

} // namespace

TEST(MesaGLESDrawBuffers, TexturedQuadThroughTheDevice)
{
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    {
        device.BeginFrame();
        const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;
        device.SetViewport(RectT<int>(0, 0, width, height));
        const ColorRGBAf clear(0.0f, 0.2f, 1.0f, 1.0f);
        device.Clear(kGfxClearAll, clear, 1.0f, 0);
        device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));

        // 2x2 texels, bottom row first.
        const uint8_t texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                         {{0, 0, 255, 255}, {255, 255, 0, 255}}};
        const int32_t textureID = device.CreateTextureID();
        device.UploadTexture2D(textureID, 2, &texels[0][0][0], sizeof texels, 2, 2, 4, 1, 0, 0, 0);
        device.SetTextureParams(textureID, 2, 0, 1, 0, 0.0f, false, 0, 2);

        GpuProgramCreationOutput output;
        GpuProgram* program = device.CreateGpuProgram(4, kMesaTexturedProgram, output);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        const GfxTextureBinding binding = {textureID, 0, -1};
        device.SetTextures(kShaderStageFragment, 1, &binding);

        // A unit square moved by the world matrix to clip space [-0.5, 0.5].
        const float vertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
        IndexBuffer* indexBuffer = device.CreateIndexBuffer();
        device.UpdateBuffer(vertexBuffer, 0, 0, sizeof vertices, vertices, 0);
        device.UpdateBuffer(indexBuffer, 0, 0, sizeof indices, indices, 0);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        VertexDeclaration* declaration = device.GetVertexDeclaration(layout);

        Matrix4x4f identity, world;
        identity.SetIdentity();
        world.SetIdentity();
        world.Get(0, 3) = -0.5f;
        world.Get(1, 3) = -0.5f;
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(identity);
        device.SetWorldMatrix(world);

        const VertexStreamSource stream = {vertexBuffer, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration,
                           (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));

        // The quad covers pixels [w/4, 3w/4) x [h/4, 3h/4); each texel a quarter of it.
        const int x0 = width / 4, x1 = 3 * width / 4, y0 = height / 4, y1 = 3 * height / 4;
        const int qx = (x1 - x0) / 4, qy = (y1 - y0) / 4;
        auto texel = [&](int column, int row) {
            const uint8_t* t = texels[row][column];
            return QuadPixel{t[0], t[1], t[2], t[3]};
        };
        const QuadPixel background = {0, 51, 255, 255};
        struct Probe
        {
            int x, y;
            QuadPixel expected;
        };
        const Probe probes[] = {
            {x0 + qx, y0 + qy, texel(0, 0)},     {x1 - qx, y0 + qy, texel(1, 0)},
            {x0 + qx, y1 - qy, texel(0, 1)},     {x1 - qx, y1 - qy, texel(1, 1)},
            {x0, y0, texel(0, 0)},               {x1 - 1, y1 - 1, texel(1, 1)},
            {x0 - 1, y0 + qy, background},       {x1, y1 - qy, background},
            {x0 + qx, y0 - 1, background},       {x1 - qx, y1, background},
            {2, 2, background},
        };
        for (const Probe& probe : probes)
            EXPECT_EQ(ReadQuadPixel(device, probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;

        const auto& counters = device.GetFrameStats().GetCounters();
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls], 1);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawPrimitives], 2);

        // The same quad drawn into a 32x32 render texture covers [8, 24) in both directions; a grab
        // of that square into a 16x16 render texture (a texture source, so the blit program draws
        // it) leaves each texel over an 8x8 quarter of the destination.
        RenderSurfaceGLES* drawn = mesa.NewSurface(32, 32, true);
        drawn->textureID = device.CreateTextureID();
        ASSERT_TRUE(device.CreateRenderColorSurfacePlatform(drawn, 0));
        RenderSurfaceGLES* grabbed = mesa.NewSurface(16, 16, true);
        grabbed->textureID = device.CreateTextureID();
        ASSERT_TRUE(device.CreateRenderColorSurfacePlatform(grabbed, 0));
        RenderTargetSetup setup;
        setup.color[0] = drawn;
        setup.colorCount = 1;
        device.SetRenderTargets(setup);
        device.SetViewport(RectT<int>(0, 0, 32, 32));
        device.Clear(kGfxClearAll, clear, 1.0f, 0);
        device.SetShadersThreadable(programs, parameters, nullptr);
        device.SetTextures(kShaderStageFragment, 1, &binding);
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration,
                           (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        device.GrabIntoRenderTexture(grabbed, nullptr, 8, 8, 16, 16);
        setup.color[0] = grabbed;
        device.SetRenderTargets(setup);
        Image image(16, 16, kTexFormatRGBA32);
        ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 16, 16, 0, 0));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const uint8_t* p = image.GetRowPtr(y) + x * 4;
                ASSERT_EQ((QuadPixel{p[0], p[1], p[2], p[3]}), texel(x / 8, y / 8)) << "grabbed " << x << "," << y;
            }

        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
        device.DestroyGpuProgram(program);
        device.DeleteTexture(textureID);
        device.EndFrame();
    }
    SetGfxDevice(nullptr);
}
