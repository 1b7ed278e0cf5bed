// The controller state blob: its layout rules, identical bytes for identical memories, reading in
// place after a copy, one block to free, and damaged blobs refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Evaluation/ControllerStateBlob.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/GraphicsDevice/BlobWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
size_t BlobAlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

size_t BlobOffsetOf(const void* blob, const void* part)
{
    return size_t(static_cast<const uint8_t*>(part) - static_cast<const uint8_t*>(blob));
}

// Two machines with two and one motion sets, two layers, parameters of three bools (an odd
// count), an int, two floats, a position, a quaternion and a scale; then some state changed.
ControllerConstant* BlobController(pravik::memory::Allocator& arena)
{
    ControllerDesc desc;
    desc.layers = {LayerDesc{0, 0, 1.0f}, LayerDesc{0, 1, 0.5f}, LayerDesc{1, 0, 0.25f}};
    MachineDesc first, second;
    StateDesc state;
    state.id = 5;
    first.states = {state, state};
    first.motionSets = 2;
    second.states = {state};
    desc.machines = {first, second};
    desc.parameters = {{1, kBoolType},     {2, kTriggerType},    {3, kBoolType},
                       {4, kInt32Type},    {5, kFloatType},      {6, kFloatType},
                       {7, kPositionType}, {8, kQuaternionType}, {9, kScaleType}};
    return BuildController(desc, arena);
}

struct BlobMemory
{
    pravik::memory::ChainedAllocator arena;
    CountingAllocator allocator;
    ControllerConstant* constant = BlobController(arena);
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);

    BlobMemory()
    {
        StateMachineMemory& first = *memory->m_StateMachineMemory[0];
        first.m_CurrentStateIndex = 1;
        first.m_InTransition = true;
        first.m_TransitionTime = 0.375f;
        first.m_MotionSetAutoWeightArray[1] = 0.5f;
        ValueArray& values = *memory->m_Values;
        values.m_BoolValues[2] = true;
        values.m_IntValues[0] = -7;
        values.m_FloatValues[1] = 2.5f;
        values.m_QuaternionValues[0] = {0.0f, 1.0f, 0.0f, 0.0f};
        memory->m_FirstEval = 1;
    }
    ~BlobMemory() { DestroyControllerMemory(memory, allocator); }
};

std::vector<uint8_t> WriteBlob(const ControllerMemory& memory)
{
    BlobWriter writer(0, kControllerStateBlobPlatform, false);
    EXPECT_TRUE(WriteControllerStateBlob(memory, writer));
    return std::vector<uint8_t>(writer.GetBuffer().begin(), writer.GetBuffer().end());
}

void ExpectSameState(const ControllerMemory& read, const ControllerMemory& memory)
{
    ASSERT_EQ(read.m_StateMachineCount, memory.m_StateMachineCount);
    for (uint32_t u = 0; u < memory.m_StateMachineCount; ++u)
    {
        const StateMachineMemory& a = *read.m_StateMachineMemory[u];
        const StateMachineMemory& b = *memory.m_StateMachineMemory[u];
        EXPECT_EQ(a.m_CurrentStateIndex, b.m_CurrentStateIndex);
        EXPECT_EQ(a.m_TransitionIndex, b.m_TransitionIndex);
        EXPECT_EQ(a.m_InTransition, b.m_InTransition);
        EXPECT_EQ(a.m_TransitionTime, b.m_TransitionTime);
        ASSERT_EQ(a.m_MotionSetCount, b.m_MotionSetCount);
        for (uint32_t k = 0; k < a.m_MotionSetCount; ++k)
            EXPECT_EQ(a.m_MotionSetAutoWeightArray[k], b.m_MotionSetAutoWeightArray[k]);
    }
    ASSERT_EQ(read.m_LayerCount, memory.m_LayerCount);
    for (uint32_t l = 0; l < memory.m_LayerCount; ++l)
        EXPECT_EQ(read.m_LayerWeights[l], memory.m_LayerWeights[l]);
    const ValueArray& a = *read.m_Values;
    const ValueArray& b = *memory.m_Values;
    ASSERT_EQ(a.m_BoolCount, b.m_BoolCount);
    EXPECT_EQ(std::memcmp(a.m_BoolValues.Get(), b.m_BoolValues.Get(), a.m_BoolCount), 0);
    EXPECT_EQ(a.m_IntValues[0], b.m_IntValues[0]);
    EXPECT_EQ(a.m_FloatValues[1], b.m_FloatValues[1]);
    EXPECT_EQ(a.m_QuaternionValues[0].y, b.m_QuaternionValues[0].y);
    EXPECT_EQ(a.m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(read.m_FirstEval, memory.m_FirstEval);
}
} // namespace

