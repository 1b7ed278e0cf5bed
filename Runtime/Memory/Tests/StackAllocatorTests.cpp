#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
const size_t kStackBlock = 64 * 1024;

// A private stack over the fallback label 3, as a thread other than the main one gets.
class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocator stack{kStackBlock, kMemTempOverflow, "ALLOC_TEMP_TEST"};
    BaseAllocator* overflow = GetAllocatorRegistry().GetAllocator(kMemTempOverflow);
};
}

TEST_F(StackAllocatorTest, OutOfOrderFreesEmptyTheStack)
{
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetBookkeepingMemorySize(), 3 * StackAllocator::kHeaderSize);

    stack.Deallocate(b);
    EXPECT_FALSE(stack.IsEmpty());
    stack.Deallocate(c);
    EXPECT_FALSE(stack.IsEmpty());
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(stack.Allocate(10, 16), a);
}

TEST_F(StackAllocatorTest, FreedLowerBlockSpaceReturnsOnlyWithTheBlocksAboveIt)
{
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(100, 16);
    stack.Deallocate(a);
    void* c = stack.Allocate(50, 16);
    EXPECT_GT(c, b);
    stack.Deallocate(c);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, AlignmentsIncludingNonPowersOfTwo)
{
    for (size_t alignment : {16, 32, 48, 64, 80, 256, 4096})
    {
        void* ptr = stack.Allocate(24, alignment);
        EXPECT_TRUE(IsAligned(ptr, alignment)) << alignment;
        EXPECT_TRUE(stack.IsInBlock(ptr));
        EXPECT_EQ(stack.GetPtrSize(ptr), 24u);
        stack.Deallocate(ptr);
    }
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, OverflowGoesToTheFallbackLabelAndGrowsTheBlockWhenQuiet)
{
    void* small = stack.Allocate(1000, 16);
    void* big = stack.Allocate(100 * 1024, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.IsInBlock(big));
    EXPECT_TRUE(overflow->Contains(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(stack.GetOverflowBytes(), overflow->GetPtrSize(big));
    const size_t peak = stack.GetPeakOverflowBytes();
    EXPECT_GE(peak, 100u * 1024);

    // Not quiet yet: blocks are live.
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), kStackBlock);
    stack.Deallocate(big);
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), kStackBlock);
    stack.Deallocate(small);

    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 256u * 1024);
    EXPECT_EQ(stack.GetTotalUsedSize(), 256u * 1024);
    EXPECT_EQ(stack.GetPeakOverflowBytes(), 0u);
    void* fits = stack.Allocate(100 * 1024, 16);
    EXPECT_TRUE(stack.IsInBlock(fits));
    stack.Deallocate(fits);
}

TEST(StackAllocatorGrowth, BlockSizesArePowersOfTwoThenWholeMegabytes)
{
    const size_t MB = 1024 * 1024;
    EXPECT_EQ(StackAllocator::GetGrownBlockSize(164 * 1024), 256u * 1024);
    EXPECT_EQ(StackAllocator::GetGrownBlockSize(MB + 1), 2 * MB);
    EXPECT_EQ(StackAllocator::GetGrownBlockSize(2 * MB), 2 * MB);
    EXPECT_EQ(StackAllocator::GetGrownBlockSize(2 * MB + 1), 3 * MB);
    EXPECT_EQ(StackAllocator::GetGrownBlockSize(5 * MB - 10), 5 * MB);
}

TEST_F(StackAllocatorTest, TopBlockGrowsInPlaceLowerBlocksMove)
{
    void* lower = stack.Allocate(100, 16);
    FillPattern(lower, 100, 1);
    void* top = stack.Allocate(100, 16);
    FillPattern(top, 100, 2);

    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 1000u);
    EXPECT_EQ(stack.Reallocate(lower, 50, 16), lower);

    void* moved = stack.Reallocate(lower, 500, 16);
    EXPECT_NE(moved, lower);
    EXPECT_TRUE(HasPattern(moved, 50, 1));
    EXPECT_TRUE(HasPattern(top, 100, 2));
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 1500u);

    // Growing past the block moves the top block into the overflow.
    void* grown = stack.Reallocate(moved, 200 * 1024, 16);
    EXPECT_FALSE(stack.IsInBlock(grown));
    EXPECT_TRUE(HasPattern(grown, 50, 1));
    grown = stack.Reallocate(grown, 300 * 1024, 16);
    EXPECT_TRUE(HasPattern(grown, 50, 1));
    EXPECT_EQ(stack.GetOverflowBytes(), overflow->GetPtrSize(grown));
    stack.Deallocate(grown);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
}

TEST_F(StackAllocatorTest, ForeignBlocksAreDeclined)
{
    StackAllocator other(kStackBlock, kMemTempOverflow, "ALLOC_TEMP_OTHER");
    void* foreign = other.Allocate(64, 16);
    EXPECT_FALSE(stack.TryDeallocate(foreign));
    EXPECT_FALSE(stack.Contains(foreign));
    EXPECT_TRUE(other.TryDeallocate(foreign));
    EXPECT_TRUE(other.IsEmpty());
}

TEST_F(StackAllocatorTest, OnlyAnIdleBlockIsResized)
{
    void* live = stack.Allocate(10, 16);
    EXPECT_FALSE(stack.ResizeBlock(256 * 1024));
    stack.Deallocate(live);
    EXPECT_TRUE(stack.ResizeBlock(256 * 1024));
    EXPECT_EQ(stack.GetBlockSize(), 256u * 1024);
    EXPECT_EQ(stack.GetTotalUsedSize(), 256u * 1024);
}
