#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
const size_t kJobBlock = 256 * 1024;
const char* const kInvalidPointer = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

class JobAllocatorActive : public ActiveRegistryTest
{
protected:
    void SetUp() override
    {
        ActiveRegistryTest::SetUp();
        job = registry.GetAllocator(kMemTempJobAlloc);
        overflow = registry.GetAllocator(kMemTempOverflow);
    }
    BaseAllocator* job = nullptr;
    BaseAllocator* overflow = nullptr;
};
}

TEST_F(JobAllocatorActive, LargeRequestGoesToTheOverflowLabel)
{
    const size_t overflowBytes = overflow->GetAllocatedMemorySize();
    void* ptr = MallocWithLabel(300 * 1024, 16, kMemTempJobAlloc);
    ASSERT_NE(ptr, nullptr);
    EXPECT_GE(overflow->GetAllocatedMemorySize(), overflowBytes + 300 * 1024);
    EXPECT_TRUE(job->Contains(ptr));
    EXPECT_EQ(job->GetPtrSize(ptr), 300u * 1024);
    EXPECT_EQ(static_cast<ThreadsafeLinearAllocator*>(job)->GetLiveOverflowCount(), 1);
    FreeWithLabel(ptr, kMemTempJobAlloc);
    EXPECT_EQ(overflow->GetAllocatedMemorySize(), overflowBytes);
    EXPECT_EQ(static_cast<ThreadsafeLinearAllocator*>(job)->GetLiveOverflowCount(), 0);
    EXPECT_FALSE(job->Contains(ptr));
}

TEST_F(JobAllocatorActive, SecondFreeIsRefusedWithoutTouchingFreedMemory)
{
    void* inBlock = MallocWithLabel(100, 16, kMemTempJobAlloc);
    void* overflowed = MallocWithLabel(300 * 1024, 16, kMemTempJobAlloc);
    FreeWithLabel(inBlock, kMemTempJobAlloc);
    FreeWithLabel(overflowed, kMemTempJobAlloc);
    const size_t overflowBlocks = overflow->GetNumberOfAllocations();

    ConsoleCapture capture;
    job->Deallocate(inBlock);
    // The overflow block's memory went back to the system; address sanitizer would flag a read.
    job->Deallocate(overflowed);
    EXPECT_EQ(capture.Count(kInvalidPointer), 2);
    // The entry point's inline path for the thread's own chunk refuses it as well.
    FreeWithLabel(inBlock, kMemTempJobAlloc);
    EXPECT_EQ(capture.Count(kInvalidPointer), 3);
    EXPECT_EQ(overflow->GetNumberOfAllocations(), overflowBlocks);
}

// The entry points carve the usual requests before the general entry and leave the rest to it;
// either way each block is the job allocator's, sized, aligned and counted in the frame slot.
TEST_F(JobAllocatorActive, EntryPointsServeAndCountEveryRequestShape)
{
    ThreadsafeLinearAllocator* jobs = static_cast<ThreadsafeLinearAllocator*>(job);
    struct Request
    {
        size_t size;
        size_t alignment;
    };
    const Request requests[] = {{0, 16}, {1, 0}, {1, 1}, {24, 16}, {512, 16}, {513, 16}, {100, 32}, {200, 64}, {4000, 16}};
    // A first block gives the thread its chunk.
    void* first = MallocWithLabel(16, 16, kMemTempJobAlloc);
    const int slot = jobs->GetFrameSlot();
    const int before = jobs->GetFrameSlotAllocations(slot);
    std::vector<void*> blocks;
    for (const Request& r : requests)
    {
        SCOPED_TRACE(testing::Message() << "size " << r.size << " alignment " << r.alignment);
        void* ptr = MallocWithLabel(r.size, r.alignment, kMemTempJobAlloc);
        ASSERT_NE(ptr, nullptr);
        blocks.push_back(ptr);
        EXPECT_TRUE(job->Contains(ptr));
        EXPECT_TRUE(IsAligned(ptr, r.alignment > 16 ? r.alignment : 16));
        EXPECT_EQ(job->GetPtrSize(ptr), r.size == 0 ? 1 : r.size);
        EXPECT_EQ(jobs->GetFrameSlotAllocations(slot), before + int(blocks.size()));
    }
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        FreeWithLabel(blocks[i], kMemTempJobAlloc);
        EXPECT_EQ(jobs->GetFrameSlotAllocations(slot), before + int(blocks.size() - i - 1));
    }
    ConsoleCapture capture;
    FreeWithLabel(blocks[0], kMemTempJobAlloc);
    EXPECT_EQ(capture.Count(kInvalidPointer), 1);
    EXPECT_EQ(jobs->GetFrameSlotAllocations(slot), before);
    FreeWithLabel(first, kMemTempJobAlloc);
    FreeWithLabel(nullptr, kMemTempJobAlloc);
    EXPECT_EQ(jobs->GetFrameSlotAllocations(slot), before - 1);
}

