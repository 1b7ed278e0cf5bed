#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/GpuProgramPropertyFetch.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/VertexData.h"

// A textured quad drawn into a render texture on the OpenGL ES device over Mesa, once through a
// threaded client and once on the device itself, read back with the waiting read-back.
namespace
{
int DropMesaConsoleLine(int, const char*, va_list)
{
    return 0;
}

const int kTargetSize = 32;
// 2x2 texels, bottom row first.
const uint8_t kTexels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                  {{0, 0, 255, 255}, {255, 255, 0, 255}}};
const uint8_t kBackground[4] = {0, 51, 255, 255};

// Binds the program the way a material's pass does: threadable devices get the values laid out,
// the others (the client) the material to lay them out from.
void ApplyPass(GfxDevice& device, GpuProgram* program, const GpuProgramParameters* parameters,
               const ShaderPropertySheet& material)
{
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* stageParameters[kShaderStageCount] = {parameters};
    const GpuProgramPropertySources sources{&material, nullptr};
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        GpuProgramValueBuffer values;
        const_cast<GpuProgramParameters*>(parameters)->PrepareValues(sources, values);
        const uint8_t* stageValues[kShaderStageCount] = {values.data()};
        threadable->SetShadersThreadable(programs, stageParameters, stageValues);
    }
    else
    {
        device.SetShadersMainThread(programs, stageParameters, sources);
    }
}

// The current target's RGBA rows, bottom first, read with the waiting read-back.
std::vector<uint8_t> ReadBackTarget(GfxDevice& device)
{
    Image image(kTargetSize, kTargetSize, kTexFormatRGBA32);
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0));
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kTargetSize; ++y)
        pixels.insert(pixels.end(), image.GetRowPtr(y), image.GetRowPtr(y) + kTargetSize * 4);
    return pixels;
}

void BindBackBuffer(GfxDevice& device)
{
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.depth = device.GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device.SetRenderTargets(backBuffer);
}

// RGBA rows, bottom first. The quad comes from buffers of its own or from a dynamic-buffer chunk.
std::vector<uint8_t> DrawQuadIntoRenderTexture(GfxDevice& device, bool fromDynamicChunk = false)
{
    device.BeginFrame();
    RenderSurfaceBase* color =
        device.CreateRenderColorSurface(device.CreateTextureID(), kTargetSize, kTargetSize, 2, 1, 0, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, kTargetSize, kTargetSize, 2, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.SetViewport(RectT<int>(0, 0, kTargetSize, kTargetSize));
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.2f, 1.0f, 1.0f), 1.0f, 0);
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));

    const int32_t texture = device.CreateTextureID();
    device.UploadTexture2D(texture, 2, &kTexels[0][0][0], sizeof kTexels, 2, 2, 4, 1, 0, 0, 0);
    device.SetTextureParams(texture, 2, 0, 1, 0, 0.0f, false, 0, 2);
    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kMesaTexturedProgram, output);
    EXPECT_NE(program, nullptr);
    ShaderPropertySheet material(kMemShader);
    ApplyPass(device, program, output.FindParameters(), material);
    const GfxTextureBinding binding = {texture, 0, -1};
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
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    if (fromDynamicChunk)
    {
        DynamicVBO& pool = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        EXPECT_TRUE(pool.GetChunk(sizeof vertices[0], 4, 6, kPrimitiveTriangles, chunk));
        if (chunk.vertexPtr != nullptr && chunk.indexPtr != nullptr)
        {
            std::memcpy(chunk.vertexPtr, vertices, sizeof vertices);
            std::memcpy(chunk.indexPtr, indices, sizeof indices);
        }
        pool.ReleaseChunk(chunk, 4, 6);
        pool.DrawChunk(chunk, channels, channels, declaration);
    }
    else
    {
        const VertexStreamSource stream = {vertexBuffer, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, channels);
    }

    const std::vector<uint8_t> pixels = ReadBackTarget(device);

    device.DeleteBuffer(vertexBuffer);
    device.DeleteBuffer(indexBuffer);
    device.DeleteTexture(texture);
    device.DestroyGpuProgram(program);
    BindBackBuffer(device);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.EndFrame();
    return pixels;
}
} // namespace

TEST(ThreadedClientGLES, TexturedQuadInARenderTextureReadsBackAsOnTheDeviceItself)
{
    SetConsoleCallback(DropMesaConsoleLine);
    GfxThreadableDevice* direct = CreateRealGfxDevice(kGfxRendererOpenGLES3x, 0);
    if (direct == nullptr)
    {
        SetConsoleCallback(nullptr);
        SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context on this machine";
    }
    SetGfxDevice(direct);
    const std::vector<uint8_t> expected = DrawQuadIntoRenderTexture(*direct);
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(direct, kMemGfxDevice);
    ShutdownShellRendering();

    // The quad covers [8, 24) in both directions, each texel an 8x8 quarter of it.
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &expected[size_t(y * kTargetSize + x) * 4];
        return std::vector<uint8_t>(p, p + 4);
    };
    auto texel = [](int column, int row)
    { return std::vector<uint8_t>(kTexels[row][column], kTexels[row][column] + 4); };
    EXPECT_EQ(at(10, 10), texel(0, 0));
    EXPECT_EQ(at(21, 10), texel(1, 0));
    EXPECT_EQ(at(10, 21), texel(0, 1));
    EXPECT_EQ(at(21, 21), texel(1, 1));
    EXPECT_EQ(at(8, 8), texel(0, 0));
    EXPECT_EQ(at(7, 12), std::vector<uint8_t>(kBackground, kBackground + 4));
    EXPECT_EQ(at(24, 20), std::vector<uint8_t>(kBackground, kBackground + 4));

    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
    ASSERT_TRUE(client->StartWorker(kGfxRendererOpenGLES3x));
    SetGfxDevice(client);
    const std::vector<uint8_t> threaded = DrawQuadIntoRenderTexture(*client);
    // The same quad streamed as a dynamic chunk into the worker's pool.
    const std::vector<uint8_t> fromChunk = DrawQuadIntoRenderTexture(*client, true);
    EXPECT_TRUE(client->IsValidState()) << "the worker read every command";
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(client, kMemGfxDevice);
    ShutdownShellRendering();
    SetConsoleCallback(nullptr);
    EXPECT_TRUE(threaded == expected) << "pixel for pixel";
    EXPECT_TRUE(fromChunk == expected) << "pixel for pixel";
}

