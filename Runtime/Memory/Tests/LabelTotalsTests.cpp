#include <barrier>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/SystemHeaps.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
// The labels of the heap allocators, two of them sharing ALLOC_DEFAULT.
const MemoryLabel kHeapLabels[] = {kMemDefault, kMemString, kMemBaseObject, kMemTexture, kMemProfiler};

struct LabelledBlock
{
    void* ptr;
    size_t size;
    MemoryLabel label;
};

struct Figures
{
    size_t bytes = 0;
    size_t blocks = 0;
};

// What each heap allocator, the scratch allocator and the job allocator hold.
struct Snapshot
{
    std::map<BaseAllocator*, Figures> heaps;
    size_t scratchBytes = 0;
    int jobBlocks = 0;
};

Snapshot TakeSnapshot(AllocatorRegistry& registry)
{
    Snapshot snapshot;
    for (MemoryLabel label : kHeapLabels)
    {
        BaseAllocator* allocator = registry.GetAllocator(label);
        snapshot.heaps[allocator] = {allocator->GetAllocatedMemorySize(), allocator->GetNumberOfAllocations()};
    }
    snapshot.scratchBytes = registry.GetTLSAllocator()->GetAllocatedMemorySize();
    auto* job = static_cast<ThreadsafeLinearAllocator*>(registry.GetAllocator(kMemTempJobAlloc));
    snapshot.jobBlocks = job->GetFrameSlotAllocations(job->GetFrameSlot());
    return snapshot;
}

// One engine thread's share: 125,000 blocks of mixed sizes under the heap labels, scratch and job
// memory, most freed in random order as it goes; what is live at the end stays for the checks.
struct ThreadShare
{
    std::vector<LabelledBlock> live;
    std::vector<LabelledBlock> scratch;

    void Run(unsigned seed, int blocks)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < blocks; ++i)
        {
            const unsigned kind = random() % 10;
            if (kind < 2)
            {
                // Scratch memory is nested: freed last in, first out.
                const size_t size = 1 + random() % 256;
                void* ptr = MallocWithLabel(size, 16, kMemTempAlloc);
                scratch.push_back({ptr, size, kMemTempAlloc});
                if (scratch.size() > 8)
                {
                    FreeWithLabel(scratch.back().ptr, kMemTempAlloc);
                    scratch.pop_back();
                }
                continue;
            }
            LabelledBlock block;
            if (kind < 4)
            {
                block.label = kMemTempJobAlloc;
                block.size = random() % 20 == 0 ? 2000 + random() % 2000 : 1 + random() % 500;
            }
            else
            {
                block.label = kHeapLabels[random() % std::size(kHeapLabels)];
                block.size = random() % 100 == 0 ? 8192 + random() % 65536 : 1 + random() % 1024;
            }
            block.ptr = MallocWithLabel(block.size, 16, block.label);
            static_cast<unsigned char*>(block.ptr)[block.size - 1] = 0x5A;
            live.push_back(block);
            if (live.size() > 96)
            {
                const size_t index = random() % live.size();
                FreeWithLabel(live[index].ptr, live[index].label);
                live[index] = live.back();
                live.pop_back();
            }
        }
    }
};

class LabelTotalsConcurrency : public ActiveRegistryTest
{
};

class LabelTotals : public ActiveRegistryTest
{
};
} // namespace