TEST(JobAllocator, AllocationsCarryTheirHeader)
{
    ThreadsafeLinearAllocator allocator(kJobBlock, 4, "ALLOC_TEMP_JOB_TEST");
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetTotalUsedSize(), kJobBlock);
    for (size_t alignment : {16, 32, 48, 64, 4096})
    {
        void* ptr = allocator.Allocate(77, alignment);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(IsAligned(ptr, alignment));
        EXPECT_EQ(allocator.GetPtrSize(ptr), 77u);
        const uint32_t* words = reinterpret_cast<const uint32_t*>(static_cast<char*>(ptr) - 8);
        EXPECT_EQ(words[0] & 0xFF, 0u);
        EXPECT_EQ(words[0] & 0x100, 0u);
        EXPECT_EQ(words[1] & 0x0FFFFFFF, ThreadsafeLinearAllocator::kLiveMarker);
        allocator.Deallocate(ptr);
        EXPECT_EQ(words[1] & 0x0FFFFFFF, ThreadsafeLinearAllocator::kFreedMarker);
    }
    // Resizing to a smaller size keeps the allocation where it is.
    void* ptr = allocator.Allocate(1000, 16);
    EXPECT_EQ(allocator.Reallocate(ptr, 500, 16), ptr);
    FillPattern(ptr, 500, 9);
    void* grown = allocator.Reallocate(ptr, 5000, 16);
    EXPECT_NE(grown, ptr);
    EXPECT_TRUE(HasPattern(grown, 500, 9));
    allocator.Deallocate(grown);
}

TEST(JobAllocator, BlocksAreReusedAndOverflowWhenAllAreBusy)
{
    const size_t block = 4096;
    ThreadsafeLinearAllocator allocator(block, 4, "ALLOC_TEMP_JOB_TEST");
    std::vector<void*> live;
    while (allocator.GetLiveOverflowCount() == 0)
    {
        void* ptr = allocator.Allocate(1000, 16);
        ASSERT_NE(ptr, nullptr);
        live.push_back(ptr);
        ASSERT_LT(live.size(), 100u);
    }
    EXPECT_EQ(allocator.GetBlockCount(), 4);
    EXPECT_EQ(allocator.GetTotalUsedSize(), 4 * block);
    EXPECT_GT(allocator.GetAllocatedMemorySize(), 3 * block);
    for (void* ptr : live)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);

    // An emptied block is taken again: no fifth block, no overflow.
    for (int i = 0; i < 3; ++i)
        live[i] = allocator.Allocate(1000, 16);
    EXPECT_EQ(allocator.GetBlockCount(), 4);
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    for (int i = 0; i < 3; ++i)
        allocator.Deallocate(live[i]);
}

TEST(JobAllocator, FrameSlotsCountLiveAllocations)
{
    ThreadsafeLinearAllocator allocator(kJobBlock, 4, "ALLOC_TEMP_JOB_TEST");
    void* first = allocator.Allocate(10, 16);
    EXPECT_EQ(allocator.GetFrameSlotAllocations(0), 1);
    allocator.FrameMaintenance(false);
    EXPECT_EQ(allocator.GetFrameSlot(), 1);
    void* second = allocator.Allocate(10, 16);
    EXPECT_EQ(allocator.GetFrameSlotAllocations(1), 1);
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.GetFrameSlotAllocations(0), 0);
    allocator.Deallocate(second);
    for (int i = 0; i < 3; ++i)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(allocator.GetFrameSlot(), 0);
}

