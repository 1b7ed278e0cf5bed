// The render loops' parallel sort of records against std::sort of the same keys, at 1,000, 10,000
// and 100,000 records. Prints the ratios after the runs.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
std::vector<DepthPassEntry> RandomEntries(size_t count)
{
    std::mt19937 rng(7);
    std::vector<DepthPassEntry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = {uint32_t(rng()), int32_t(i), 0, nullptr, 0, 0.0f};
    return entries;
}

void BM_ParallelSort(benchmark::State& state)
{
    const std::vector<DepthPassEntry> source = RandomEntries(size_t(state.range(0)));
    std::vector<DepthPassEntry> work;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        JobGroupHandle fence = SortRenderObjects<DepthPassSortOrder>(work.data(), work.data() + work.size(), {});
        WaitForJobGroup(fence);
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_StdSort(benchmark::State& state)
{
    const std::vector<DepthPassEntry> source = RandomEntries(size_t(state.range(0)));
    std::vector<DepthPassEntry> work;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        std::sort(work.begin(), work.end(),
                  [](const DepthPassEntry& a, const DepthPassEntry& b) { return a.sortKey < b.sortKey; });
        benchmark::DoNotOptimize(work.data());
    }
}

// Wall time: the parallel sort's work is on the job system's threads.
BENCHMARK(BM_ParallelSort)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();
BENCHMARK(BM_StdSort)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    CreateJobSystem();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ParallelSort/1000", "BM_StdSort/1000", "(goal: at most 1.2)");
    reporter.PrintRatio("BM_ParallelSort/10000", "BM_StdSort/10000");
    reporter.PrintRatio("BM_ParallelSort/100000", "BM_StdSort/100000", "(goal: at most 0.667, 1.5 times faster)");
    DestroyJobSystem();
    benchmark::Shutdown();
    return 0;
}
