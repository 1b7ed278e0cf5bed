#include <atomic>
#include <barrier>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/PointerMap.h"
#include "Runtime/Memory/SystemHeaps.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"
#include "Runtime/Memory/TovraDefaultAllocator.h"

typedef TovraDefaultAllocator<LowLevelAllocator> DefaultAllocator;

TEST(TovraDefaultAllocator, CountsBlocksAndKnowsOnlyItsOwn)
{
    DefaultAllocator allocator("ALLOC_TEST");
    const size_t baseBookkeeping = allocator.GetBookkeepingMemorySize();
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 64);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 2u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 400u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 400u);
    EXPECT_GE(allocator.GetBookkeepingMemorySize(), baseBookkeeping + 2 * DefaultAllocator::kBookkeepingPerBlock);
    EXPECT_EQ(allocator.GetPtrSize(b), 300u);
    EXPECT_TRUE(allocator.Contains(a));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(a) + 16));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(a) + 1));

    DefaultAllocator other("ALLOC_OTHER");
    EXPECT_FALSE(other.TryDeallocate(a));
    EXPECT_TRUE(allocator.TryDeallocate(a));
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 400u);
    // The map's tables outlive their marks; only the per-block share goes.
    EXPECT_EQ((allocator.GetBookkeepingMemorySize() - baseBookkeeping) % sizeof(PointerMap::Leaf), 0u);
    EXPECT_FALSE(allocator.Contains(a));
}

TEST(TovraDefaultAllocator, HeaderPaddingIsFilledAndRecovered)
{
    DefaultAllocator allocator("ALLOC_TEST");
    for (size_t alignment : {16, 32, 48, 64, 96, 4096})
    {
        void* ptr = allocator.Allocate(40, alignment);
        ASSERT_TRUE(IsAligned(ptr, alignment)) << alignment;
        size_t word;
        std::memcpy(&word, static_cast<char*>(ptr) - sizeof(size_t), sizeof(word));
        EXPECT_EQ(word >> 1, 40u);
        if (word & 1)
        {
            size_t padding;
            std::memcpy(&padding, static_cast<char*>(ptr) - 2 * sizeof(size_t), sizeof(padding));
            ASSERT_GE(padding, sizeof(size_t));
            ASSERT_LT(padding, alignment);
            const unsigned char* start = static_cast<unsigned char*>(ptr) - sizeof(size_t) - padding;
            for (size_t i = 0; i + sizeof(size_t) < padding; ++i)
                EXPECT_EQ(start[i], 0xAA);
        }
        allocator.Deallocate(ptr);
    }
}

TEST(TovraDefaultAllocator, ReallocKeepsContentsWhenTheAlignmentChanges)
{
    DefaultAllocator allocator("ALLOC_TEST");
    void* ptr = allocator.Allocate(10, 4096);
    FillPattern(ptr, 10, 3);
    // Shrinking the alignment drops padding that a plain system resize would cut off.
    ptr = allocator.Reallocate(ptr, 10, 16);
    EXPECT_TRUE(HasPattern(ptr, 10, 3));
    ptr = allocator.Reallocate(ptr, 5000, 256);
    EXPECT_TRUE(IsAligned(ptr, 256));
    EXPECT_TRUE(HasPattern(ptr, 10, 3));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 5000u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_TRUE(allocator.Contains(ptr));

    ScopedTestHeap heap;
    heap.FailAll(true);
    EXPECT_EQ(allocator.Reallocate(ptr, 100000, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(10, 16), nullptr);
    heap.FailAll(false);
    EXPECT_TRUE(allocator.Contains(ptr));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 5000u);
    allocator.Deallocate(ptr);
}

