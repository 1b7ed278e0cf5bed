// 10,000 small indexed draws through the OpenGL ES device (blend state, program, world matrix,
// vertex and index buffers, DrawBuffers) beside a hand-written GL loop that, like any competent
// one, makes a state call only when the draw needs another value than the last one set, on Mesa's
// OpenGL ES (headless through EGL). The device adds its state filter, the built-in matrix upload
// and the attribute cache; it should stay within 1.3x of the loop. Before timing, both draw one
// frame into a cleared target and must leave the same pixels.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kDraws = 10000;

const char* const kDrawProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(1.0, 0.5, 0.25, 1.0); }
#endif
)";

struct DrawScene
{
    GfxDeviceGLES* device = nullptr;
    GpuProgramCreationOutput output;
    GpuProgram* program = nullptr;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    const DeviceBlendState* blend = nullptr;
    GLint mvpLocation = -1;
};

DrawScene g_Scene;

bool MakeScene()
{
    DrawScene& s = g_Scene;
    s.device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    if (s.device == nullptr) return false;
    SetGfxDevice(s.device);
    s.program = s.device->CreateGpuProgram(4, kDrawProgram, s.output);
    if (s.program == nullptr || !s.program->IsSupported()) return false;
    const float quad[4][3] = {{0, 0, 0}, {0.01f, 0, 0}, {0.01f, 0.01f, 0}, {0, 0.01f, 0}};
    // Wound clockwise: the device's front faces (it culls back faces).
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    s.vertices = s.device->CreateVertexBuffer();
    s.indices = s.device->CreateIndexBuffer();
    s.device->UpdateBuffer(s.vertices, 0, 0, sizeof quad, quad, 0);
    s.device->UpdateBuffer(s.indices, 0, 0, sizeof indices, indices, 0);
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    s.declaration = s.device->GetVertexDeclaration(layout);
    s.blend = s.device->CreateBlendState(GfxBlendState());
    // The world matrix alone places the quads, as it does for the raw loop.
    Matrix4x4f identity;
    identity.SetIdentity();
    s.device->SetViewMatrix(identity);
    s.device->SetProjectionMatrix(identity);
    const GLuint glProgram = GLuint(static_cast<GlslGpuProgramGLES*>(s.program)->GetGLProgram());
    s.mvpLocation = s.device->GetApi().glGetUniformLocation(glProgram, "glstate_matrix_mvp");
    s.device->BeginFrame();
    return true;
}

Matrix4x4f WorldFor(int draw)
{
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = float(draw % 100) * 0.019f - 0.95f;
    world.Get(1, 3) = float(draw / 100) * 0.019f - 0.95f;
    return world;
}

// The GL names of one draw, as a renderer's draw record holds them.
struct RawDraw
{
    GLuint program;
    GLuint vertexBuffer;
    GLuint indexBuffer;
};

RawDraw RawDrawOfScene()
{
    return {GLuint(static_cast<GlslGpuProgramGLES*>(g_Scene.program)->GetGLProgram()),
            GLuint(static_cast<VertexBufferGLES*>(g_Scene.vertices)->GetGLBuffer()),
            GLuint(static_cast<IndexBufferGLES*>(g_Scene.indices)->GetGLBuffer())};
}

// One frame of draws, each state call made only when its value differs from the last one this
// frame set (nothing is known of the GL state when the frame starts).
void RawFrame(GLApiGLES& api, const RawDraw& record)
{
    bool started = false;
    RawDraw current = {};
    for (int draw = 0; draw < kDraws; ++draw)
    {
        if (!started)
        {
            api.glDisable(GL_BLEND);
            api.glEnableVertexAttribArray(0);
            started = true;
        }
        if (record.program != current.program)
            api.glUseProgram(current.program = record.program);
        const Matrix4x4f world = WorldFor(draw);
        api.glUniformMatrix4fv(g_Scene.mvpLocation, 1, GL_FALSE, world.GetPtr());
        if (record.vertexBuffer != current.vertexBuffer)
        {
            api.glBindBuffer(GL_ARRAY_BUFFER, current.vertexBuffer = record.vertexBuffer);
            api.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        }
        if (record.indexBuffer != current.indexBuffer)
            api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, current.indexBuffer = record.indexBuffer);
        api.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    api.glFinish();
}

