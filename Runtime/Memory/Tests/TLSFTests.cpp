#include <cstring>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"
#include "Runtime/Memory/tlsf.h"

namespace
{
struct WalkedBlock
{
    void* ptr;
    size_t size;
    bool used;
};

std::vector<WalkedBlock> Walk(tlsf_t heap)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_pool(
        heap, [](void* ptr, size_t size, int used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back({ptr, size, used != 0});
        },
        &blocks);
    return blocks;
}

// Pool memory as the fallback allocator gets it from the system heap.
class TLSFPool
{
public:
    explicit TLSFPool(size_t size) : m_Memory(std::malloc(size)), m_Size(size) {}
    ~TLSFPool() { std::free(m_Memory); }
    void* memory() const { return m_Memory; }
    size_t size() const { return m_Size; }

private:
    void* m_Memory;
    size_t m_Size;
};
}

TEST(TLSF, CreateAcceptsOnlyPoolsWithinItsSizeRange)
{
    // The smallest pool holds the control structure, the pool overhead and one minimal block.
    EXPECT_EQ(tlsf_create_size_min(), tlsf_size() + tlsf_pool_overhead() + tlsf_block_size_min());
    EXPECT_EQ(tlsf_create_size_max(), tlsf_size() + tlsf_pool_overhead() + tlsf_block_size_max());

    TLSFPool pool(tlsf_create_size_min());
    {
        ConsoleCapture capture;
        EXPECT_EQ(tlsf_create(pool.memory(), tlsf_create_size_min() - 1), nullptr);
        char expected[128];
        std::snprintf(expected, sizeof(expected), "tlsf_create: Pool size must be between %zu and %zu bytes.\n",
                      tlsf_create_size_min(), tlsf_create_size_max());
        EXPECT_EQ(capture.GetText(), expected);
    }
    tlsf_t heap = tlsf_create(pool.memory(), tlsf_create_size_min());
    ASSERT_NE(heap, nullptr);
    const std::vector<WalkedBlock> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, tlsf_block_size_min());
    EXPECT_FALSE(blocks[0].used);
    void* ptr = tlsf_memalign(heap, 8, tlsf_block_size_min());
    EXPECT_NE(ptr, nullptr);
    EXPECT_EQ(tlsf_memalign(heap, 8, 1), nullptr);
    tlsf_free(heap, ptr);
    EXPECT_EQ(tlsf_check(heap), 0);
    tlsf_destroy(heap);
}

TEST(TLSF, FreedNeighboursMergeIntoOneBlock)
{
    TLSFPool pool(64 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.size());
    ASSERT_NE(heap, nullptr);
    const size_t whole = Walk(heap)[0].size;
    void* a = tlsf_memalign(heap, 8, 100);
    void* b = tlsf_memalign(heap, 8, 200);
    void* c = tlsf_memalign(heap, 8, 300);
    void* rest = tlsf_memalign(heap, 8, 1000);
    EXPECT_EQ(Walk(heap).size(), 5u);
    const size_t spanned = tlsf_block_size(a) + tlsf_block_size(b) + tlsf_block_size(c) + 2 * sizeof(size_t);

    tlsf_free(heap, b);
    tlsf_free(heap, a);
    tlsf_free(heap, c);
    std::vector<WalkedBlock> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].ptr, a);
    EXPECT_EQ(blocks[0].size, spanned);
    EXPECT_EQ(tlsf_check(heap), 0);

    tlsf_free(heap, rest);
    blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, whole);
    EXPECT_EQ(tlsf_check(heap), 0);
}

TEST(TLSF, DefaultWalkerPrintsOneLinePerBlock)
{
    TLSFPool pool(16 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.size());
    void* ptr = tlsf_memalign(heap, 8, 32);
    ConsoleCapture capture;
    tlsf_walk_pool(heap, nullptr, nullptr);
    char expected[128];
    std::snprintf(expected, sizeof(expected), "\t%p used size: %zx (%p)\n", ptr, tlsf_block_size(ptr),
                  static_cast<void*>(static_cast<char*>(ptr) - 2 * sizeof(size_t)));
    EXPECT_EQ(capture.GetText().compare(0, std::strlen(expected), expected), 0) << capture.GetText();
    EXPECT_EQ(capture.Count(" free size: "), 1);
}

