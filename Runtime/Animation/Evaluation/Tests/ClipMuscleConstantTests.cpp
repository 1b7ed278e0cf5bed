#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"

using pravik::memory::ChainedAllocator;

namespace
{
size_t BlockCount(const ChainedAllocator& arena)
{
    size_t count = 0;
    for (const ChainedAllocator::Block* block = arena.GetFirstBlock(); block != nullptr; block = block->next)
        ++count;
    return count;
}

bool Inside(const ChainedAllocator::Block& block, const void* at, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    return p >= block.data && p + size <= block.data + block.capacity;
}
} // namespace

TEST(ChainedAllocator, AReservedFirstBlockHoldsExactlyItsSize)
{
    ChainedAllocator arena;
    ASSERT_TRUE(arena.Reserve(2000));
    const ChainedAllocator::Block& first = *arena.GetFirstBlock();
    EXPECT_EQ(first.capacity, 2000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first.data) % 16, 0u);

    ClipMuscleConstant* constant = CreateClipMuscleConstant(arena);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(constant) % 16, 0u);
    EXPECT_TRUE(Inside(first, constant, sizeof(ClipMuscleConstant)));
    void* rest = arena.Allocate(2000 - sizeof(ClipMuscleConstant), 1);
    EXPECT_TRUE(Inside(first, rest, 2000 - sizeof(ClipMuscleConstant)));
    EXPECT_EQ(BlockCount(arena), 1u);

    // What no longer fits goes to a block of the default size, or of its own size when larger.
    void* more = arena.Allocate(4, 4);
    ASSERT_EQ(BlockCount(arena), 2u);
    EXPECT_EQ(first.next->capacity, 4096u);
    EXPECT_TRUE(Inside(*first.next, more, 4));
    void* large = arena.Allocate(10000, 16);
    ASSERT_EQ(BlockCount(arena), 3u);
    EXPECT_EQ(first.next->next->capacity, 10000u + 15u);
    EXPECT_TRUE(Inside(*first.next->next, large, 10000));

    arena.ReleaseAll();
    EXPECT_EQ(arena.GetFirstBlock(), nullptr);
}

TEST(ChainedAllocator, WithoutAReservationTheFirstBlockHasTheBlockSize)
{
    ChainedAllocator arena;
    ASSERT_TRUE(arena.Reserve(0));
    EXPECT_EQ(arena.GetFirstBlock(), nullptr);
    ClipMuscleConstant* constant = CreateClipMuscleConstant(arena);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(arena.GetFirstBlock()->capacity, 4096u);
    // A reservation after other blocks is at least a whole block.
    ASSERT_TRUE(arena.Reserve(100));
    EXPECT_EQ(arena.GetFirstBlock()->next->capacity, 4096u);
}

TEST(ClipMuscleConstant, DefaultsDescribeAOneSecondClipWithoutCurves)
{
    ChainedAllocator arena;
    const ClipMuscleConstant& constant = *CreateClipMuscleConstant(arena);
    EXPECT_EQ(constant.m_StartTime, 0.0f);
    EXPECT_EQ(constant.m_StopTime, 1.0f);
    EXPECT_FALSE(constant.m_LoopTime);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    EXPECT_EQ(constant.m_StartX.q.w, 1.0f);
    EXPECT_EQ(constant.m_RightFootStartX.s.x, 1.0f);
    EXPECT_TRUE(constant.m_Clip.IsNull());
    for (int32_t index : constant.m_IndexArray)
        ASSERT_EQ(index, -1);
    EXPECT_EQ(FindClipMuscleConstantError(constant), nullptr);
}

TEST(ClipMuscleConstant, IndicesMustNameCurvesOfTheClip)
{
    ChainedAllocator arena;
    ClipMuscleConstant& constant = *CreateClipMuscleConstant(arena);
    Clip* clip = arena.AllocateRecord<Clip>();
    float constants[3] = {};
    clip->m_ConstantClip.m_DataSize = 3;
    clip->m_ConstantClip.m_Data = constants;
    constant.m_Clip = clip;
    constant.m_IndexArray[7] = 2;
    EXPECT_EQ(FindClipMuscleConstantError(constant), nullptr);
    constant.m_IndexArray[7] = 3;
    EXPECT_NE(FindClipMuscleConstantError(constant), nullptr);
    constant.m_IndexArray[7] = -2;
    EXPECT_NE(FindClipMuscleConstantError(constant), nullptr);
    constant.m_IndexArray[7] = -1;
    constant.m_ValueArrayDeltaCount = 3;
    EXPECT_NE(FindClipMuscleConstantError(constant), nullptr);
}