TEST(ControllerStateBlob, SizeWalksGiveTheRecordsInMemorySizes)
{
    const ControllerMemory memory{};
    const StateMachineMemory machine{};
    const ValueArray values{};
    EXPECT_EQ(SizeControllerMemoryBlob(memory), sizeof(ControllerMemory));
    EXPECT_EQ(SizeStateMachineMemoryBlob(machine), sizeof(StateMachineMemory));
    EXPECT_EQ(SizeValueArrayBlob(values), sizeof(ValueArray));
}

TEST(ControllerStateBlob, AMemoryWithoutMachinesOrLayersHoldsTheRootAndItsValues)
{
    pravik::memory::ChainedAllocator arena;
    ControllerDesc desc;
    desc.parameters = {{1, kFloatType}, {2, kFloatType}};
    const ControllerConstant* constant = BuildController(desc, arena);
    CountingAllocator allocator;
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    memory->m_Values->m_FloatValues[1] = 4.0f;
    std::vector<uint8_t> bytes = WriteBlob(*memory);
    const size_t values = BlobAlignUp(sizeof(ControllerMemory), alignof(ValueArray));
    const size_t floats = values + sizeof(ValueArray);
    EXPECT_EQ(bytes.size(), floats + 2 * sizeof(float));
    ControllerMemory* read = ReadControllerStateBlob(bytes.data(), bytes.size());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(read->m_LayerWeights.IsNull());
    EXPECT_EQ(BlobOffsetOf(read, read->m_Values.Get()), values);
    EXPECT_EQ(BlobOffsetOf(read, read->m_Values->m_FloatValues.Get()), floats);
    EXPECT_EQ(read->m_Values->m_FloatValues[1], 4.0f);
    EXPECT_TRUE(read->m_Values->m_BoolValues.IsNull());
    DestroyControllerMemory(memory, allocator);
}

TEST(ControllerStateBlob, TheSameMemoryWrittenTwiceGivesTheSameBytes)
{
    BlobMemory source;
    EXPECT_EQ(WriteBlob(*source.memory), WriteBlob(*source.memory));
}

TEST(ControllerStateBlob, ACopyAtAnotherAlignedAddressReadsBackTheSameState)
{
    BlobMemory source;
    const std::vector<uint8_t> bytes = WriteBlob(*source.memory);
    for (const size_t shift : {0u, 16u, 48u})
    {
        SCOPED_TRACE(shift);
        std::vector<uint8_t> storage(bytes.size() + 64);
        uint8_t* base =
            reinterpret_cast<uint8_t*>(BlobAlignUp(reinterpret_cast<uintptr_t>(storage.data()), 16)) + shift;
        std::memcpy(base, bytes.data(), bytes.size());
        const ControllerMemory* read = ReadControllerStateBlob(base, bytes.size());
        ASSERT_NE(read, nullptr);
        ExpectSameState(*read, *source.memory);
    }
}

TEST(ControllerStateBlob, VectorArraysStartOnSixteenBytesAfterAnOddBoolArrayAndEveryPartFollowsInOrder)
{
    BlobMemory source;
    std::vector<uint8_t> bytes = WriteBlob(*source.memory);
    const ControllerMemory* read = ReadControllerStateBlob(bytes.data(), bytes.size());
    ASSERT_NE(read, nullptr);
    const ValueArray& values = *read->m_Values;
    ASSERT_EQ(values.m_BoolCount, 3u);
    const size_t bools = BlobOffsetOf(read, values.m_BoolValues.Get());
    EXPECT_EQ(bools, BlobOffsetOf(read, read->m_Values.Get()) + sizeof(ValueArray));
    const size_t ints = BlobOffsetOf(read, values.m_IntValues.Get());
    EXPECT_EQ(ints, BlobAlignUp(bools + 3, 4));
    const size_t positions = BlobOffsetOf(read, values.m_PositionValues.Get());
    EXPECT_EQ(positions, BlobAlignUp(BlobOffsetOf(read, values.m_FloatValues.Get()) + 2 * sizeof(float), 16));
    EXPECT_EQ(BlobOffsetOf(read, values.m_QuaternionValues.Get()), positions + 16);
    EXPECT_EQ(BlobOffsetOf(read, values.m_ScaleValues.Get()), positions + 32);
    EXPECT_EQ(bytes.size(), positions + 48);

    // Depth first in field order: the machine list, each machine and its weights, the layer
    // weights, the values.
    const size_t list = BlobAlignUp(sizeof(ControllerMemory), alignof(OffsetPtr<StateMachineMemory>));
    EXPECT_EQ(BlobOffsetOf(read, read->m_StateMachineMemory.Get()), list);
    const size_t first =
        BlobAlignUp(list + 2 * sizeof(OffsetPtr<StateMachineMemory>), alignof(StateMachineMemory));
    EXPECT_EQ(BlobOffsetOf(read, read->m_StateMachineMemory[0].Get()), first);
    const size_t weights = first + sizeof(StateMachineMemory);
    EXPECT_EQ(BlobOffsetOf(read, read->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray.Get()), weights);
    const size_t second = BlobAlignUp(weights + 2 * sizeof(float), alignof(StateMachineMemory));
    EXPECT_EQ(BlobOffsetOf(read, read->m_StateMachineMemory[1].Get()), second);
    const size_t layers = second + sizeof(StateMachineMemory) + sizeof(float);
    EXPECT_EQ(BlobOffsetOf(read, read->m_LayerWeights.Get()), layers);
    EXPECT_EQ(BlobOffsetOf(read, read->m_Values.Get()),
              BlobAlignUp(layers + 3 * sizeof(float), alignof(ValueArray)));
}

