// The label allocators beside the heap they sit on, called directly, in one process. The labels
// run on the system heap the platform layer chose (mimalloc unless TOVRA_SYSTEM_HEAP=glibc); each
// engine benchmark has a twin running the same allocation pattern on that heap's own functions,
// and one on the C library's malloc for the record. Scratch (label 1) and job (label 2) memory must
// beat the heap; the default label must stay within 1.3x of it on one thread and with eight.
// Targets are judged on the medians of repeated runs. Single-threaded benchmarks are costed by
// processor time, the eight-thread ones (which wait for each other) by wall time. The job batches
// count the page faults each iteration takes: a heap that gives its memory back between batches
// pays for faulting it in again, which the comparison must not mistake for the allocator's cost:
// the C library's heap runs with its trimming off.
#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/SystemHeaps.h"
#include "Runtime/Memory/TLSAllocator.h"

namespace
{
struct SystemMalloc
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* ptr) { std::free(ptr); }
};

// The heap under the labels, its own functions called directly (looked up once, in main).
void* (*g_HeapAllocate)(size_t) = nullptr;
void (*g_HeapFree)(void*) = nullptr;

struct SystemHeap
{
    static void* Allocate(size_t size) { return g_HeapAllocate(size); }
    static void Free(void* ptr) { g_HeapFree(ptr); }
};

// False when the chosen heap is mimalloc and its library cannot be opened.
bool FindHeapUnderTheLabels()
{
    // The C library's heap would otherwise give a batch's memory back after every iteration and
    // fault it in again in the next, whether it serves the labels or only the record figures.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    if (&GetChosenSystemHeap() == &kCLibraryHeap)
    {
        g_HeapAllocate = &std::malloc;
        g_HeapFree = &std::free;
        std::printf("heap under the labels: the C library's malloc\n");
        return true;
    }
    // The library the engine opened (RTLD_LOCAL): dlopen hands back the same one.
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    g_HeapAllocate = reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc"));
    g_HeapFree = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    std::printf("heap under the labels: mimalloc\n");
    return g_HeapAllocate != nullptr && g_HeapFree != nullptr;
}

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

template <MemoryLabel Label>
struct Labelled
{
    static void* Allocate(size_t size) { return MallocWithLabel(size, 16, Label); }
    static void Free(void* ptr) { FreeWithLabel(ptr, Label); }
};

// Engine threads run ThreadInitialize at their start and ThreadCleanup at their end.
struct EngineThreadScope
{
    EngineThreadScope() { GetAllocatorRegistry().ThreadInitialize(0); }
    ~EngineThreadScope() { GetAllocatorRegistry().ThreadCleanup(); }
};

void EnsureEngineThread()
{
    if (GetAllocatorRegistry().GetTLSAllocator()->GetThreadAllocator() == nullptr)
        static thread_local EngineThreadScope scope;
}

std::vector<size_t> MakeSizes(size_t count, size_t smallest, size_t largest, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<size_t> sizes(count);
    for (size_t& size : sizes)
        size = smallest + random() % (largest - smallest + 1);
    return sizes;
}

std::vector<size_t> MakeOrder(size_t count, unsigned seed)
{
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::mt19937 random(seed);
    for (size_t i = count - 1; i > 0; --i)
        std::swap(order[i], order[random() % (i + 1)]);
    return order;
}