TEST(PointerMap, MarksComeAndGoWhileTablesStay)
{
    PointerMap map;
    const size_t empty = map.GetBookkeepingSize();
    // Aligned so that the four blocks share one leaf wherever the linker puts them.
    alignas(256) static char blocks[4][64];
    for (auto& block : blocks)
        EXPECT_TRUE(map.Mark(block));
    EXPECT_TRUE(map.Contains(blocks[2]));
    EXPECT_FALSE(map.Contains(blocks[2] + 16));
    EXPECT_FALSE(map.Mark(blocks[0] + 8));
    EXPECT_FALSE(map.Mark(reinterpret_cast<void*>(uintptr_t(1) << 50)));
    const size_t marked = map.GetBookkeepingSize();
    EXPECT_EQ(marked, empty + sizeof(PointerMap::Middle) + sizeof(PointerMap::Inner) + sizeof(PointerMap::Leaf));
    EXPECT_TRUE(map.Clear(blocks[1]));
    EXPECT_FALSE(map.Clear(blocks[1]));
    EXPECT_FALSE(map.Contains(blocks[1]));
    EXPECT_TRUE(map.Contains(blocks[0]));
    for (auto& block : blocks)
        map.Clear(block);
    // Tables stay once made, so no thread can find one freed beneath it.
    EXPECT_EQ(map.GetBookkeepingSize(), marked);
    EXPECT_FALSE(map.Contains(blocks[0]));
    EXPECT_FALSE(map.Clear(reinterpret_cast<void*>(uintptr_t(1) << 40)));
}

namespace
{
// The map only records addresses, never touches them, so they may lie anywhere.
void* At(uintptr_t address)
{
    return reinterpret_cast<void*>(address);
}
} // namespace

// Addresses that differ only in the bits of one level of tables reach tables of their own.
TEST(PointerMap, AddressesThatDifferAboveTheLeafStayApart)
{
    const uintptr_t low = 0x1230;
    const uintptr_t kAddresses[] = {low, low + (uintptr_t(1) << 14), low + (uintptr_t(1) << 25),
                                    low + (uintptr_t(1) << 36), low + (uintptr_t(1) << 46)};
    PointerMap map;
    const size_t empty = map.GetBookkeepingSize();
    for (uintptr_t address : kAddresses)
        EXPECT_TRUE(map.Mark(At(address)));
    // Three root entries, four third-level tables, five leaves.
    EXPECT_EQ(map.GetBookkeepingSize(), empty + 3 * sizeof(PointerMap::Middle) + 4 * sizeof(PointerMap::Inner) +
                                            5 * sizeof(PointerMap::Leaf));
    for (size_t cleared = 0; cleared < std::size(kAddresses); ++cleared)
    {
        EXPECT_TRUE(map.Clear(At(kAddresses[cleared])));
        for (size_t i = 0; i < std::size(kAddresses); ++i)
            EXPECT_EQ(map.Contains(At(kAddresses[i])), i > cleared) << cleared << " " << i;
    }
}

// Every 16 bytes of one leaf (bits 4-13 of the address: the word and the bit) have a mark of their own.
TEST(PointerMap, AddressesWithinALeafStayApart)
{
    const uintptr_t base = 0x5550000;
    std::vector<uintptr_t> addresses;
    for (int bit = 4; bit < 14; ++bit)
        addresses.push_back(base + (uintptr_t(1) << bit));
    addresses.push_back(base + 0x3FF0);
    PointerMap map;
    const size_t empty = map.GetBookkeepingSize();
    for (uintptr_t address : addresses)
        EXPECT_TRUE(map.Mark(At(address)));
    EXPECT_FALSE(map.Contains(At(base)));
    EXPECT_EQ(map.GetBookkeepingSize(), empty + sizeof(PointerMap::Middle) + sizeof(PointerMap::Inner) +
                                            sizeof(PointerMap::Leaf));
    for (size_t cleared = 0; cleared < addresses.size(); ++cleared)
    {
        EXPECT_TRUE(map.Clear(At(addresses[cleared])));
        for (size_t i = 0; i < addresses.size(); ++i)
            EXPECT_EQ(map.Contains(At(addresses[i])), i > cleared) << cleared << " " << i;
    }
}

