#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"

namespace
{
struct LinkedRecord
{
    uint32_t count;
    OffsetPtr<float> values;
};
} // namespace

TEST(OffsetPtr, NullIsZeroAndTargetsSurviveCopies)
{
    LinkedRecord record{};
    EXPECT_TRUE(record.values.IsNull());
    EXPECT_EQ(record.values.Get(), nullptr);

    float values[3] = {1.0f, 2.0f, 3.0f};
    record.count = 3;
    record.values = values;
    EXPECT_EQ(record.values.Get(), values);
    EXPECT_EQ(record.values[2], 3.0f);

    // A copied record still points at the same values; its stored distance differs.
    LinkedRecord copy = record;
    EXPECT_EQ(copy.values.Get(), values);
    EXPECT_NE(copy.values.GetOffset(), record.values.GetOffset());

    record.values = nullptr;
    EXPECT_EQ(record.values.GetOffset(), 0);
}

TEST(OffsetPtr, ABlockMovedAsBytesKeepsItsInnerLinks)
{
    // A record followed by its own values, copied as raw bytes: the link follows the block.
    struct Block
    {
        LinkedRecord record;
        float values[2];
    };
    Block source{};
    source.values[0] = 5.0f;
    source.values[1] = 6.0f;
    source.record.count = 2;
    source.record.values = source.values;
    Block moved;
    std::memcpy(static_cast<void*>(&moved), &source, sizeof(Block));
    EXPECT_EQ(moved.record.values.Get(), moved.values);
    EXPECT_EQ(moved.record.values[1], 6.0f);
}

TEST(PravikAllocator, ServesTheLabelAndTheThreadTemporaryForm)
{
    for (MemoryLabel label : {kMemAnimation, kMemTempAlloc})
    {
        pravik::memory::PravikAllocator allocator(label);
        float4* vectors = allocator.AllocateArray<float4>(5, 16);
        ASSERT_NE(vectors, nullptr);
        EXPECT_TRUE(IsAligned(vectors, 16));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(vectors[i].w, 0.0f);
        EXPECT_EQ(allocator.AllocateArray<float>(0), nullptr);
        allocator.Deallocate(vectors);
        allocator.Deallocate(nullptr);
    }
    EXPECT_EQ(pravik::memory::MakeTempAllocator().GetLabel(), kMemTempAlloc);
}