// A thread's chunk counts its blocks in one frame slot. When another thread's frame upkeep moves
// the slot on, the blocks already carved stay counted in theirs, the next carve counts in the new
// one, and an earlier slot's block freed back to the chunk is taken off its own slot; once every
// block is back the chunk starts over. The same through the allocator and the label's entry
// points (which carve and free tiny blocks inline), and for a free that finds the thread's cached
// state belonging to another allocator.
TEST_F(JobAllocatorActive, ChunkBlocksStayCountedInTheirFrameSlotWhenItMovesOn)
{
    ThreadsafeLinearAllocator* active = static_cast<ThreadsafeLinearAllocator*>(job);
    ThreadsafeLinearAllocator own(kJobBlock, 4, "ALLOC_TEMP_JOB_TEST");
    for (bool entryPoints : {false, true})
    {
        SCOPED_TRACE(entryPoints ? "entry points" : "allocator");
        ThreadsafeLinearAllocator& allocator = entryPoints ? *active : own;
        auto allocate = [&] {
            return entryPoints ? MallocWithLabel(40, 16, kMemTempJobAlloc) : allocator.Allocate(40, 16);
        };
        auto release = [&](void* ptr) {
            entryPoints ? FreeWithLabel(ptr, kMemTempJobAlloc) : allocator.Deallocate(ptr);
        };
        const int first = allocator.GetFrameSlot();
        const int next = (first + 1) & 3;
        // The next slot's counter was cleared one upkeep before it became current.
        auto live = [&](int slot) { return allocator.GetFrameSlotAllocations(slot); };
        const int firstBefore = live(first);
        // Fresh blocks of 40 bytes take 64 each: contiguous while the chunk is the same.
        void* a = allocate();
        void* b = allocate();
        ASSERT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 64);
        EXPECT_EQ(live(first), firstBefore + 2);

        std::thread([&] { allocator.FrameMaintenance(false); }).join();
        ASSERT_EQ(allocator.GetFrameSlot(), next);
        const int nextBefore = live(next);
        EXPECT_EQ(live(first), firstBefore + 2);
        void* c = allocate();
        ASSERT_EQ(static_cast<char*>(c), static_cast<char*>(b) + 64);
        EXPECT_EQ(live(first), firstBefore + 2);
        EXPECT_EQ(live(next), nextBefore + 1);

        release(a);
        EXPECT_EQ(live(first), firstBefore + 1);
        EXPECT_EQ(live(next), nextBefore + 1);
        {
            ConsoleCapture capture;
            release(a);
            EXPECT_EQ(capture.Count(kInvalidPointer), 1);
        }
        EXPECT_EQ(live(first), firstBefore + 1);
        // Freed after a block of the other allocator, whose state the thread then has at hand.
        ThreadsafeLinearAllocator& other = entryPoints ? own : *active;
        other.Deallocate(other.Allocate(16, 16));
        release(c);
        EXPECT_EQ(live(next), nextBefore);
        release(b);
        EXPECT_EQ(live(first), firstBefore);

        // Every block back: the chunk carves from its start again, in the new slot.
        void* again = allocate();
        EXPECT_EQ(again, a);
        EXPECT_EQ(live(next), nextBefore + 1);
        release(again);
        EXPECT_EQ(live(next), nextBefore);
        EXPECT_EQ(live(first), firstBefore);
    }
}