TEST(TLSF, CheckFindsACorruptedHeap)
{
    TLSFPool pool(16 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.size());
    void* a = tlsf_memalign(heap, 8, 64);
    void* b = tlsf_memalign(heap, 8, 64);
    tlsf_free(heap, a);
    EXPECT_EQ(tlsf_check(heap), 0);
    // Clearing b's "previous block is free" bit contradicts the free block before it.
    reinterpret_cast<size_t*>(b)[-1] &= ~size_t(2);
    EXPECT_LT(tlsf_check(heap), 0);
}

TEST(TLSF, RandomizedAllocFreeReallocKeepsTheHeapConsistent)
{
    TLSFPool pool(512 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.size());
    ASSERT_NE(heap, nullptr);

    struct Live
    {
        size_t size;
        size_t alignment;
        unsigned seed;
    };
    std::map<void*, Live> live;
    std::mt19937 random(1234);
    const size_t alignments[] = {8, 16, 32, 48, 64, 128, 4096};
    unsigned seed = 0;
    for (int step = 0; step < 4000; ++step)
    {
        const int action = int(random() % 10);
        if (action < 5 || live.empty())
        {
            const size_t size = 1 + random() % (random() % 8 == 0 ? 40000 : 600);
            const size_t alignment = alignments[random() % 7];
            void* ptr = tlsf_memalign(heap, alignment, size);
            if (ptr != nullptr)
            {
                ASSERT_TRUE(IsAligned(ptr, alignment));
                ASSERT_GE(tlsf_block_size(ptr), size);
                ASSERT_EQ(live.count(ptr), 0u);
                FillPattern(ptr, size, ++seed);
                live[ptr] = {size, alignment, seed};
            }
        }
        else
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_TRUE(HasPattern(it->first, it->second.size, it->second.seed)) << "step " << step;
            if (action < 8)
            {
                tlsf_free(heap, it->first);
                live.erase(it);
            }
            else
            {
                const Live old = it->second;
                const size_t size = 1 + random() % 3000;
                void* ptr = tlsf_realloc(heap, it->first, old.alignment, size);
                if (ptr != nullptr)
                {
                    live.erase(it);
                    ASSERT_TRUE(IsAligned(ptr, old.alignment));
                    ASSERT_TRUE(HasPattern(ptr, std::min(size, old.size), old.seed)) << "step " << step;
                    FillPattern(ptr, size, ++seed);
                    live[ptr] = {size, old.alignment, seed};
                }
            }
        }
        ASSERT_EQ(tlsf_check(heap), 0) << "step " << step;
    }
    for (auto& entry : live)
    {
        ASSERT_TRUE(HasPattern(entry.first, entry.second.size, entry.second.seed));
        tlsf_free(heap, entry.first);
    }
    EXPECT_EQ(Walk(heap).size(), 1u);
    EXPECT_EQ(tlsf_check(heap), 0);
}

TEST(TLSF, ReallocGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    TLSFPool pool(64 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.size());
    void* a = tlsf_memalign(heap, 16, 64);
    void* b = tlsf_memalign(heap, 16, 64);
    void* c = tlsf_memalign(heap, 16, 64);
    FillPattern(a, 64, 1);
    EXPECT_EQ(tlsf_realloc(heap, a, 16, 32), a);
    // b blocks growth of a: it moves.
    void* moved = tlsf_realloc(heap, a, 16, 256);
    EXPECT_NE(moved, a);
    EXPECT_TRUE(HasPattern(moved, 32, 1));
    // Once its neighbour is free, b grows where it is.
    FillPattern(b, 64, 2);
    tlsf_free(heap, c);
    EXPECT_EQ(tlsf_realloc(heap, b, 16, 100), b);
    EXPECT_TRUE(HasPattern(b, 64, 2));
    // A block that does not have the requested alignment moves even when it could stay.
    void* realigned = tlsf_realloc(heap, b, 4096, 100);
    EXPECT_TRUE(IsAligned(realigned, 4096));
    EXPECT_TRUE(HasPattern(realigned, 64, 2));
    EXPECT_EQ(tlsf_check(heap), 0);
}