// Eight engine threads allocate and free 1,000,000 blocks under several labels at once. While all
// of them hold their last blocks, every allocator's totals are exactly what is live; after the
// blocks are freed (a quarter of them by another thread) the totals are back where they started,
// and no peak is below the live sum that was reached.
TEST_F(LabelTotalsConcurrency, EightThreadsTotalsAndPeaksAfterAMillionMixedBlocks)
{
    const int kThreads = 8;
    const int kBlocksPerThread = 1000000 / kThreads;
    const Snapshot before = TakeSnapshot(registry);
    std::vector<ThreadShare> shares(kThreads);
    std::barrier started(kThreads + 1), go(kThreads + 1), ran(kThreads + 1), checked(kThreads + 1), handedOver(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            GetAllocatorRegistry().ThreadInitialize(0);
            started.arrive_and_wait();
            go.arrive_and_wait();
            shares[t].Run(unsigned(t + 1), kBlocksPerThread);
            ran.arrive_and_wait();
            checked.arrive_and_wait();
            for (size_t i = shares[t].scratch.size(); i-- > 0;)
                FreeWithLabel(shares[t].scratch[i].ptr, kMemTempAlloc);
            // The first quarter of each thread's blocks is freed by its neighbour.
            std::vector<LabelledBlock>& own = shares[t].live;
            for (size_t i = own.size() / 4; i < own.size(); ++i)
                FreeWithLabel(own[i].ptr, own[i].label);
            handedOver.arrive_and_wait();
            const std::vector<LabelledBlock>& neighbour = shares[(t + 1) % kThreads].live;
            for (size_t i = 0; i < neighbour.size() / 4; ++i)
                FreeWithLabel(neighbour[i].ptr, neighbour[i].label);
            GetAllocatorRegistry().ThreadCleanup();
        });
    }
    started.arrive_and_wait();
    // The threads' own scratch stacks are in place (their objects live under label 12).
    const Snapshot base = TakeSnapshot(registry);
    go.arrive_and_wait();
    ran.arrive_and_wait();

    std::map<BaseAllocator*, Figures> expected = base.heaps;
    size_t scratchBytes = base.scratchBytes;
    int jobBlocks = base.jobBlocks;
    for (const ThreadShare& share : shares)
    {
        for (const LabelledBlock& block : share.live)
        {
            if (block.label == kMemTempJobAlloc)
            {
                ++jobBlocks;
                continue;
            }
            Figures& figures = expected[registry.GetAllocator(block.label)];
            figures.bytes += block.size;
            ++figures.blocks;
        }
        for (const LabelledBlock& block : share.scratch)
            scratchBytes += block.size;
    }
    const Snapshot live = TakeSnapshot(registry);
    for (const auto& [allocator, figures] : expected)
    {
        SCOPED_TRACE(allocator->GetName());
        EXPECT_EQ(live.heaps.at(allocator).bytes, figures.bytes);
        EXPECT_EQ(live.heaps.at(allocator).blocks, figures.blocks);
        EXPECT_GE(allocator->GetPeakAllocatedMemorySize(), figures.bytes);
    }
    EXPECT_EQ(live.scratchBytes, scratchBytes);
    EXPECT_EQ(live.jobBlocks, jobBlocks);
    checked.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();

    registry.FrameMaintenance(false);
    const Snapshot after = TakeSnapshot(registry);
    for (const auto& [allocator, figures] : before.heaps)
    {
        SCOPED_TRACE(allocator->GetName());
        EXPECT_EQ(after.heaps.at(allocator).bytes, figures.bytes);
        EXPECT_EQ(after.heaps.at(allocator).blocks, figures.blocks);
        EXPECT_GE(allocator->GetPeakAllocatedMemorySize(), expected.at(allocator).bytes);
    }
    EXPECT_EQ(after.scratchBytes, before.scratchBytes);
    auto* job = static_cast<ThreadsafeLinearAllocator*>(registry.GetAllocator(kMemTempJobAlloc));
    int jobLive = 0;
    for (int slot = 0; slot < 4; ++slot)
        jobLive += job->GetFrameSlotAllocations(slot);
    EXPECT_EQ(jobLive, 0);
    EXPECT_EQ(job->GetAllocatedMemorySize(), 0u);
}