// Tiny blocks come from a chunk the thread holds in a block; the chunk's unused credits are not
// live allocations: freeing every block empties the figures and the shut-down leak check stays
// quiet, while one block still live, on whichever thread it was taken, is reported.
TEST(JobAllocator, ThreadChunksHoldNoAllocationsOfTheirOwn)
{
    const char* const kLeak = "There are remaining Allocations on the JobTempAlloc";
    for (bool leaveOneLive : {false, true})
    {
        SCOPED_TRACE(leaveOneLive ? "one block left live" : "all blocks freed");
        ThreadsafeLinearAllocator allocator(kJobBlock, 4, "ALLOC_TEMP_JOB_TEST");
        void* fromWorker = nullptr;
        std::thread worker([&] {
            std::vector<void*> blocks;
            for (int i = 0; i < 500; ++i)
                blocks.push_back(allocator.Allocate(1 + size_t(i) % 400, 16));
            fromWorker = blocks.back();
            blocks.pop_back();
            for (void* ptr : blocks)
                allocator.Deallocate(ptr);
            allocator.ThreadCleanup();
        });
        worker.join();
        void* onMain = allocator.Allocate(24, 16);
        EXPECT_EQ(allocator.GetFrameSlotAllocations(0), 2);
        EXPECT_GT(allocator.GetAllocatedMemorySize(), 0u);
        // Freed on another thread than the one that took it.
        allocator.Deallocate(onMain);
        if (!leaveOneLive)
        {
            allocator.Deallocate(fromWorker);
            EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
        }
        EXPECT_EQ(allocator.GetFrameSlotAllocations(0), leaveOneLive ? 1 : 0);
        ConsoleCapture capture;
        allocator.FrameMaintenance(true);
        EXPECT_EQ(capture.Count(kLeak), leaveOneLive ? 1 : 0);
        if (leaveOneLive)
            allocator.Deallocate(fromWorker);
    }
}

// Blocks smaller than the engine's are cut into chunks after whatever the block served before, so
// a chunk may start at any byte. Tiny blocks carved from it (the entry points' path, which skips
// the alignment step) must still be aligned, whole, apart and counted, to the chunk's last byte.
TEST(JobAllocator, ChunkAfterAnOddReservationCarvesAlignedBlocks)
{
    ThreadsafeLinearAllocator allocator(16384, 4, "ALLOC_TEMP_JOB_TEST");
    // Too large for a chunk: reserved in the block itself, 2,031 bytes.
    void* odd = allocator.Allocate(2000, 16);
    void* first = allocator.Allocate(24, 16);
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(first, nullptr);
    std::vector<std::pair<char*, size_t>> blocks;
    for (size_t i = 0;; ++i)
    {
        // Sizes 0-40, then the smallest blocks to the chunk's end.
        const size_t size = i < 41 ? i : 0;
        char* ptr = static_cast<char*>(allocator.AllocateFromOwnChunk(size, 16));
        if (ptr == nullptr)
            break;
        ASSERT_LT(i, 1000u);
        EXPECT_TRUE(IsAligned(ptr, 16)) << "size " << size;
        EXPECT_EQ(allocator.GetPtrSize(ptr), size);
        FillPattern(ptr, size, unsigned(i));
        blocks.push_back({ptr, size});
    }
    EXPECT_GT(blocks.size(), 41u);
    EXPECT_EQ(allocator.GetFrameSlotAllocations(0), int(blocks.size()) + 2);
    std::vector<std::pair<char*, size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first - ThreadsafeLinearAllocator::kHeaderSize);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_TRUE(HasPattern(blocks[i].first, blocks[i].second, unsigned(i)));
        allocator.Deallocate(blocks[i].first);
    }
    allocator.Deallocate(first);
    allocator.Deallocate(odd);
    EXPECT_EQ(allocator.GetFrameSlotAllocations(0), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    ConsoleCapture capture;
    allocator.FrameMaintenance(true);
    EXPECT_EQ(capture.Count("There are remaining Allocations on the JobTempAlloc"), 0);
}

// A thread that returns its chunk lets the block be reused: with two blocks of room, the first
// block (where the worker's chunk was) must be taken again once its large blocks are freed.
TEST(JobAllocator, ReturnedChunkLetsItsBlockBeReused)
{
    ThreadsafeLinearAllocator allocator(16384, 2, "ALLOC_TEMP_JOB_TEST");
    std::thread worker([&] {
        allocator.Deallocate(allocator.Allocate(8, 16));
        allocator.ThreadCleanup();
    });
    worker.join();
    std::vector<void*> rounds[3];
    for (std::vector<void*>& round : rounds)
    {
        for (int i = 0; i < 3; ++i)
            round.push_back(allocator.Allocate(4000, 16));
        if (&round == &rounds[1])
        {
            for (void* ptr : rounds[0])
                allocator.Deallocate(ptr);
        }
    }
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    for (int r = 1; r < 3; ++r)
        for (void* ptr : rounds[r])
            allocator.Deallocate(ptr);
}

