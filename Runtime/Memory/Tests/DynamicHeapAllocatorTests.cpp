#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
const size_t kPoolSize = 1024 * 1024;

class DynamicHeapAllocatorTest : public ::testing::Test
{
protected:
    ScopedTestHeap heap;
    DynamicHeapAllocator<LowLevelAllocator> allocator{kPoolSize, 0, true, "ALLOC_TEST"};
};
}

TEST_F(DynamicHeapAllocatorTest, SmallRequestTakesAPoolThatGoesBackWithItsLastBlock)
{
    void* ptr = allocator.Allocate(10, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(IsAligned(ptr, 16));
    EXPECT_EQ(allocator.GetPoolCount(), 1);
    EXPECT_EQ(allocator.GetPoolSizeOf(ptr), kPoolSize);
    EXPECT_EQ(allocator.GetTotalUsedSize(), kPoolSize);
    EXPECT_TRUE(allocator.Contains(ptr));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), allocator.GetPtrSize(ptr));
    EXPECT_TRUE(allocator.CheckIntegrity());

    allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetPoolCount(), 0);
    EXPECT_EQ(allocator.GetTotalUsedSize(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(allocator.Contains(ptr));
}

TEST_F(DynamicHeapAllocatorTest, RequestsAboveAQuarterPoolUseOnlyTheFirstPoolOrADirectBlock)
{
    // Without pools, neither more than half a pool nor more than a quarter creates one.
    void* large = allocator.Allocate(600 * 1024, 16);
    const size_t quarterAndMore = 300 * 1024;
    void* direct = allocator.Allocate(quarterAndMore, 16);
    EXPECT_EQ(allocator.GetPoolCount(), 0);
    EXPECT_EQ(allocator.GetDirectBlockCount(), 2);
    EXPECT_EQ(allocator.GetPtrSize(direct), quarterAndMore);
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(), 2u * 16);

    // With a pool, such a request is tried in the first pool of its list.
    void* small = allocator.Allocate(100, 16);
    void* pooled = allocator.Allocate(quarterAndMore, 16);
    EXPECT_EQ(allocator.GetPoolCount(), 1);
    EXPECT_EQ(allocator.GetPoolSizeOf(pooled), kPoolSize);
    EXPECT_EQ(allocator.GetDirectBlockCount(), 2);

    for (void* ptr : {direct, small, pooled, large})
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetDirectBlockCount(), 0);
    EXPECT_EQ(allocator.GetPoolCount(), 0);
    EXPECT_EQ(allocator.GetTotalUsedSize(), 0u);
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, PoolSizeHalvesWhenTheSystemRefusesAWholePool)
{
    heap.RefuseFrom(kPoolSize);
    void* ptr = allocator.Allocate(100 * 1024, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(allocator.GetPoolSizeOf(ptr), kPoolSize / 2);
    allocator.Deallocate(ptr);

    // Halving stops before the pool gets within twice the request: a direct block instead.
    heap.RefuseFrom(kPoolSize / 2);
    ptr = allocator.Allocate(200 * 1024, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(allocator.GetPoolSizeOf(ptr), 0u);
    EXPECT_EQ(allocator.GetDirectBlockCount(), 1);
    allocator.Deallocate(ptr);
}

TEST_F(DynamicHeapAllocatorTest, DirectBlockProbesFiveTimesBeforeGivingUp)
{
    heap.FailAll(true);
    ConsoleCapture capture;
    EXPECT_EQ(allocator.Allocate(2 * 1024 * 1024, 16), nullptr);
    EXPECT_EQ(capture.GetText(),
              "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 2097152.\n"
              "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large allocation 2097152.\n"
              "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large allocation 2097152.\n"
              "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 2097152.\n"
              "DynamicHeapAllocator out of memory - Could not get memory for large allocation 2097152!\n");
    ASSERT_EQ(heap.Sleeps().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(heap.Sleeps()[i], 0.05 * (i + 1));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, SizeOverflowIsRefused)
{
    ConsoleCapture capture;
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 100, 16), nullptr);
    EXPECT_EQ(capture.Count("Size overflow in allocator."), 1);
    EXPECT_EQ(capture.GetErrorCount(), 1);
}

TEST_F(DynamicHeapAllocatorTest, ReallocKeepsContentsAcrossPoolsAndDirectBlocks)
{
    void* ptr = allocator.Allocate(1000, 16);
    FillPattern(ptr, 1000, 4);
    ptr = allocator.Reallocate(ptr, 5000, 16);
    EXPECT_TRUE(HasPattern(ptr, 1000, 4));
    EXPECT_NE(allocator.GetPoolSizeOf(ptr), 0u);
    FillPattern(ptr, 5000, 5);
    ptr = allocator.Reallocate(ptr, 1500 * 1024, 64);
    EXPECT_EQ(allocator.GetPoolSizeOf(ptr), 0u);
    EXPECT_TRUE(IsAligned(ptr, 64));
    EXPECT_TRUE(HasPattern(ptr, 5000, 5));
    ptr = allocator.Reallocate(ptr, 200, 48);
    EXPECT_TRUE(IsAligned(ptr, 48));
    EXPECT_TRUE(HasPattern(ptr, 200, 5));
    EXPECT_TRUE(allocator.CheckIntegrity());

    // A resize the system cannot serve leaves the old block as it was.
    heap.FailAll(true);
    EXPECT_EQ(allocator.Reallocate(ptr, 2 * 1024 * 1024, 16), nullptr);
    heap.FailAll(false);
    EXPECT_TRUE(HasPattern(ptr, 200, 5));
    EXPECT_EQ(allocator.Reallocate(ptr, 0, 16), nullptr);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetPoolCount(), 0);
}

TEST_F(DynamicHeapAllocatorTest, ForeignPointersAreDeclined)
{
    int local = 0;
    void* own = allocator.Allocate(64, 16);
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_FALSE(allocator.TryDeallocate(&local));
    EXPECT_TRUE(allocator.TryDeallocate(own));
    EXPECT_TRUE(allocator.TryDeallocate(nullptr));
}