// A scripted sequence on the main thread: the memory overview, the out-of-memory report and the
// counters read at frame upkeep all give the figures the script implies.
TEST_F(LabelTotals, OverviewAndOutOfMemoryReportReadTheScriptedFigures)
{
    struct Step
    {
        MemoryLabel label;
        size_t size;
        bool keep;
    };
    const Step kScript[] = {
        {kMemDefault, 1000, true},   {kMemString, 24, false},     {kMemBaseObject, 300, true},
        {kMemTexture, 65536, false}, {kMemTexture, 4096, true},   {kMemProfiler, 77, true},
        {kMemDefault, 200000, false}, {kMemBaseObject, 16, true}, {kMemString, 5, true},
    };
    std::map<BaseAllocator*, Figures> expected;
    std::map<BaseAllocator*, Figures> start;
    for (const Step& step : kScript)
    {
        BaseAllocator* allocator = registry.GetAllocator(step.label);
        start[allocator] = {allocator->GetAllocatedMemorySize(), allocator->GetNumberOfAllocations()};
    }
    expected = start;
    std::vector<LabelledBlock> kept;
    for (const Step& step : kScript)
    {
        void* ptr = MallocWithLabel(step.size, 16, step.label);
        ASSERT_NE(ptr, nullptr);
        if (step.keep)
        {
            kept.push_back({ptr, step.size, step.label});
            Figures& figures = expected[registry.GetAllocator(step.label)];
            figures.bytes += step.size;
            ++figures.blocks;
        }
        else
        {
            FreeWithLabel(ptr, step.label);
        }
    }
    registry.FrameMaintenance(false);
    std::string overview;
    for (const auto& [allocator, figures] : expected)
    {
        SCOPED_TRACE(allocator->GetName());
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), figures.bytes);
        EXPECT_EQ(allocator->GetNumberOfAllocations(), figures.blocks);
        EXPECT_GE(allocator->GetPeakAllocatedMemorySize(), figures.bytes);
        EXPECT_EQ(allocator->GetTotalUsedSize(), figures.bytes + allocator->GetBookkeepingMemorySize());
        char line[256];
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                      figures.bytes, allocator->GetPeakAllocatedMemorySize(), allocator->GetTotalUsedSize());
        overview += line;
    }
    {
        TempString text;
        registry.AppendMemoryOverview(text);
        for (const auto& [allocator, figures] : expected)
            EXPECT_NE(std::string(text.c_str()).find(std::string("[ ") + allocator->GetName() + " ] used: " +
                                                     std::to_string(figures.bytes) + "B"),
                      std::string::npos)
                << text.c_str();
    }
    {
        ScopedTestHeap heap;
        heap.FailAll(true);
        ConsoleCapture capture;
        EXPECT_EQ(MallocWithLabel(100, 16, kMemDefault, 0, "Script.cpp", 7), nullptr);
        heap.FailAll(false);
        // The same lines, once on the console and once in the logged error.
        size_t at = 0;
        while (at < overview.size())
        {
            const size_t end = overview.find('\n', at) + 1;
            EXPECT_EQ(capture.Count(overview.substr(at, end - at)), 2) << overview.substr(at, end - at);
            at = end;
        }
    }
    for (const LabelledBlock& block : kept)
        FreeWithLabel(block.ptr, block.label);
    for (const auto& [allocator, figures] : start)
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), figures.bytes) << allocator->GetName();
}

// Both heaps the platform layer can choose serve aligned and resized blocks and measure them.
TEST(SystemHeaps, BothHeapsServeAlignResizeAndMeasureBlocks)
{
    const SystemHeapFunctions* mimalloc = GetMimallocHeap();
    ASSERT_NE(mimalloc, nullptr) << "libmimalloc is installed by scripts/setup.sh";
    const struct
    {
        const char* name;
        const SystemHeapFunctions* heap;
    } kHeaps[] = {{"glibc", &kCLibraryHeap}, {"mimalloc", mimalloc}};
    for (const auto& entry : kHeaps)
    {
        SCOPED_TRACE(entry.name);
        const SystemHeapFunctions& heap = *entry.heap;
        void* block = heap.allocate(100);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(IsAligned(block, 16));
        EXPECT_GE(heap.blockSize(block), 100u);
        FillPattern(block, 100, 3);
        block = heap.reallocate(block, 100000);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(HasPattern(block, 100, 3));
        EXPECT_GE(heap.blockSize(block), 100000u);
        heap.free(block);
        for (size_t alignment : {16, 64, 4096})
        {
            void* aligned = heap.allocateAligned(300, alignment);
            ASSERT_NE(aligned, nullptr);
            EXPECT_TRUE(IsAligned(aligned, alignment));
            heap.free(aligned);
        }
        EXPECT_EQ(heap.blockSize(nullptr), 0u);
    }
}
