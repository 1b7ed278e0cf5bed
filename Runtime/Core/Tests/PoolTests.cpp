#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/VersionedHandlePool.h"
#include "Runtime/Core/WeakPtr.h"

namespace
{
std::vector<std::string> gErrors;

void RecordPoolError(const char* message, const char*, int logType, bool)
{
    if (logType == kLogTypeError)
        gErrors.push_back(message);
}

struct PoolLogFixture : ::testing::Test
{
    void SetUp() override
    {
        gErrors.clear();
        GetGlobalCallbacks().logMessage.Register(RecordPoolError);
    }
    void TearDown() override { GetGlobalCallbacks().logMessage.Unregister(RecordPoolError); }
};
} // namespace

TEST(PoolFixedBlock, SizesAreRaisedToTheMinimumBlockAndWholePages)
{
    FixedBlockPool pool(false, "test", 2, 5000, kMemPoolAlloc, 16);
    EXPECT_EQ(pool.GetBlockSize(), int(sizeof(void*)));
    EXPECT_EQ(pool.GetChunkSize(), 8192);
    EXPECT_EQ(pool.GetChunkCount(), 0u);

    FixedBlockPool big(false, "big", 10000, 4096, kMemPoolAlloc, 16);
    EXPECT_EQ(big.GetChunkSize(), 12288);
    EXPECT_NE(big.Allocate(), nullptr);
}

TEST(PoolFixedBlock, FirstChunkIsHandedOutInAddressOrder)
{
    FixedBlockPool pool(false, "EventManager", 12, 4096, kMemPoolAlloc, 16);
    EXPECT_EQ(pool.GetBlocksPerChunk(), 341);
    char* first = static_cast<char*>(pool.Allocate());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_EQ(static_cast<char*>(pool.Allocate()), first + 12);

    // Draining the chunk then takes a second one; freed blocks come back last-in first-out.
    std::set<void*> seen{first, first + 12};
    for (int i = 2; i < 341; ++i)
        EXPECT_TRUE(seen.insert(pool.Allocate()).second);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    void* fromSecond = pool.Allocate();
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(seen.count(fromSecond), 0u);

    pool.Deallocate(first);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(5), first);
}

TEST_F(PoolLogFixture, OversizedRequestLogsOncePerCallAndReturnsNull)
{
    FixedBlockPool pool(false, "test", 32, 16384, kMemPoolAlloc, 16);
    EXPECT_EQ(pool.Allocate(33), nullptr);
    EXPECT_EQ(pool.Allocate(100), nullptr);
    ASSERT_EQ(gErrors.size(), 2u);
    EXPECT_EQ(gErrors[0], "requested larger amount than block size! requested: 33, blocksize: 32");
    EXPECT_EQ(pool.GetChunkCount(), 0u);
}

TEST(PoolStaticList, CleanupDestroysRegisteredPools)
{
    InitializeStaticBlockPools();
    const size_t before = GetStaticBlockPoolCount();
    auto* pool = NewObjectWithLabel<FixedBlockPool>(kMemPoolAlloc, false, "mempoolalloc", 24, 32768, kMemPoolAlloc, 16);
    ASSERT_NE(pool->Allocate(), nullptr);
    RegisterStaticBlockPool(pool);
    EXPECT_EQ(GetStaticBlockPoolCount(), before + 1);
    CleanupStaticBlockPools();
    EXPECT_EQ(GetStaticBlockPoolCount(), 0u);
}

TEST(PoolVersionedHandle, GenerationSequenceAndNullHandle)
{
    VersionedHandlePool pool(kMemPoolAlloc);
    EXPECT_FALSE(pool.IsValid(0));

    const uint32_t first = pool.Allocate();
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_TRUE(pool.IsValid(first));
    pool.Free(first);
    EXPECT_FALSE(pool.IsValid(first));
    const uint32_t second = pool.Allocate();
    EXPECT_EQ(second, 0x02000001u);
    EXPECT_FALSE(pool.IsValid(first));

    // New slots are appended while the free list is empty.
    EXPECT_EQ(pool.Allocate(), 0x01000002u);
    EXPECT_EQ(pool.AllocateIndex(), 3u);
    EXPECT_EQ(pool.GetSlotCount(), 4u);
}

TEST(PoolVersionedHandle, GenerationWrapsAfter256Reuses)
{
    VersionedHandlePool pool(kMemPoolAlloc);
    const uint32_t start = pool.Allocate();
    uint32_t handle = start;
    for (int i = 0; i < 256; ++i)
    {
        pool.Free(handle);
        handle = pool.Allocate();
        EXPECT_EQ(handle & VersionedHandlePool::kIndexMask, 1u);
    }
    EXPECT_EQ(handle, start);
}

TEST(PoolVersionedHandle, DoubleFreeDoesNotHandOutASlotTwice)
{
    VersionedHandlePool pool(kMemPoolAlloc);
    const uint32_t a = pool.Allocate();
    pool.Allocate();
    pool.Free(a);
    pool.Free(a);
    pool.FreeIndex(a & VersionedHandlePool::kIndexMask);
    const uint32_t x = pool.Allocate();
    const uint32_t y = pool.Allocate();
    EXPECT_NE(x & VersionedHandlePool::kIndexMask, y & VersionedHandlePool::kIndexMask);
    EXPECT_TRUE(pool.IsValid(x));
    EXPECT_TRUE(pool.IsValid(y));
}

TEST(PoolVersionedHandle, FreeAllLeavesHighestSlotAtTheHead)
{
    VersionedHandlePool pool(kMemPoolAlloc);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(pool.Allocate());
    pool.Free(handles[1]);
    pool.FreeAll();
    for (uint32_t h : handles)
        EXPECT_FALSE(pool.IsValid(h));
    EXPECT_EQ(pool.AllocateIndex(), 5u);
    EXPECT_EQ(pool.AllocateIndex(), 4u);
    EXPECT_EQ(pool.AllocateIndex(), 3u);
    EXPECT_EQ(pool.AllocateIndex(), 1u);
    EXPECT_EQ(pool.AllocateIndex(), 2u);
    EXPECT_EQ(pool.GetSlotCount(), 6u);
}

namespace
{
struct Channel
{
    WeakPtr<Channel>::SharedData* shared = nullptr;
    Channel() { shared = WeakPtr<Channel>::CreateSharedData(this, kMemAudio); }
    ~Channel()
    {
        shared->ClearTarget();
        shared->Release();
    }
};
} // namespace

TEST(PoolWeakPtr, NoticesTheDeathOfItsTarget)
{
    auto* channel = new Channel();
    WeakPtr<Channel> weak(channel->shared);
    WeakPtr<Channel> copy = weak;
    EXPECT_EQ(channel->shared->GetRefCount(), 3);
    EXPECT_EQ(channel->shared->GetMemoryLabel(), kMemAudio);
    EXPECT_EQ(copy.Get(), channel);
    delete channel;
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(copy.IsAlive());
    // The shared block outlives the target until the last weak pointer lets go (ASan checks the free).
}

TEST(PoolWeakPtrConcurrency, ReferenceCountSurvivesCopiesOnManyThreads)
{
    auto* channel = new Channel();
    WeakPtr<Channel> root(channel->shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&root]() {
            for (int i = 0; i < 5000; ++i)
            {
                WeakPtr<Channel> copy = root;
                WeakPtr<Channel> moved = std::move(copy);
                (void)moved.Get();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(channel->shared->GetRefCount(), 2);
    delete channel;
    EXPECT_EQ(root.Get(), nullptr);
}
