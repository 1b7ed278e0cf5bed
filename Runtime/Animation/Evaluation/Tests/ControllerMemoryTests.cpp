// Controller records: what a constant's memory, workspace and evaluation input start as, what an
// empty controller leaves null, and that everything comes back.
#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"

namespace
{
enum : uint32_t
{
    kSpeed = 11,
    kCount = 12,
    kGrounded = 13,
    kJump = 14,
};

// Two machines (the second shared by a synchronized layer with two motion sets), parameters of
// every kind a controller uses and defaults that differ from a new value array's.
ControllerDesc TwoMachines()
{
    ControllerDesc desc;
    desc.layers = {LayerDesc{0, 0, 1.0f}, LayerDesc{1, 0, 0.25f}, LayerDesc{1, 1, 0.75f, true}};
    MachineDesc first;
    StateDesc idle;
    idle.id = 1;
    idle.trees = {{BlendLeaf(0)}};
    StateDesc move;
    move.id = 2;
    move.trees = {{Blend1d(kSpeed, {0.0f, 1.0f}, {1, 2}), BlendLeaf(0), BlendLeaf(1)}};
    first.states = {idle, move};
    first.defaultState = 1;
    MachineDesc second;
    StateDesc shared;
    shared.id = 3;
    shared.trees = {{}, {BlendLeaf(2)}};
    second.states = {shared};
    second.motionSets = 2;
    desc.machines = {first, second};
    desc.parameters = {
        {kSpeed, kFloatType}, {kCount, kInt32Type}, {kGrounded, kBoolType}, {kJump, kTriggerType}};
    return desc;
}
} // namespace

TEST(ControllerMemory, AnEmptyControllerGivesNullArrays)
{
    // Not even a parameter constant.
    const ControllerConstant empty{};
    const ControllerConstant* constant = &empty;
    CountingAllocator allocator;
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    ControllerEvaluationInput* input = CreateControllerEvaluationInput(*constant, allocator);
    EXPECT_EQ(memory->m_LayerCount, 0u);
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    EXPECT_EQ(memory->m_StateMachineCount, 0u);
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    ASSERT_FALSE(memory->m_Values.IsNull());
    EXPECT_EQ(memory->m_Values->m_BoolCount + memory->m_Values->m_FloatCount, 0u);
    EXPECT_EQ(memory->m_FirstEval, 0u);
    EXPECT_FALSE(memory->m_InPlayback);
    EXPECT_EQ(workspace->m_StateMachineWorkspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineOutput, nullptr);
    EXPECT_EQ(workspace->m_MotionSetWeights, nullptr);
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);
    EXPECT_EQ(input->m_Value, 1.0f);
    EXPECT_EQ(input->m_GotoStateRequests, nullptr);
    DestroyControllerEvaluationInput(input, allocator);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    DestroyControllerMemory(nullptr, allocator);
    DestroyControllerWorkspace(nullptr, allocator);
    DestroyControllerEvaluationInput(nullptr, allocator);
}

