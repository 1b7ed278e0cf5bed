// 60,000 vertex positions written to a mesh and read back from scripts: Mesh.vertices set from a
// managed array and read into a new one, beside MeshScriptOperations::SetVertices and GetVertices
// on the same positions. Goal: the script's round trip within 1.2x of the engine's.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshScriptOperations.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kVertexCount = 60000;

void DeclareNoMeshClasses() {}

// One script-made mesh and a grid of positions, as a managed array and as native values.
struct VertexScene
{
    TovraEngine::Mesh* scripted = nullptr;
    Mesh* native = nullptr;
    qorvax::Array<TovraEngine::Vector3>* positions = nullptr;
    std::vector<Vector3f> nativePositions;

    VertexScene()
    {
        script_bench::StartObjectModel();
        RegisterAllInternalCalls();
        script_bench::StartScripting("Bench.dll", &DeclareNoMeshClasses);
        scripted = qorvax::New<TovraEngine::Mesh>();
        qorvax::GCHandleNew(scripted);
        native = dynamic_cast<Mesh*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(scripted)));
        positions = qorvax::NewArray<TovraEngine::Vector3>(kVertexCount);
        qorvax::GCHandleNew(positions);
        for (int i = 0; i < kVertexCount; ++i)
        {
            const float x = float(i % 300), y = float(i / 300);
            (*positions)[i] = TovraEngine::Vector3{x, y, 0.5f};
            nativePositions.emplace_back(x, y, 0.5f);
        }
    }
};

VertexScene& GetVertexScene()
{
    static VertexScene scene;
    return scene;
}

void BM_ScriptVerticesRoundTrip(benchmark::State& state)
{
    VertexScene& scene = GetVertexScene();
    for (auto _ : state)
    {
        scene.scripted->set_vertices(scene.positions);
        qorvax::Array<TovraEngine::Vector3>* read = scene.scripted->get_vertices();
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_ScriptVerticesRoundTrip);

void BM_NativeVerticesRoundTrip(benchmark::State& state)
{
    VertexScene& scene = GetVertexScene();
    dynamic_array<Vector3f> read(kMemTempAlloc);
    for (auto _ : state)
    {
        MeshScriptOperations::SetVertices(*scene.native, scene.nativePositions.data(), kVertexCount);
        MeshScriptOperations::GetVertices(*scene.native, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_NativeVerticesRoundTrip);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_ScriptVerticesRoundTrip", "BM_NativeVerticesRoundTrip", 1.2, "(per 60,000 vertices)"}});
    return ran ? 0 : 1;
}
