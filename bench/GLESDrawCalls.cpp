// 10,000 small indexed draws through the OpenGL ES device (blend state, program, world matrix,
// vertex and index buffers, DrawBuffers) beside the same GL calls made directly, on Mesa's OpenGL
// ES (headless through EGL). The device adds its state filter, the built-in matrix upload and the
// attribute cache; it should stay within 1.3x of the raw calls.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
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
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    s.vertices = s.device->CreateVertexBuffer();
    s.indices = s.device->CreateIndexBuffer();
    s.device->UpdateBuffer(s.vertices, 0, 0, sizeof quad, quad, 0);
    s.device->UpdateBuffer(s.indices, 0, 0, sizeof indices, indices, 0);
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    s.declaration = s.device->GetVertexDeclaration(layout);
    s.blend = s.device->CreateBlendState(GfxBlendState());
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

void BM_RawGLDraws(benchmark::State& state)
{
    if (g_Scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GLApiGLES& api = g_Scene.device->GetApi();
    const GLuint glProgram = GLuint(static_cast<GlslGpuProgramGLES*>(g_Scene.program)->GetGLProgram());
    const GLuint vertexBuffer = GLuint(static_cast<VertexBufferGLES*>(g_Scene.vertices)->GetGLBuffer());
    const GLuint indexBuffer = GLuint(static_cast<IndexBufferGLES*>(g_Scene.indices)->GetGLBuffer());
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            api.glDisable(GL_BLEND);
            api.glUseProgram(glProgram);
            const Matrix4x4f world = WorldFor(draw);
            api.glUniformMatrix4fv(g_Scene.mvpLocation, 1, GL_FALSE, world.GetPtr());
            api.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
            api.glEnableVertexAttribArray(0);
            api.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
            api.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        api.glFinish();
    }
    g_Scene.device->InvalidateState();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

void BM_DeviceDraws(benchmark::State& state)
{
    if (g_Scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GfxDeviceGLES& device = *g_Scene.device;
    GpuProgram* programs[kShaderStageCount] = {g_Scene.program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {g_Scene.output.FindParameters()};
    const VertexStreamSource stream = {g_Scene.vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            device.SetBlendState(g_Scene.blend);
            device.SetShadersThreadable(programs, parameters, nullptr);
            device.SetWorldMatrix(WorldFor(draw));
            device.DrawBuffers(g_Scene.indices, &stream, 1, &range, 1, g_Scene.declaration,
                               1u << kShaderChannelVertex);
        }
        device.GetApi().glFinish();
    }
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
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_DeviceDraws", "BM_RawGLDraws", "(target 1.3 or less)"},
                                    });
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