TEST(ControllerMemory, DefaultsEqualTheConstants)
{
    pravik::memory::ChainedAllocator arena;
    ControllerConstant* constant = BuildController(TwoMachines(), arena);
    ValueArray& defaults = *constant->m_DefaultValues;
    defaults.m_FloatValues[0] = 0.5f;
    defaults.m_IntValues[0] = -3;
    defaults.m_BoolValues[0] = true;
    CountingAllocator allocator;
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);

    ASSERT_EQ(memory->m_LayerCount, 3u);
    for (uint32_t l = 0; l < 3; ++l)
        EXPECT_EQ(memory->m_LayerWeights[l], constant->m_LayerArray[l]->m_DefaultWeight);
    const ValueArray& values = *memory->m_Values;
    ASSERT_EQ(values.m_FloatCount, 1u);
    ASSERT_EQ(values.m_IntCount, 1u);
    ASSERT_EQ(values.m_BoolCount, 2u);
    EXPECT_EQ(values.m_FloatValues[0], 0.5f);
    EXPECT_EQ(values.m_IntValues[0], -3);
    EXPECT_TRUE(values.m_BoolValues[0]);
    EXPECT_FALSE(values.m_BoolValues[1]);
    EXPECT_NE(values.m_FloatValues.Get(), defaults.m_FloatValues.Get());

    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    const uint32_t defaultStates[] = {1, 0}, motionSets[] = {1, 2};
    for (uint32_t u = 0; u < 2; ++u)
    {
        SCOPED_TRACE(u);
        const StateMachineMemory& m = *memory->m_StateMachineMemory[u];
        EXPECT_EQ(m.m_CurrentStateIndex, defaultStates[u]);
        EXPECT_EQ(m.m_NextStateIndex, 0u);
        EXPECT_EQ(m.m_TransitionIndex, -1);
        EXPECT_EQ(m.m_TransitionSourceStateIndex, -1);
        EXPECT_EQ(m.m_TransitionType, uint32_t(kTransitionTypeNormal));
        EXPECT_EQ(m.m_CurrentStateDuration, 0.0f);
        EXPECT_FALSE(m.m_InTransition || m.m_ActiveGotoState || m.m_SwapPending);
        ASSERT_EQ(m.m_MotionSetCount, motionSets[u]);
        for (uint32_t k = 0; k < m.m_MotionSetCount; ++k)
            EXPECT_EQ(m.m_MotionSetAutoWeightArray[k], 0.0f);
    }

    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    ASSERT_NE(workspace->m_TriggerResetFlags, nullptr);
    EXPECT_FALSE(workspace->m_TriggerResetFlags[0] || workspace->m_TriggerResetFlags[1]);
    ASSERT_NE(workspace->m_MotionSetWeights, nullptr);
    EXPECT_EQ(allocator.AlignmentOf(workspace->m_TriggerResetFlags), 1u);
    // The first machine's largest tree has three nodes; the second's one.
    const uint32_t nodes[] = {3, 1};
    for (uint32_t u = 0; u < 2; ++u)
    {
        SCOPED_TRACE(u);
        const StateMachineWorkspace& machine = *workspace->m_StateMachineWorkspace[u];
        ASSERT_EQ(machine.m_MotionSetCount, motionSets[u]);
        for (uint32_t k = 0; k < machine.m_MotionSetCount; ++k)
            EXPECT_EQ(machine.m_BlendTreeOutputs[k]->m_LeafCapacity, nodes[u]);
        EXPECT_EQ(machine.m_Values, constant->m_Values.Get());
        EXPECT_EQ(machine.m_TriggerResetFlags, workspace->m_TriggerResetFlags);
        const StateMachineOutput& output = *workspace->m_StateMachineOutput[u];
        EXPECT_EQ(output.m_CurrentEventCode, uint32_t(kStateEventNone));
        EXPECT_EQ(output.m_NextEventCode, uint32_t(kStateEventNone));
        EXPECT_FALSE(output.m_Flags || output.m_Interrupted);
    }
    ControllerEvaluationInput* input = CreateControllerEvaluationInput(*constant, allocator);
    ASSERT_NE(input->m_GotoStateRequests, nullptr);
    for (uint32_t l = 0; l < 3; ++l)
        EXPECT_EQ(input->m_GotoStateRequests[l].m_StateID, 0u);

    DestroyControllerEvaluationInput(input, allocator);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(ControllerMemory, NoBoolParameterMeansNoTriggerFlagsAndNoTreesMeansEmptyScratch)
{
    pravik::memory::ChainedAllocator arena;
    ControllerDesc desc;
    desc.layers = {LayerDesc{0}};
    MachineDesc machine;
    StateDesc state;
    state.id = 1;
    machine.states = {state};
    desc.machines = {machine};
    desc.parameters = {{kSpeed, kFloatType}};
    const ControllerConstant* constant = BuildController(desc, arena);
    CountingAllocator allocator;
    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);
    const StateMachineWorkspace& scratch = *workspace->m_StateMachineWorkspace[0];
    ASSERT_EQ(scratch.m_MotionSetCount, 1u);
    EXPECT_EQ(scratch.m_BlendTreeOutputs[0]->m_LeafCapacity, 0u);
    EXPECT_EQ(scratch.m_BlendTreeWorkspaces[0]->m_NodeWeights, nullptr);
    DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(ControllerMemory, AConstantBuiltAtRunTimeFreesItsArraysLast)
{
    CountingAllocator allocator;
    ControllerConstant* constant = allocator.AllocateRecord<ControllerConstant>();
    constant->m_LayerCount = 1;
    constant->m_LayerArray = allocator.AllocateArray<OffsetPtr<LayerConstant>>(1);
    constant->m_StateMachineCount = 1;
    constant->m_StateMachineArray = allocator.AllocateArray<OffsetPtr<StateMachineConstant>>(1);
    EXPECT_EQ(allocator.LiveBlocks(), 3u);
    DestroyControllerConstantArrays(constant, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    FreeConstantPart(nullptr, allocator);
    DestroyControllerConstantArrays(nullptr, allocator);
}