// A thread whose batch of job memory spans several engine-sized blocks and is freed in any order
// carves its next batches at the addresses it used before (memory still in cache), not at ever
// new ones: over a few rounds it settles on a short cycle of the same blocks.
TEST(JobAllocator, FreedBatchesAreCarvedAtTheSameAddressesAgain)
{
    ThreadsafeLinearAllocator allocator(kJobBlock, 16, "ALLOC_TEMP_JOB_TEST");
    std::mt19937 random(5);
    std::vector<size_t> sizes(128);
    for (size_t& size : sizes)
        size = 64 + random() % (16384 - 64 + 1);
    std::vector<std::vector<void*>> rounds(12);
    for (std::vector<void*>& round : rounds)
    {
        for (size_t size : sizes)
            round.push_back(allocator.Allocate(size, 16));
        std::vector<void*> order = round;
        std::shuffle(order.begin(), order.end(), random);
        for (void* ptr : order)
            allocator.Deallocate(ptr);
    }
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    EXPECT_LE(allocator.GetBlockCount(), 7);
    for (size_t r = 6; r < rounds.size(); ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(rounds[r], rounds[r - 2]);
    }
}

// Frees of blocks outside a thread's own chunk are folded per thread before they reach the
// block's live count. A thread that frees and then idles must neither keep its block from being
// reused (with both blocks taken, the first one, emptied by the idle worker, is taken again
// instead of overflowing) nor show up in the figures or the shut-down leak check.
TEST(JobAllocator, FreesPendingOnAnIdleThreadStillEmptyTheirBlock)
{
    const size_t block = 16384;
    ThreadsafeLinearAllocator allocator(block, 2, "ALLOC_TEMP_JOB_TEST");
    std::vector<void*> first;
    std::vector<void*> second;
    for (int i = 0; i < 4; ++i)
        first.push_back(allocator.Allocate(4000, 16));
    for (int i = 0; i < 4; ++i)
        second.push_back(allocator.Allocate(4000, 16));
    ASSERT_EQ(allocator.GetBlockCount(), 2);
    const size_t bothBlocks = allocator.GetAllocatedMemorySize();
    void* third = nullptr;
    std::atomic<int> step{0};
    auto waitFor = [&step](int value) {
        while (step.load() != value)
            std::this_thread::yield();
    };
    std::thread worker([&] {
        for (void* ptr : first)
            allocator.Deallocate(ptr);
        step = 1;
        waitFor(2);
        allocator.Deallocate(third);
        step = 3;
        waitFor(4);
        allocator.ThreadCleanup();
    });
    waitFor(1);
    EXPECT_LT(allocator.GetAllocatedMemorySize(), bothBlocks);
    EXPECT_LE(allocator.GetAllocatedMemorySize(), block);
    third = allocator.Allocate(4000, 16);
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    for (void* ptr : second)
        allocator.Deallocate(ptr);
    step = 2;
    waitFor(3);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    ConsoleCapture capture;
    allocator.FrameMaintenance(true);
    EXPECT_EQ(capture.Count("There are remaining Allocations on the JobTempAlloc"), 0);
    step = 4;
    worker.join();
}

TEST(JobAllocator, ForeignPointerIsRefused)
{
    ThreadsafeLinearAllocator allocator(kJobBlock, 4, "ALLOC_TEMP_JOB_TEST");
    int local[8] = {};
    EXPECT_FALSE(allocator.Contains(&local[4]));
    EXPECT_FALSE(allocator.TryDeallocate(&local[4]));
    ConsoleCapture capture;
    allocator.Deallocate(&local[4]);
    EXPECT_EQ(capture.Count(kInvalidPointer), 1);
}

