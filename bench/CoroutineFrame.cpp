// A frame of 1,000 script components that each run a coroutine yielding null (resumed by the
// delayed-call manager's frame pass), beside the same frame of 1,000 components with an Update.
// Goal: the coroutine frame within 2x of the Update frame.
#include "bench/CoroutineBenchScene.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "bench/RatioReporter.h"

namespace
{
using coroutine_bench::CoroutineScene;

constexpr int kBehaviourCount = 1000;

CoroutineScene& GetCoroutineScene()
{
    static CoroutineScene scene(kBehaviourCount, kBehaviourCount);
    return scene;
}

void BM_CoroutineFrame(benchmark::State& state)
{
    CoroutineScene& scene = GetCoroutineScene();
    scene.SetActive(scene.tickers, false);
    scene.SetActive(scene.waiters, true);
    CoroutineScene::StartForever(scene.waiters, kBehaviourCount);
    for (auto _ : state) scene.Frame();
    scene.SetActive(scene.waiters, false);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_CoroutineFrame);

void BM_UpdateFrame(benchmark::State& state)
{
    CoroutineScene& scene = GetCoroutineScene();
    scene.SetActive(scene.waiters, false);
    scene.SetActive(scene.tickers, true);
    for (auto _ : state) scene.Frame();
    scene.SetActive(scene.tickers, false);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_UpdateFrame);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, {{"BM_CoroutineFrame", "BM_UpdateFrame", 2}});
    return ran ? 0 : 1;
}