// Small blocks of mixed sizes, freed in random order: general heap traffic.
template <class Api>
void SmallBlocks(benchmark::State& state)
{
    EnsureEngineThread();
    const size_t count = 1000;
    const std::vector<size_t> sizes = MakeSizes(count, 16, 256, 1 + state.thread_index());
    const std::vector<size_t> order = MakeOrder(count, 2 + state.thread_index());
    std::vector<void*> blocks(count);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            blocks[i] = Api::Allocate(sizes[i]);
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        for (size_t i : order)
            Api::Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

// Scratch memory of nested calls (temporary strings and arrays): a few blocks taken and given
// back in reverse order. Threads run their per-frame upkeep, so a stack that overflowed grows.
template <class Api>
void Scratch(benchmark::State& state)
{
    EnsureEngineThread();
    const size_t depth = 8;
    const std::vector<size_t> sizes = MakeSizes(depth * 16, 64, 8192, 3 + state.thread_index());
    void* blocks[depth];
    size_t round = 0;
    for (auto _ : state)
    {
        const size_t* roundSizes = &sizes[(round++ % 16) * depth];
        for (size_t i = 0; i < depth; ++i)
        {
            blocks[i] = Api::Allocate(roundSizes[i]);
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        for (size_t i = depth; i-- > 0;)
            Api::Free(blocks[i]);
        if (round % 1024 == 0)
            GetAllocatorRegistry().ThreadTempFrameMaintenance();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(depth));
}

// Job memory: a batch of blocks (job data: arrays of a few hundred bytes to 16 KB) handed out
// during a frame and freed by the jobs in any order.
template <class Api, size_t Smallest = 64, size_t Largest = 16384>
void JobBatch(benchmark::State& state)
{
    EnsureEngineThread();
    const size_t count = 128;
    const std::vector<size_t> sizes = MakeSizes(count, Smallest, Largest, 5 + state.thread_index());
    const std::vector<size_t> order = MakeOrder(count, 6 + state.thread_index());
    std::vector<void*> blocks(count);
    const long faultsBefore = MinorPageFaults();
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            blocks[i] = Api::Allocate(sizes[i]);
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        for (size_t i : order)
            Api::Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.counters["faults"] = benchmark::Counter(double(MinorPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

// Whether the allocator hands out every block of one round of the sizes: 16-byte aligned, each
// writable over its whole size, none overlapping another. Every allocator below runs the same
// rounds, so a baseline cannot look fast by handing out less.
template <class Api>
bool HandsOutEveryBlock(const std::vector<size_t>& sizes)
{
    EnsureEngineThread();
    std::vector<std::pair<char*, size_t>> blocks;
    bool handedOut = true;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        char* block = static_cast<char*>(Api::Allocate(sizes[i]));
        if (block == nullptr)
        {
            handedOut = false;
            continue;
        }
        handedOut = handedOut && reinterpret_cast<uintptr_t>(block) % 16 == 0;
        std::memset(block, int(i), sizes[i]);
        blocks.push_back({block, sizes[i]});
    }
    std::vector<std::pair<char*, size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        handedOut = handedOut && sorted[i - 1].first + sorted[i - 1].second <= sorted[i].first;
    for (size_t i = blocks.size(); i-- > 0;)
        Api::Free(blocks[i].first);
    return handedOut;
}

template <class Api>
bool HandsOutTheBenchmarksBlocks()
{
    return HandsOutEveryBlock<Api>(MakeSizes(1000, 16, 256, 1)) && HandsOutEveryBlock<Api>(MakeSizes(8, 64, 8192, 3)) &&
           HandsOutEveryBlock<Api>(MakeSizes(128, 64, 16384, 5)) && HandsOutEveryBlock<Api>(MakeSizes(128, 32, 512, 5));
}

bool EveryAllocatorHandsOutTheSameBlocks()
{
    const bool same = HandsOutTheBenchmarksBlocks<SystemMalloc>() && HandsOutTheBenchmarksBlocks<SystemHeap>() &&
                      HandsOutTheBenchmarksBlocks<Labelled<kMemDefault>>() &&
                      HandsOutTheBenchmarksBlocks<Labelled<kMemTempAlloc>>() &&
                      HandsOutTheBenchmarksBlocks<Labelled<kMemTempJobAlloc>>();
    std::printf("check: malloc, the heap and the three labels %s\n",
                same ? "hand out every block of each pattern, whole and apart" : "DO NOT hand out the same blocks");
    return same;
}

const int kManyThreads = 8;

// "malloc" is the C library's, "heap" the heap under the labels.
BENCHMARK_TEMPLATE(SmallBlocks, SystemMalloc)->Name("SmallBlocks/malloc");
BENCHMARK_TEMPLATE(SmallBlocks, SystemHeap)->Name("SmallBlocks/heap");
BENCHMARK_TEMPLATE(SmallBlocks, Labelled<kMemDefault>)->Name("SmallBlocks/DefaultLabel");
BENCHMARK_TEMPLATE(Scratch, SystemMalloc)->Name("Scratch/malloc");
BENCHMARK_TEMPLATE(Scratch, SystemHeap)->Name("Scratch/heap");
BENCHMARK_TEMPLATE(Scratch, Labelled<kMemTempAlloc>)->Name("Scratch/TempAlloc");
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc)->Name("JobBatch/malloc");
BENCHMARK_TEMPLATE(JobBatch, SystemHeap)->Name("JobBatch/heap");
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>)->Name("JobBatch/TempJobAlloc");
// Tiny job blocks, where the heaps' per-thread caches are at their best.
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc, 32, 512)->Name("JobBatchTiny/malloc");
BENCHMARK_TEMPLATE(JobBatch, SystemHeap, 32, 512)->Name("JobBatchTiny/heap");
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>, 32, 512)->Name("JobBatchTiny/TempJobAlloc");
BENCHMARK_TEMPLATE(SmallBlocks, SystemMalloc)->Name("ManyThreads/SmallBlocks/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(SmallBlocks, SystemHeap)->Name("ManyThreads/SmallBlocks/heap")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(SmallBlocks, Labelled<kMemDefault>)->Name("ManyThreads/SmallBlocks/DefaultLabel")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(Scratch, SystemMalloc)->Name("ManyThreads/Scratch/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(Scratch, SystemHeap)->Name("ManyThreads/Scratch/heap")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(Scratch, Labelled<kMemTempAlloc>)->Name("ManyThreads/Scratch/TempAlloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc)->Name("ManyThreads/JobBatch/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(JobBatch, SystemHeap)->Name("ManyThreads/JobBatch/heap")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>)->Name("ManyThreads/JobBatch/TempJobAlloc")->Threads(kManyThreads)->UseRealTime();

}