namespace
{
// A triangle covering the whole target, drawn without vertex input, in the material's "_Color".
const char* const kMesaColorProgram = R"(#version 300 es
#ifdef VERTEX
void main() { gl_Position = vec4(float(gl_VertexID == 1) * 4.0 - 1.0, float(gl_VertexID == 2) * 4.0 - 1.0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 c;
void main() { c = _Color; }
#endif
)";

// The left half of the target in one colour and the right half in another: one binding and draw
// per half, recorded once as a display list and called with each colour's sheet (through a
// client), or bound and drawn directly.
std::vector<uint8_t> DrawTwoHalves(GfxDevice& device, GfxDeviceClient* recorder)
{
    device.BeginFrame();
    RenderSurfaceBase* color =
        device.CreateRenderColorSurface(device.CreateTextureID(), kTargetSize, kTargetSize, 2, 1, 0, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.SetViewport(RectT<int>(0, 0, kTargetSize, kTargetSize));
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kMesaColorProgram, output);
    EXPECT_NE(program, nullptr);
    ShaderPropertySheet red(kMemShader), green(kMemShader);
    red.SetVector(ShaderPropertyID::GetID("_Color"), Vector4f(1, 0, 0, 1));
    green.SetVector(ShaderPropertyID::GetID("_Color"), Vector4f(0, 1, 0, 1));

    ThreadedDisplayList* list = nullptr;
    if (recorder != nullptr)
    {
        device.SetScissorRect(RectT<int>(0, 0, kTargetSize / 2, kTargetSize));
        recorder->BeginRecording();
        ApplyPass(device, program, output.FindParameters(), red);
        device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_TRUE(recorder->EndRecording(&list, &red)) << "the recording draws the left half once";
        device.SetScissorRect(RectT<int>(kTargetSize / 2, 0, kTargetSize / 2, kTargetSize));
        list->Call(&green);
        list->Release();
    }
    else
    {
        const ShaderPropertySheet* sheets[2] = {&red, &green};
        for (int half = 0; half < 2; ++half)
        {
            device.SetScissorRect(RectT<int>(half * kTargetSize / 2, 0, kTargetSize / 2, kTargetSize));
            ApplyPass(device, program, output.FindParameters(), *sheets[half]);
            device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        }
    }
    device.DisableScissor();

    const std::vector<uint8_t> pixels = ReadBackTarget(device);
    device.DestroyGpuProgram(program);
    BindBackBuffer(device);
    device.DestroyRenderSurface(color);
    device.EndFrame();
    return pixels;
}
} // namespace

TEST(ThreadedClientGLES, ADisplayListCalledWithTwoColoursDrawsBothAsTheDirectCalls)
{
    SetConsoleCallback(DropMesaConsoleLine);
    const GpuProgramPropertyServices savedServices = GetGpuProgramPropertyServices();
    InstallGpuProgramPropertyFetch();
    GfxThreadableDevice* direct = CreateRealGfxDevice(kGfxRendererOpenGLES3x, 0);
    if (direct == nullptr)
    {
        GetGpuProgramPropertyServices() = savedServices;
        SetConsoleCallback(nullptr);
        SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context on this machine";
    }
    SetGfxDevice(direct);
    const std::vector<uint8_t> expected = DrawTwoHalves(*direct, nullptr);
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(direct, kMemGfxDevice);
    ShutdownShellRendering();
    const uint8_t redPixel[4] = {255, 0, 0, 255}, greenPixel[4] = {0, 255, 0, 255};
    for (int y : {0, kTargetSize - 1})
        for (int x : {0, kTargetSize / 2 - 1, kTargetSize / 2, kTargetSize - 1})
            EXPECT_EQ(std::memcmp(&expected[size_t(y * kTargetSize + x) * 4],
                                  x < kTargetSize / 2 ? redPixel : greenPixel, 4),
                      0)
                << x << ", " << y;

    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
    ASSERT_TRUE(client->StartWorker(kGfxRendererOpenGLES3x));
    SetGfxDevice(client);
    const std::vector<uint8_t> replayed = DrawTwoHalves(*client, client);
    EXPECT_TRUE(client->IsValidState());
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(client, kMemGfxDevice);
    ShutdownShellRendering();
    GetGpuProgramPropertyServices() = savedServices;
    SetConsoleCallback(nullptr);
    EXPECT_TRUE(replayed == expected) << "pixel for pixel";
}