// Eight threads allocate, check and free job memory while the frame advances; few blocks make
// them switch blocks, reuse emptied ones and overflow often: blocks cut in quarter chunks, and
// blocks as large as the engine's, which threads claim whole.
TEST(JobAllocatorConcurrency, EightThreadsWithFrameMaintenance)
{
    for (const size_t block : {size_t(16 * 1024), kJobBlock})
    {
        SCOPED_TRACE(block);
        ThreadsafeLinearAllocator allocator(block, 8, "ALLOC_TEMP_JOB_TEST");
        std::atomic<bool> running{true};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            threads.emplace_back([&, t] {
                std::mt19937 random(t);
                struct Live
                {
                    void* ptr;
                    size_t size;
                    unsigned seed;
                };
                std::vector<Live> live;
                for (int i = 0; i < 3000; ++i)
                {
                    if (live.size() < 16 && (random() % 3 != 0 || live.empty()))
                    {
                        const size_t size = random() % 50 == 0 ? 20000 : 1 + random() % 700;
                        const size_t alignment = size_t(16) << (random() % 3);
                        void* ptr = allocator.Allocate(size, alignment);
                        if (ptr == nullptr || !IsAligned(ptr, alignment))
                        {
                            ++failures;
                            continue;
                        }
                        const unsigned seed = unsigned(t * 100000 + i);
                        FillPattern(ptr, size, seed);
                        live.push_back({ptr, size, seed});
                    }
                    else
                    {
                        const size_t index = random() % live.size();
                        if (!HasPattern(live[index].ptr, live[index].size, live[index].seed))
                            ++failures;
                        allocator.Deallocate(live[index].ptr);
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                for (const Live& entry : live)
                {
                    if (!HasPattern(entry.ptr, entry.size, entry.seed))
                        ++failures;
                    allocator.Deallocate(entry.ptr);
                }
            });
        }
        std::thread frames([&] {
            while (running.load())
            {
                allocator.FrameMaintenance(false);
                std::this_thread::yield();
            }
        });
        for (std::thread& thread : threads)
            thread.join();
        running = false;
        frames.join();
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
        EXPECT_LE(allocator.GetBlockCount(), 8);
    }
}

// Two threads whose engine-sized blocks interleave (they took new chunks in turns). Once the first
// has left, its blocks emptied, the second must carve its next batch in the blocks it emptied
// itself (their memory sits in its own cache), not in the first emptied block its scan reaches.
TEST(JobAllocatorConcurrency, ThreadsClaimTheBlocksTheyEmptiedBeforeOthers)
{
    ThreadsafeLinearAllocator allocator(kJobBlock, 16, "ALLOC_TEMP_JOB_TEST");
    // Four of these fill a chunk; the fifth takes the next.
    const size_t kQuarter = 65000;
    std::atomic<int> step{0};
    auto waitFor = [&step](int value) {
        while (step.load() != value)
            std::this_thread::yield();
    };
    // Turns 0-5 take three chunks each, in turns, freed at the third; turn 6 the first thread
    // leaves; turn 7 the second carves three chunks again.
    const int kTurnCount = 8;
    std::vector<void*> taken[2][2];
    auto run = [&](int thread) {
        for (int turn = thread; turn < kTurnCount; turn += 2)
        {
            waitFor(turn);
            if (turn == 6)
            {
                allocator.ThreadCleanup();
                step = turn + 1;
                return;
            }
            std::vector<void*>& blocks = taken[thread][turn / 6];
            for (int i = 0; i < (turn == 7 ? 12 : 4); ++i)
                blocks.push_back(allocator.Allocate(kQuarter, 16));
            if (turn == 4 || turn == 5)
            {
                for (void* ptr : blocks)
                    allocator.Deallocate(ptr);
            }
            step = turn + 1;
        }
        for (void* ptr : taken[thread][1])
            allocator.Deallocate(ptr);
        allocator.ThreadCleanup();
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(allocator.GetLiveOverflowCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    const std::vector<void*>& before = taken[1][0];
    ASSERT_EQ(taken[1][1].size(), 12u);
    for (void* ptr : taken[1][1])
        EXPECT_EQ(std::count(before.begin(), before.end(), ptr), 1) << "carved outside the thread's own blocks";
}
