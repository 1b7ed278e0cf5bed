// The label allocators beside the system heaps in one process. Each engine benchmark has a twin
// running the same allocation pattern on the C library's malloc, and the general ones a third on
// mimalloc; the ratios (engine time / baseline time) are printed at the end. The label allocators
// run on the heap the platform layer chose (mimalloc unless TOVRA_SYSTEM_HEAP=glibc). Scratch
// (label 1) and job (label 2) memory must beat malloc; the default label must stay within 1.1x of
// it on one thread and 1.3x with eight. On a busy machine run with repetitions
// (--benchmark_repetitions=5): the ratios then use the medians. Single-threaded benchmarks are
// costed by processor time, the eight-thread ones (which wait for each other) by wall time.
#include <cstdio>
#include <cstdlib>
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

struct Mimalloc
{
    static void* Allocate(size_t size) { return GetMimallocHeap()->allocate(size); }
    static void Free(void* ptr) { GetMimallocHeap()->free(ptr); }
};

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

const int kManyThreads = 8;

BENCHMARK_TEMPLATE(SmallBlocks, SystemMalloc)->Name("SmallBlocks/malloc");
BENCHMARK_TEMPLATE(SmallBlocks, Mimalloc)->Name("SmallBlocks/mimalloc");
BENCHMARK_TEMPLATE(SmallBlocks, Labelled<kMemDefault>)->Name("SmallBlocks/DefaultLabel");
BENCHMARK_TEMPLATE(Scratch, SystemMalloc)->Name("Scratch/malloc");
BENCHMARK_TEMPLATE(Scratch, Labelled<kMemTempAlloc>)->Name("Scratch/TempAlloc");
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc)->Name("JobBatch/malloc");
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>)->Name("JobBatch/TempJobAlloc");
// Tiny job blocks, where the C library's per-thread caches are at their best.
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc, 32, 512)->Name("JobBatchTiny/malloc");
BENCHMARK_TEMPLATE(JobBatch, Mimalloc, 32, 512)->Name("JobBatchTiny/mimalloc");
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>, 32, 512)->Name("JobBatchTiny/TempJobAlloc");
BENCHMARK_TEMPLATE(SmallBlocks, SystemMalloc)->Name("ManyThreads/SmallBlocks/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(SmallBlocks, Mimalloc)->Name("ManyThreads/SmallBlocks/mimalloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(SmallBlocks, Labelled<kMemDefault>)->Name("ManyThreads/SmallBlocks/DefaultLabel")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(Scratch, SystemMalloc)->Name("ManyThreads/Scratch/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(Scratch, Labelled<kMemTempAlloc>)->Name("ManyThreads/Scratch/TempAlloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(JobBatch, SystemMalloc)->Name("ManyThreads/JobBatch/malloc")->Threads(kManyThreads)->UseRealTime();
BENCHMARK_TEMPLATE(JobBatch, Labelled<kMemTempJobAlloc>)->Name("ManyThreads/JobBatch/TempJobAlloc")->Threads(kManyThreads)->UseRealTime();

}

int main(int argc, char** argv)
{
    if (GetMimallocHeap() == nullptr)
    {
        std::fprintf(stderr, "mimalloc cannot be loaded (scripts/setup.sh installs libmimalloc-dev)\n");
        return 1;
    }
    InitializeThreadAllocators();
    // The single-threaded benchmarks work on their own thread alone: costed by processor time.
    // Engine time over baseline time.
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"SmallBlocks/DefaultLabel", "SmallBlocks/malloc", "(goal: within 1.1)"},
            {"SmallBlocks/DefaultLabel", "SmallBlocks/mimalloc", "(against mimalloc)"},
            {"SmallBlocks/mimalloc", "SmallBlocks/malloc", "(the two heaps)"},
            {"Scratch/TempAlloc", "Scratch/malloc", "(goal: clearly below 1)"},
            {"JobBatch/TempJobAlloc", "JobBatch/malloc", "(goal: clearly below 1)"},
            {"JobBatchTiny/TempJobAlloc", "JobBatchTiny/malloc", "(goal: at most 1)"},
            {"JobBatchTiny/TempJobAlloc", "JobBatchTiny/mimalloc", "(against mimalloc)"},
            {"ManyThreads/SmallBlocks/DefaultLabel", "ManyThreads/SmallBlocks/malloc", "(goal: within 1.3)"},
            {"ManyThreads/SmallBlocks/DefaultLabel", "ManyThreads/SmallBlocks/mimalloc",
             "(against mimalloc)"},
            {"ManyThreads/SmallBlocks/mimalloc", "ManyThreads/SmallBlocks/malloc", "(the two heaps)"},
            {"ManyThreads/Scratch/TempAlloc", "ManyThreads/Scratch/malloc", "(goal: clearly below 1)"},
            {"ManyThreads/JobBatch/TempJobAlloc", "ManyThreads/JobBatch/malloc", "(one shared block)"},
        },
        true);
    CleanupThreadAllocators();
    return ran ? 0 : 1;
}
