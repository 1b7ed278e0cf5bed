// The stored controller records (the serialized-file writer's sample): a written constant reads
// back whole into one arena and plays the same; damaged records (counts past the data, indices
// outside their lists) are refused with a logged error and leave no constant.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "Runtime/Animation/Evaluation/ControllerConstantTransfer.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "tools/serialized_file_writer/SampleController.h"

namespace
{
using sample_controller::kJumpParameter;
using sample_controller::kSpeedParameter;
using sample_controller::SampleControllerDesc;
using sample_controller::WriteControllerRecords;

const char* ReadConstant(const dynamic_array<UInt8>& bytes, pravik::memory::ChainedAllocator& arena,
                         ControllerConstant*& constant)
{
    constant = nullptr;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    return TransferControllerConstant(transfer, arena, constant);
}

void PutStoredWord(dynamic_array<UInt8>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}
} // namespace

TEST(ControllerConstantTransfer, AWrittenConstantReadsBackAndPlaysTheSame)
{
    ControllerHarness original(SampleControllerDesc(), sample_controller::kClipLengths);
    original.constant->m_DefaultValues->m_FloatValues[0] = 0.7f;
    const dynamic_array<UInt8> bytes = WriteControllerRecords(original.constant);
    pravik::memory::ChainedAllocator arena;
    ControllerConstant* read = nullptr;
    ASSERT_EQ(ReadConstant(bytes, arena, read), nullptr);
    ASSERT_NE(read, nullptr);
    const dynamic_array<UInt8> again = WriteControllerRecords(read);
    EXPECT_TRUE(again.size() == bytes.size() && std::memcmp(again.data(), bytes.data(), bytes.size()) == 0);
    EXPECT_EQ(FindControllerConstantError(*read), nullptr);

    const StateMachineConstant& machine = *read->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 3u);
    const StateConstant& move = *machine.m_StateConstantArray[1];
    EXPECT_EQ(move.m_PathID, 3u);
    EXPECT_EQ(move.m_SpeedParamID, kSpeedParameter);
    ASSERT_NE(GetStateBlendTree(move, 1), nullptr);
    EXPECT_EQ(GetStateBlendTree(move, 1)->m_NodeCount, 4u);
    EXPECT_EQ(GetStateBlendTree(*machine.m_StateConstantArray[2], 1), nullptr);
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray[0]->m_InterruptionSource,
              uint32_t(kInterruptionSourceThenDestination));
    EXPECT_EQ(machine.m_SelectorStateConstantArray[0]->m_TransitionConstantCount, 2u);
    EXPECT_EQ(read->m_LayerArray[1]->m_DefaultWeight, 0.5f);
    EXPECT_TRUE(read->m_LayerArray[1]->m_SyncedLayerAffectsTiming);
    EXPECT_EQ(read->m_DefaultValues->m_FloatValues[0], 0.7f);
    EXPECT_EQ(read->m_DefaultValues->m_QuaternionCount, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read->m_DefaultValues->m_PositionValues.Get()) % 16, 0u);

    // The read constant drives a machine exactly as the one it was written from.
    original.SetFloat(kSpeedParameter, 0.7f);
    ControllerHarness replay(read, sample_controller::kClipLengths);
    ControllerHarness& reference = original;
    std::set<uint32_t> visited;
    for (int step = 0; step < 90; ++step)
    {
        if (step == 40)
        {
            reference.SetBool(kJumpParameter, true);
            replay.SetBool(kJumpParameter, true);
        }
        ASSERT_TRUE(reference.Step(1.0f / 30.0f));
        ASSERT_TRUE(replay.Step(1.0f / 30.0f));
        const StateMachineMemory& a = reference.Machine(0);
        const StateMachineMemory& b = replay.Machine(0);
        ASSERT_EQ(a.m_CurrentStateIndex, b.m_CurrentStateIndex) << step;
        ASSERT_EQ(a.m_InTransition, b.m_InTransition) << step;
        ASSERT_EQ(a.m_NextStateIndex, b.m_NextStateIndex) << step;
        ASSERT_EQ(a.m_TransitionTime, b.m_TransitionTime) << step;
        ASSERT_EQ(a.m_CurrentStatePreviousTime, b.m_CurrentStatePreviousTime) << step;
        visited.insert(a.m_CurrentStateIndex);
    }
    EXPECT_EQ(visited.size(), 3u);
}