// Every leaf word holds bits of all eight threads, which mark their own blocks and clear the next
// thread's (a block freed on another thread) all at once, round after round: no mark or clear may
// be lost to another thread's update of the same word (as with a plain load and store), and each
// clear answers once.
TEST(PointerMapConcurrency, ThreadsMarkAndClearBitsOfTheSameWords)
{
    const int kThreads = 8;
    const int kBlocks = 1024;
    const int kRounds = 16;
    auto address = [](int thread, int block) { return At(0x7100000000 + (uintptr_t(block) * kThreads + thread) * 16); };
    PointerMap map;
    std::barrier phase(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
    {
        threads.emplace_back([&, thread] {
            int answers = 0;
            const int next = (thread + 1) % kThreads;
            for (int round = 0; round < kRounds; ++round)
            {
                phase.arrive_and_wait();
                for (int block = 0; block < kBlocks; ++block)
                    answers += !map.Mark(address(thread, block));
                phase.arrive_and_wait();
                for (int block = 0; block < kBlocks; ++block)
                {
                    answers += !map.Contains(address(next, block));
                    answers += !map.Clear(address(next, block));
                    answers += map.Clear(address(next, block));
                }
                phase.arrive_and_wait();
                for (int block = 0; block < kBlocks; ++block)
                    answers += map.Contains(address(thread, block));
            }
            wrong += answers;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(IphoneNewLabelAllocator, ServesAnyAlignmentAndKnowsOnlyWholeBlocks)
{
    IphoneNewLabelAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "IOS new_delete");
    void* plain = allocator.Allocate(100, 16);
    void* aligned = allocator.Allocate(100, 256);
    void* odd = allocator.Allocate(100, 48);
    EXPECT_TRUE(IsAligned(plain, 16));
    EXPECT_TRUE(IsAligned(aligned, 256));
    EXPECT_TRUE(IsAligned(odd, 48));
    for (void* ptr : {plain, aligned, odd})
    {
        EXPECT_TRUE(allocator.Contains(ptr));
        EXPECT_FALSE(allocator.Contains(static_cast<char*>(ptr) + 32));
        EXPECT_GE(allocator.GetPtrSize(ptr), 100u);
    }
    // No counters of its own.
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);

    FillPattern(plain, 100, 1);
    plain = allocator.Reallocate(plain, 1000, 16);
    EXPECT_TRUE(HasPattern(plain, 100, 1));
    FillPattern(odd, 100, 2);
    odd = allocator.Reallocate(odd, 1000, 48);
    EXPECT_TRUE(IsAligned(odd, 48));
    EXPECT_TRUE(HasPattern(odd, 100, 2));
    plain = allocator.Reallocate(plain, 64, 128);
    EXPECT_TRUE(IsAligned(plain, 128));
    EXPECT_TRUE(HasPattern(plain, 64, 1));

    int local = 0;
    EXPECT_FALSE(allocator.TryDeallocate(&local));
    for (void* ptr : {plain, aligned, odd})
    {
        EXPECT_TRUE(allocator.TryDeallocate(ptr));
        EXPECT_FALSE(allocator.Contains(ptr));
    }
}

namespace
{
// A heap whose every block sits 8 bytes past a 16-byte boundary, as a heap aligning blocks only to
// their 8-byte size class can hand out.
struct EightAlignedHeap
{
    static void* Allocate(size_t size)
    {
        char* block = static_cast<char*>(GetDefaultSystemHeap().allocate(size + 8));
        return block != nullptr ? block + 8 : nullptr;
    }
    static void Free(void* ptr)
    {
        if (ptr != nullptr)
            GetDefaultSystemHeap().free(static_cast<char*>(ptr) - 8);
    }
    static size_t BlockSize(const void* ptr)
    {
        return ptr != nullptr ? GetDefaultSystemHeap().blockSize(static_cast<const char*>(ptr) - 8) - 8 : 0;
    }
};
} // namespace

// The operator-new allocator serves small blocks at its plain alignment whatever the heap under
// it aligns them to (mimalloc gives 8- and 24-byte blocks 8-byte alignment).
TEST(IphoneNewLabelAllocator, SmallBlocksKeepThePlainAlignmentOnEveryHeap)
{
    const SystemHeapFunctions eightAligned = {EightAlignedHeap::Allocate, nullptr, EightAlignedHeap::Free, nullptr,
                                              EightAlignedHeap::BlockSize, nullptr};
    const SystemHeapFunctions* mimalloc = GetMimallocHeap();
    ASSERT_NE(mimalloc, nullptr) << "libmimalloc is installed by scripts/setup.sh";
    const struct
    {
        const char* name;
        const SystemHeapFunctions* heap;
    } kHeaps[] = {{"mimalloc", mimalloc}, {"eight-aligned", &eightAligned}};
    for (const auto& entry : kHeaps)
    {
        SCOPED_TRACE(entry.name);
        PlatformLayer layer = GetDefaultPlatformLayer();
        layer.heap = entry.heap;
        SetPlatformLayer(&layer);
        {
            IphoneNewLabelAllocator allocator;
            std::vector<void*> blocks;
            for (size_t size : {1u, 8u, 24u, 40u, 100u})
                for (size_t alignment : {1u, 8u, 16u})
                {
                    void* ptr = allocator.Allocate(size, alignment);
                    ASSERT_NE(ptr, nullptr) << size << " bytes at " << alignment;
                    EXPECT_TRUE(IsAligned(ptr, 16)) << size << " bytes at " << alignment;
                    EXPECT_TRUE(allocator.Contains(ptr));
                    EXPECT_GE(allocator.GetPtrSize(ptr), size);
                    FillPattern(ptr, size, int(size));
                    blocks.push_back(ptr);
                }
            for (void* ptr : blocks)
                EXPECT_TRUE(allocator.TryDeallocate(ptr));
        }
        SetPlatformLayer(nullptr);
    }
}


namespace
{
// A heap that counts the blocks it hands out, over the C library's.
struct CountingHeap
{
    static int& Blocks()
    {
        static int blocks = 0;
        return blocks;
    }
    static void* Allocate(size_t size)
    {
        ++Blocks();
        return GetDefaultSystemHeap().allocate(size);
    }
};
} // namespace

// The allocators reach the heap of whatever layer is installed, and the default layer's chosen
// heap without its forwarding table in between; installing and restoring a layer switch both.
TEST(LowLevelAllocator, ReachesTheInstalledHeapAndTheChosenOneDirectly)
{
    EXPECT_EQ(&GetSystemHeap(), &GetChosenSystemHeap());
    const SystemHeapFunctions counting = {CountingHeap::Allocate, GetDefaultSystemHeap().reallocate,
                                          GetDefaultSystemHeap().free, GetDefaultSystemHeap().allocateAligned,
                                          GetDefaultSystemHeap().blockSize, GetDefaultSystemHeap().sleep};
    PlatformLayer layer = GetDefaultPlatformLayer();
    layer.heap = &counting;
    CountingHeap::Blocks() = 0;
    SetPlatformLayer(&layer);
    EXPECT_EQ(&GetSystemHeap(), &counting);
    void* block = LowLevelAllocator::Malloc(64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(CountingHeap::Blocks(), 1);
    LowLevelAllocator::Free(block);
    SetPlatformLayer(nullptr);
    EXPECT_EQ(&GetSystemHeap(), &GetChosenSystemHeap());
    block = LowLevelAllocator::Malloc(64);
    LowLevelAllocator::Free(block);
    EXPECT_EQ(CountingHeap::Blocks(), 1);
}
