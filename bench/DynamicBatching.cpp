// Dynamic batching: 1,000 small meshes (textured quads of four vertices) of one material drawn by
// the batching pass with dynamic batching on (their vertices moved to world space on the
// processor and drawn from the frame's dynamic buffer in a few draws), beside the same pass with
// it off (one draw per mesh, each with its own world matrix), on the OpenGL ES device over Mesa.
// Each frame starts the device's next frame and ends with glFinish. Target: batched in at most
// 0.7 of the unbatched time. Before timing, both must leave the same pixels and the batched frame
// must make fewer draws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Threads/JobSystem.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kMeshes = 1000;
const int kColumns = 40;
// Clip-space units: the device draws world space as clip space.
const float kQuadSide = 0.035f;

struct BatchScene
{
    std::unique_ptr<GLESDeviceSurfaces> mesa;
    GpuProgram* program = nullptr;
    GpuProgramCreationOutput programOutput;
    int32_t textureID = 0;
    ChannelAssigns channels;
    Mesh* mesh = nullptr;
    std::vector<BatchRenderItem> items;

    bool Start()
    {
        mesa = std::make_unique<GLESDeviceSurfaces>();
        if (mesa->device == nullptr) return false;
        GfxDeviceGLES& device = *mesa->device;
        SetGfxDevice(&device);
        device.BeginFrame();
        // 2x2 texels: each quarter of a quad shows its own.
        static const uint8_t texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                                {{0, 0, 255, 255}, {255, 255, 0, 255}}};
        textureID = device.CreateTextureID();
        device.UploadTexture2D(textureID, 2, &texels[0][0][0], sizeof texels, 2, 2, 4, 1, 0, 0, 0);
        device.SetTextureParams(textureID, 2, 0, 1, 0, 0.0f, false, 0, 2);
        program = device.CreateGpuProgram(4, kMesaTexturedProgram, programOutput);
        if (program == nullptr) return false;
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);

        mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(kQuadSide, 0, 0), Vector3f(kQuadSide, kQuadSide, 0),
                                       Vector3f(0, kQuadSide, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        if (!mesh->SetVertices(positions, 4)) return false;
        mesh->SetUv(0, uvs, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        if (!mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit)) return false;
        mesh->RecalculateBounds();
        mesh->CreateMesh();
        for (int i = 0; i < kMeshes; ++i)
        {
            BatchRenderItem item;
            const float x = -0.95f + 0.0475f * float(i % kColumns), y = -0.95f + 0.076f * float(i / kColumns);
            item.worldMatrix = Matrix4x4f::MakeTranslation(Vector3f(x, y, 0.0f));
            item.mesh = mesh;
            items.push_back(item);
        }
        return true;
    }

    // A new frame of the device over the cleared main surface, in the material's pass.
    void BeginFrame()
    {
        GfxDeviceGLES& device = *mesa->device;
        device.EndFrame();
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.2f, 1.0f, 1.0f), 1.0f, 0);
        device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {programOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        const GfxTextureBinding binding = {textureID, 0, -1};
        device.SetTextures(kShaderStageFragment, 1, &binding);
        device.SetViewMatrix(Matrix4x4f());
        device.SetProjectionMatrix(Matrix4x4f());
    }

    // Answers the draws the pass made.
    int Frame(bool dynamic)
    {
        BeginFrame();
        const int before = mesa->device->GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls];
        RenderBatch(*mesa->device, items.data(), int(items.size()), channels, nullptr, false, dynamic);
        mesa->device->FinishRendering();
        return mesa->device->GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls] - before;
    }

    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        mesa->device->CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data());
        return pixels;
    }
};

BatchScene* g_Scene = nullptr;

void BM_DynamicallyBatched(benchmark::State& state)
{
    for (auto _ : state) g_Scene->Frame(true);
}

void BM_UnbatchedDraws(benchmark::State& state)
{
    for (auto _ : state) g_Scene->Frame(false);
}

BENCHMARK(BM_DynamicallyBatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnbatchedDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pixels both ways, the quads on the screen, and fewer draws batched.
bool BothDrawTheSamePixels()
{
    const int batchedDraws = g_Scene->Frame(true);
    const std::vector<uint8_t> batched = g_Scene->Pixels();
    const int unbatchedDraws = g_Scene->Frame(false);
    const std::vector<uint8_t> unbatched = g_Scene->Pixels();
    size_t covered = 0;
    for (size_t i = 0; i < unbatched.size(); i += 4) covered += !(unbatched[i + 1] == 51 && unbatched[i + 2] == 255);
    std::printf("check: %d draws batched, %d unbatched; the pixels are %s; the quads cover %zu pixels\n", batchedDraws,
                unbatchedDraws, batched == unbatched ? "the same" : "DIFFERENT", covered);
    return batched == unbatched && batchedDraws < unbatchedDraws && covered > size_t(kMeshes) * 10;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    bench_world::StartEngineClasses();
    if (!JobSystemExists()) CreateJobSystem();
    BatchScene scene;
    g_Scene = &scene;
    if (!scene.Start())
    {
        std::fprintf(stderr, "DynamicBatching: no OpenGL ES device or program\n");
        return 1;
    }
    if (!BothDrawTheSamePixels())
    {
        std::printf("the batched and unbatched frames differ: nothing timed\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_DynamicallyBatched", "BM_UnbatchedDraws", 0.7, "(1,000 quads of one material)"}});
    return ran ? 0 : 1;
}