int main(int argc, char** argv)
{
    if (!FindHeapUnderTheLabels())
    {
        std::fprintf(stderr, "mimalloc cannot be loaded (scripts/setup.sh installs libmimalloc-dev)\n");
        return 1;
    }
    InitializeThreadAllocators();
    if (!EveryAllocatorHandsOutTheSameBlocks())
        return 1;
    std::vector<BenchmarkRatio> ratios;
    std::vector<BenchmarkRecord> records;
    for (const char* threads : {"", "ManyThreads/"})
    {
        const std::string t = threads;
        const std::string where = t.empty() ? "(one thread)" : "(eight threads)";
        ratios.push_back({t + "SmallBlocks/DefaultLabel", t + "SmallBlocks/heap", 1.3, where});
        ratios.push_back({t + "Scratch/TempAlloc", t + "Scratch/heap", 0.9, where + " clearly below 1"});
        ratios.push_back({t + "JobBatch/TempJobAlloc", t + "JobBatch/heap", t.empty() ? 0.9 : 1.0,
                          t.empty() ? where + " clearly below 1" : where});
        records.push_back({t + "SmallBlocks/DefaultLabel", t + "SmallBlocks/malloc", where + " the C library's heap"});
        records.push_back({t + "SmallBlocks/heap", t + "SmallBlocks/malloc", where + " the two heaps"});
        records.push_back({t + "Scratch/TempAlloc", t + "Scratch/malloc", where + " the C library's heap"});
        records.push_back({t + "JobBatch/TempJobAlloc", t + "JobBatch/malloc", where + " the C library's heap"});
    }
    ratios.push_back({"JobBatchTiny/TempJobAlloc", "JobBatchTiny/heap", 1.0, "(one thread)"});
    records.push_back({"JobBatchTiny/TempJobAlloc", "JobBatchTiny/malloc", "(one thread) the C library's heap"});
    // The single-threaded benchmarks work on their own thread alone: costed by processor time.
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, ratios, records, true);
    CleanupThreadAllocators();
    return ran ? 0 : 1;
}
