// The render loops' parallel sort of records against std::sort of the same keys, at 1,000, 10,000
// and 100,000 records. Prints the ratios after the runs. Each run cycles through eight lists of
// random keys, as frames bring different records: a single list can hand the sort one unlucky
// pivot whose cost says nothing about the rest.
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
using EntryLists = std::vector<std::vector<DepthPassEntry>>;

EntryLists RandomEntryLists(size_t count)
{
    EntryLists lists(8);
    for (size_t list = 0; list < lists.size(); ++list)
    {
        std::mt19937 rng(uint32_t(list + 1));
        lists[list].resize(count);
        for (size_t i = 0; i < count; ++i)
            lists[list][i] = {uint32_t(rng()), int32_t(i), 0, nullptr, 0, 0.0f};
    }
    return lists;
}

void BM_ParallelSort(benchmark::State& state)
{
    const EntryLists sources = RandomEntryLists(size_t(state.range(0)));
    std::vector<DepthPassEntry> work;
    size_t next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = sources[next++ % sources.size()];
        state.ResumeTiming();
        JobGroupHandle fence = SortRenderObjects<DepthPassSortOrder>(work.data(), work.data() + work.size(), {});
        WaitForJobGroup(fence);
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_StdSort(benchmark::State& state)
{
    const EntryLists sources = RandomEntryLists(size_t(state.range(0)));
    std::vector<DepthPassEntry> work;
    size_t next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = sources[next++ % sources.size()];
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
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_ParallelSort/1000", "BM_StdSort/1000", 1.2, ""},
            {"BM_ParallelSort/10000", "BM_StdSort/10000", 1.2},
            {"BM_ParallelSort/100000", "BM_StdSort/100000", 0.667, "(1.5 times faster)"},
        });
    DestroyJobSystem();
    return ran ? 0 : 1;
}