TEST(ControllerStateBlob, ABlobBackedMemoryIsOneBlock)
{
    BlobMemory source;
    CountingAllocator allocator;
    size_t size = 0;
    ControllerMemory* blob = CreateControllerStateBlob(*source.memory, allocator, size);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(allocator.LiveBlocks(), 1u);
    EXPECT_EQ(allocator.AlignmentOf(blob), 16u);
    EXPECT_EQ(size, WriteBlob(*source.memory).size());
    ExpectSameState(*blob, *source.memory);
    allocator.Deallocate(blob);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(ControllerStateBlob, AWriterOfOtherOffsetsIsRefused)
{
    BlobMemory source;
    serialize_test::LogCapture log;
    BlobWriter narrow(0, 9, false);
    EXPECT_FALSE(WriteControllerStateBlob(*source.memory, narrow));
    BlobWriter swapped(kBlobWriterSwapBytes, kControllerStateBlobPlatform, false);
    EXPECT_FALSE(WriteControllerStateBlob(*source.memory, swapped));
    EXPECT_EQ(log.Count("Controller state blob"), 2);
}

TEST(ControllerStateBlob, DamagedBlobsAreRefusedWithAnError)
{
    BlobMemory source;
    const std::vector<uint8_t> bytes = WriteBlob(*source.memory);
    const ControllerMemory* layout =
        ReadControllerStateBlob(const_cast<uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(layout, nullptr);
    const size_t boolsAt = BlobOffsetOf(layout, layout->m_Values->m_BoolValues.Get());
    struct Case
    {
        const char* what;
        size_t at;
        int64_t value; // written as 8 bytes, or 1 byte for a bool
        bool byte;
    };
    const Case cases[] = {
        {"machine list far away", offsetof(ControllerMemory, m_StateMachineMemory), 1 << 30, false},
        {"machine list before the blob", offsetof(ControllerMemory, m_StateMachineMemory), -64, false},
        {"too many layers", offsetof(ControllerMemory, m_LayerCount), 0x7FFFFFFF, false},
        {"misaligned values", offsetof(ControllerMemory, m_Values),
         int64_t(BlobOffsetOf(layout, layout->m_Values.Get())) -
             int64_t(offsetof(ControllerMemory, m_Values)) + 2,
         false},
        {"a bool of 2", boolsAt, 2, true},
        {"playback flag of 7", offsetof(ControllerMemory, m_InPlayback), 7, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged(bytes);
        if (c.byte)
            damaged[c.at] = uint8_t(c.value);
        else if (c.at == offsetof(ControllerMemory, m_LayerCount))
            std::memcpy(&damaged[c.at], &c.value, 4);
        else
            std::memcpy(&damaged[c.at], &c.value, 8);
        serialize_test::LogCapture log;
        EXPECT_EQ(ReadControllerStateBlob(damaged.data(), damaged.size()), nullptr);
        EXPECT_EQ(log.Count("Controller state blob is damaged"), 1);
    }
    serialize_test::LogCapture log;
    std::vector<uint8_t> copy(bytes);
    EXPECT_EQ(ReadControllerStateBlob(copy.data(), sizeof(ControllerMemory) - 1), nullptr);
    EXPECT_EQ(ReadControllerStateBlob(copy.data(), bytes.size() - 1), nullptr);
}
