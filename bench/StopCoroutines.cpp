// Deactivating 10,000 script components that each run a coroutine yielding null, beside
// deactivating 1,000 of them: every deactivation stops its behaviour's coroutines, so the cost per
// object must not grow with the number of continuations queued. Goal: the per-object cost of the
// large set within 2x of the small set's (close to linear).
#include "bench/CoroutineBenchScene.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "bench/RatioReporter.h"

namespace
{
using coroutine_bench::CoroutineScene;

constexpr int kLargeCount = 10000;
constexpr int kSmallCount = 1000;

CoroutineScene& GetStopScene()
{
    static CoroutineScene scene(kLargeCount, 0);
    return scene;
}

void BM_DeactivateWithCoroutines(benchmark::State& state)
{
    CoroutineScene& scene = GetStopScene();
    const int count = int(state.range(0));
    CoroutineScene::SetActive(scene.waiters, false);
    for (auto _ : state)
    {
        state.PauseTiming();
        // The last round's cancelled continuations leave the queue, as they do in a frame.
        GetDelayedCallManager().Update(DelayedCallModeFrame);
        CoroutineScene::SetActive(scene.waiters, true, count);
        CoroutineScene::StartForever(scene.waiters, count);
        state.ResumeTiming();
        CoroutineScene::SetActive(scene.waiters, false, count);
    }
    // Counted as bytes so that the reporter compares the cost per object of the two sizes.
    state.SetBytesProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeactivateWithCoroutines)->Arg(kLargeCount)->Arg(kSmallCount)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_DeactivateWithCoroutines/10000", "BM_DeactivateWithCoroutines/1000", 2, "(per object)"}});
    return ran ? 0 : 1;
}