TEST(ControllerConstantTransfer, DamagedRecordsAreRefusedWithAnError)
{
    struct Case
    {
        const char* what;
        std::function<void(ControllerConstant&)> damage;
    };
    const auto machine = [](ControllerConstant& c) -> StateMachineConstant&
    { return *c.m_StateMachineArray[0]; };
    const auto state = [machine](ControllerConstant& c, uint32_t i) -> StateConstant&
    { return *machine(c).m_StateConstantArray[i]; };
    const Case cases[] = {
        {"a transition leads to a state that does not exist", [state](ControllerConstant& c)
         { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 3; }},
        {"a transition leads to a state that does not exist", [machine](ControllerConstant& c)
         { machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 30001; }},
        {"a transition leads to a state that does not exist", [state](ControllerConstant& c)
         { state(c, 1).m_TransitionConstantArray[0]->m_DestinationState = -2; }},
        {"a selector transition leads to a state that does not exist", [machine](ControllerConstant& c)
         { machine(c).m_SelectorStateConstantArray[0]->m_TransitionConstantArray[1]->m_Destination = 7; }},
        {"the default state does not exist",
         [machine](ControllerConstant& c) { machine(c).m_DefaultState = 3; }},
        {"a state names a blend tree that does not exist",
         [state](ControllerConstant& c) { state(c, 2).m_BlendTreeConstantIndexArray[1] = 1; }},
        {"a layer names a state machine that does not exist",
         [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"a layer names a motion set its state machine does not have",
         [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; }},
        {"a state machine has more motion sets than the controller has layers",
         [machine](ControllerConstant& c) { machine(c).m_MotionSetCount = 3; }},
        {"a parameter's slot lies outside its values",
         [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 1; }},
        {"a blend tree child", [state](ControllerConstant& c)
         { GetStateBlendTree(state(c, 1), 0)->m_Nodes[0]->m_Children[1] = 9; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControllerHarness source(SampleControllerDesc(), {});
        c.damage(*source.constant);
        const dynamic_array<UInt8> bytes = WriteControllerRecords(source.constant);
        pravik::memory::ChainedAllocator arena;
        ControllerConstant* read = nullptr;
        serialize_test::LogCapture log;
        const char* error = ReadConstant(bytes, arena, read);
        ASSERT_NE(error, nullptr);
        if (std::strncmp(c.what, "a blend tree", 12) != 0)
        {
            EXPECT_STREQ(error, c.what);
        }
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(log.Count("The controller's constant could not be read"), 1);
    }
}

TEST(ControllerConstantTransfer, DataThatEndsEarlyOrCountsPastItsEndIsRefused)
{
    ControllerHarness source(SampleControllerDesc(), {});
    const dynamic_array<UInt8> bytes = WriteControllerRecords(source.constant);
    for (const size_t kept : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(kept);
        dynamic_array<UInt8> cut;
        cut.assign(bytes.begin(), bytes.begin() + kept);
        pravik::memory::ChainedAllocator arena;
        ControllerConstant* read = nullptr;
        serialize_test::LogCapture log;
        EXPECT_NE(ReadConstant(cut, arena, read), nullptr);
        EXPECT_EQ(read, nullptr);
    }
    dynamic_array<UInt8> vast(bytes);
    PutStoredWord(vast, 0, 0x7FFFFFFF);
    pravik::memory::ChainedAllocator arena;
    ControllerConstant* read = nullptr;
    serialize_test::LogCapture log;
    EXPECT_NE(ReadConstant(vast, arena, read), nullptr);
    EXPECT_EQ(read, nullptr);
}