void DeviceFrame(GfxDeviceGLES& device)
{
    GpuProgram* programs[kShaderStageCount] = {g_Scene.program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {g_Scene.output.FindParameters()};
    const VertexStreamSource stream = {g_Scene.vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        device.SetBlendState(g_Scene.blend);
        device.SetShadersThreadable(programs, parameters, nullptr);
        device.SetWorldMatrix(WorldFor(draw));
        device.DrawBuffers(g_Scene.indices, &stream, 1, &range, 1, g_Scene.declaration, 1u << kShaderChannelVertex);
    }
    device.GetApi().glFinish();
}

void BM_RawGLDraws(benchmark::State& state)
{
    if (g_Scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GLApiGLES& api = g_Scene.device->GetApi();
    const RawDraw record = RawDrawOfScene();
    for (auto _ : state)
        RawFrame(api, record);
    g_Scene.device->InvalidateState();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

// The pixels of the device's target after a frame drawn into it cleared (colour and depth: both
// sides draw under the device's depth test). The device's clear binds its target, which the raw
// loop then draws into as well.
template <class Draw>
std::vector<uint8_t> PixelsAfter(GfxDeviceGLES& device, Draw draw)
{
    GLApiGLES& api = device.GetApi();
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    GLint viewport[4] = {};
    api.glGetIntegerv(GL_VIEWPORT, viewport);
    draw();
    // The device keeps the read binding apart from the draw binding.
    GLint target = 0;
    api.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    BindFramebuffer(api, 1, target);
    std::vector<uint8_t> pixels(size_t(viewport[2]) * size_t(viewport[3]) * 4);
    api.glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The hand-written loop must draw what the device draws: a loop that skipped work would flatter
// the device.
bool BaselineDrawsTheSamePixels()
{
    GfxDeviceGLES& device = *g_Scene.device;
    GLApiGLES& api = device.GetApi();
    const std::vector<uint8_t> drawn = PixelsAfter(device, [&] { DeviceFrame(device); });
    const std::vector<uint8_t> raw = PixelsAfter(device, [&] { RawFrame(api, RawDrawOfScene()); });
    device.InvalidateState();
    size_t covered = 0;
    for (size_t i = 0; i < drawn.size(); i += 4)
        covered += drawn[i] != 0 ? 1 : 0;
    std::printf("check: the device covered %zu pixels; the hand-written loop draws %s pixels\n", covered,
                drawn == raw ? "the same" : "OTHER");
    return covered > 0 && drawn == raw;
}

void BM_DeviceDraws(benchmark::State& state)
{
    if (g_Scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
        DeviceFrame(*g_Scene.device);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
} // namespace

BENCHMARK(BM_RawGLDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ready = MakeScene();
    if (!ready && g_Scene.device != nullptr)
    {
        SetGfxDevice(nullptr);
        DeleteObjectWithLabel(g_Scene.device, kMemGfxDevice);
        g_Scene.device = nullptr;
    }
    if (g_Scene.device != nullptr && !BaselineDrawsTheSamePixels())
    {
        std::fprintf(stderr, "GLESDrawCalls: the hand-written loop does not draw what the device draws\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_DeviceDraws", "BM_RawGLDraws", 1.3}});
    if (g_Scene.device != nullptr)
    {
        g_Scene.device->EndFrame();
        g_Scene.device->DeleteBuffer(g_Scene.vertices);
        g_Scene.device->DeleteBuffer(g_Scene.indices);
        g_Scene.device->DestroyGpuProgram(g_Scene.program);
        SetGfxDevice(nullptr);
        DeleteObjectWithLabel(g_Scene.device, kMemGfxDevice);
    }
    ShutdownShellRendering();
    return ran ? 0 : 1;
}
