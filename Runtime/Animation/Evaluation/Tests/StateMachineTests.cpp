// State machine evaluation: exit-time windows, conditions, transition starts and their refusals,
// interruption rules, zero-length transitions and the playable swap, triggers consumed by several
// machines, script requests, selector states and a behaviour that stops the pass.
#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/StateMachineEvaluation.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
enum : uint32_t
{
    kGo = 101,
    kToC = 102,
    kToD = 103,
    kAnyC = 104,
    kBToD = 105,
    kTrigger = 106,
};

enum : uint32_t
{
    kA = 1000,
    kB = 2000,
    kC = 3000,
    kD = 4000,
};

ControllerDesc OneMachine(MachineDesc machine, std::vector<ParameterDesc> parameters = {})
{
    ControllerDesc desc;
    desc.layers = {LayerDesc{0}};
    desc.machines = {std::move(machine)};
    desc.parameters = std::move(parameters);
    return desc;
}

TransitionDesc Exit(float exitTime)
{
    TransitionDesc transition;
    transition.destination = 1;
    transition.exitTime = exitTime;
    transition.hasExitTime = true;
    return transition;
}
} // namespace

TEST(StateMachineTransitionTest, ExitTimesFireInTheWindowThatCrossesThemInAnyLoop)
{
    const ValueArray values{};
    struct Case
    {
        float exitTime, start, end;
        bool fires;
        float overshoot;
    };
    const Case cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f}, {0.75f, 1.7f, 1.8f, true, 0.05f}, {0.75f, 0.75f, 0.8f, false, 0},
        {0.75f, 0.7f, 0.75f, true, 0.0f}, {0.75f, 0.8f, 0.9f, false, 0},    {0.75f, 0.9f, 1.1f, false, 0},
        {0.95f, 0.9f, 1.1f, true, 0.15f}, {0.05f, 0.9f, 1.1f, true, 0.05f}, {0.0f, 0.9f, 1.1f, true, 0.1f},
        {0.75f, 0.6f, 1.9f, true, 0.15f}, {1.5f, 1.2f, 1.6f, true, 0.1f},   {1.5f, 0.2f, 0.6f, false, 0},
        {1.5f, 1.5f, 1.6f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exitTime << " in [" << c.start << ", " << c.end << "]");
        TransitionConstant transition{};
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        const TransitionTestResult result =
            EvaluateTransitionTest(transition, {c.start, c.end}, nullptr, values);
        EXPECT_EQ(result.m_Result, c.fires);
        if (c.fires)
        {
            EXPECT_NEAR(result.m_Overshoot, c.overshoot, 1e-5f);
        }
    }
    TransitionConstant never{};
    EXPECT_FALSE(EvaluateTransitionTest(never, {0.0f, 10.0f}, nullptr, values).m_Result);
}

TEST(StateMachineTransitionTest, ConditionsByModeAndParameterType)
{
    pravik::memory::ChainedAllocator arena;
    ValueArrayConstant* constant = MakeValueConstant(
        {{1, kFloatType}, {2, kInt32Type}, {3, kBoolType}, {4, kTriggerType}, {5, kPositionType}}, arena);
    ValueArray* values = CreateValueArray(*constant, arena);
    values->m_FloatValues[0] = 0.5f;
    values->m_IntValues[0] = 3;
    values->m_BoolValues[0] = true;
    values->m_BoolValues[1] = false;
    struct Case
    {
        uint32_t mode, parameter;
        float threshold;
        bool holds;
    };
    const Case cases[] = {
        {kConditionModeIf, 3, 0, true},           {kConditionModeIfNot, 3, 0, false},
        {kConditionModeIf, 4, 0, false},          {kConditionModeIfNot, 4, 0, true},
        {kConditionModeIf, 1, 0, false},          {kConditionModeGreater, 1, 0.4f, true},
        {kConditionModeGreater, 1, 0.5f, false},  {kConditionModeLess, 1, 0.6f, true},
        {kConditionModeGreater, 2, 2.5f, true},   {kConditionModeLess, 2, 3.0f, false},
        {kConditionModeEquals, 2, 3.0f, true},    {kConditionModeNotEqual, 2, 3.0f, false},
        {kConditionModeEquals, 1, 0.5f, false},   {kConditionModeGreater, 3, 0.0f, false},
        {kConditionModeGreater, 5, -1.0f, false}, {5, 1, 0.0f, false},
        {kConditionModeIf, 99, 0, false},         {kConditionModeIfNot, 99, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " parameter " << c.parameter);
        EXPECT_EQ(EvaluateCondition({c.mode, c.parameter, c.threshold}, constant, *values), c.holds);
    }
}

TEST(StateMachineEvaluation, AnExitTimeOnALoopingStateFiresInTheStepThatCrossesIt)
{
    MachineDesc machine;
    machine.states = {ClipState(kA, 0, {Exit(0.75f)}), ClipState(kB, 1)};
    machine.states[1].transitions = {ExitTimeTransition(0, 0.02f)};
    ControllerHarness h(OneMachine(machine), {1.0f, 1.0f});
    // 0.1 a step: A's 0.75 is crossed in step 8; B's 0.02 of its second loop after 0.95 + 0.1 wraps.
    for (int step = 1; step <= 8; ++step)
    {
        ASSERT_TRUE(h.Step(0.1f));
        EXPECT_EQ(h.Machine(0).m_CurrentStateIndex, step < 8 ? 0u : 1u) << step;
    }
    // The next state starts at its offset plus the overshoot carried over: 0.8 - 0.75 of a 1 s state.
    EXPECT_NEAR(h.Machine(0).m_CurrentStatePreviousTime, 0.05f, 1e-5f);
    h.Machine(0).m_CurrentStatePreviousTime = 0.95f;
    ASSERT_TRUE(h.Step(0.1f));
    EXPECT_EQ(h.Machine(0).m_CurrentStateIndex, 0u);
}

TEST(StateMachineEvaluation, WithoutExitTimeOrConditionsNothingFires)
{
    MachineDesc machine;
    TransitionDesc bare;
    bare.destination = 1;
    machine.states = {ClipState(kA, 0, {bare}), ClipState(kB, 1)};
    ControllerHarness h(OneMachine(machine), {1.0f, 1.0f});
    for (int step = 0; step < 50; ++step)
        ASSERT_TRUE(h.Step(0.07f));
    EXPECT_FALSE(h.Machine(0).m_InTransition);
    EXPECT_EQ(h.Machine(0).m_CurrentStateIndex, 0u);
    EXPECT_NEAR(h.Machine(0).m_CurrentStatePreviousTime, 3.5f, 1e-4f);
}

TEST(StateMachineEvaluation, ATransitionToTheCurrentStateNeedsLeaveToGoToItself)
{
    for (const bool toSelf : {false, true})
    {
        SCOPED_TRACE(toSelf);
        MachineDesc machine;
        TransitionDesc self = ConditionTransition(0, {{kConditionModeIf, kGo}}, 0.5f);
        self.toSelf = toSelf;
        machine.states = {ClipState(kA, 0, {self})};
        ControllerHarness h(OneMachine(machine, {{kGo, kBoolType}}), {1.0f});
        h.SetBool(kGo, true);
        ASSERT_TRUE(h.Step(0.1f));
        EXPECT_EQ(h.Machine(0).m_InTransition, toSelf);
        if (toSelf)
        {
            EXPECT_EQ(h.Machine(0).m_NextStateIndex, 0u);
            EXPECT_EQ(h.Machine(0).m_TransitionIndex, 0);
            EXPECT_EQ(h.Machine(0).m_TransitionSourceStateIndex, 0);
            EXPECT_EQ(h.Output(0).m_NextEventCode, uint32_t(kStateEventEntered));
        }
    }
}

TEST(StateMachineEvaluation, InterruptionFollowsTheSourceListsAndTheirOrder)
{
    // A -> B runs (A's transition 1); a second parameter is then set, whose transition lies in
    // the any-state list, earlier or later in A's list, or in B's list.
    struct Case
    {
        uint32_t source;
        bool ordered;
        uint32_t parameter;
        int32_t interruptedTo; // -1: not interrupted
    };
    const Case cases[] = {
        {kInterruptionNone, false, kAnyC, -1},
        {kInterruptionNone, false, kToC, -1},
        {kInterruptionSource, false, kToD, 3},
        {kInterruptionSource, true, kToD, -1},
        {kInterruptionSource, true, kToC, 2},
        {kInterruptionSource, true, kAnyC, 2},
        {kInterruptionSource, false, kBToD, -1},
        {kInterruptionDestination, false, kBToD, 3},
        {kInterruptionDestination, false, kToD, -1},
        {kInterruptionDestination, true, kBToD, 3},
        {kInterruptionSourceThenDestination, false, kBToD, 3},
        {kInterruptionSourceThenDestination, true, kBToD, -1},
        {kInterruptionSourceThenDestination, true, kToC, 2},
        {kInterruptionDestinationThenSource, false, kToD, 3},
        {kInterruptionDestinationThenSource, true, kToD, -1},
        {kInterruptionDestinationThenSource, true, kToC, 2},
        {kInterruptionDestinationThenSource, true, kBToD, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "source " << c.source << (c.ordered ? " ordered" : "")
                                        << " parameter " << c.parameter);
        MachineDesc machine;
        TransitionDesc go = ConditionTransition(1, {{kConditionModeIf, kGo}}, 10.0f);
        go.interruption = c.source;
        go.ordered = c.ordered;
        machine.states = {ClipState(kA, 0,
                                    {ConditionTransition(2, {{kConditionModeIf, kToC}}, 10.0f), go,
                                     ConditionTransition(3, {{kConditionModeIf, kToD}}, 10.0f)}),
                          ClipState(kB, 1, {ConditionTransition(3, {{kConditionModeIf, kBToD}}, 10.0f)}),
                          ClipState(kC, 2), ClipState(kD, 3)};
        machine.anyState = {ConditionTransition(2, {{kConditionModeIf, kAnyC}}, 10.0f)};
        ControllerHarness h(OneMachine(machine, {{kGo, kBoolType},
                                                 {kToC, kBoolType},
                                                 {kToD, kBoolType},
                                                 {kAnyC, kBoolType},
                                                 {kBToD, kBoolType}}),
                            {1.0f, 1.0f, 1.0f, 1.0f});
        h.SetBool(kGo, true);
        ASSERT_TRUE(h.Step(0.1f));
        ASSERT_TRUE(h.Machine(0).m_InTransition);
        ASSERT_EQ(h.Machine(0).m_NextStateIndex, 1u);
        h.SetBool(kGo, false);
        h.SetBool(c.parameter, true);
        ASSERT_TRUE(h.Step(0.1f));
        const StateMachineMemory& m = h.Machine(0);
        EXPECT_TRUE(m.m_InTransition);
        EXPECT_EQ(h.Output(0).m_Interrupted, c.interruptedTo >= 0);
        EXPECT_EQ(m.m_InInterruptedTransition, c.interruptedTo >= 0);
        EXPECT_EQ(m.m_NextStateIndex, c.interruptedTo >= 0 ? uint32_t(c.interruptedTo) : 1u);
        EXPECT_EQ(m.m_CurrentStateIndex, 0u);
        auto* pose = dynamic_cast<TestPosePlayable*>(h.Motion(0, 0));
        EXPECT_EQ(pose != nullptr && pose->interrupted, c.interruptedTo >= 0);
    }
}

TEST(StateMachineEvaluation, AZeroDurationCompletesAtOnceAndTheNextMotionMovesToInputZeroAfter)
{
    MachineDesc machine;
    machine.states = {ClipState(kA, 0, {ExitTimeTransition(1, 0.5f)}), ClipState(kB, 1)};
    ControllerHarness h(OneMachine(machine), {1.0f, 1.0f});
    ASSERT_TRUE(h.Step(0.3f));
    Playable* aMotion = h.Motion(0, 0);
    ASSERT_NE(aMotion, nullptr);
    ASSERT_TRUE(h.Step(0.3f));
    const StateMachineMemory& m = h.Machine(0);
    EXPECT_FALSE(m.m_InTransition);
    EXPECT_EQ(m.m_CurrentStateIndex, 1u);
    EXPECT_EQ(m.m_ExitStateIndex, 0u);
    EXPECT_TRUE(m.m_SwapPending);
    EXPECT_EQ(h.Output(0).m_CurrentEventCode, uint32_t(kStateEventLeft));
    EXPECT_EQ(h.Motion(0, 0), aMotion);
    Playable* bMotion = h.Motion(0, 1);
    ASSERT_NE(bMotion, nullptr);
    EXPECT_EQ(h.Mixer(0)->GetInputWeight(0), 0.0f);
    EXPECT_EQ(h.Mixer(0)->GetInputWeight(1), 1.0f);
    EXPECT_EQ(h.Clip(0, 1, 0)->m_EventCode, uint32_t(kStateEventEntered));
    const size_t live = h.playables.LiveCount();

    ASSERT_TRUE(h.Step(0.1f));
    EXPECT_EQ(h.Motion(0, 0), bMotion);
    EXPECT_EQ(h.Motion(0, 1), nullptr);
    EXPECT_FALSE(h.Machine(0).m_SwapPending);
    EXPECT_EQ(h.Mixer(0)->GetInputWeight(0), 1.0f);
    EXPECT_EQ(h.playables.LiveCount(), live - 2); // A's mixer and its clip
    EXPECT_EQ(h.Clip(0, 0, 0)->m_EventCode, uint32_t(kStateEventPlaying));
    // B entered at the overshoot 0.6 - 0.5 of a 1 s A, and has run 0.1 since.
    EXPECT_NEAR(h.Clip(0, 0, 0)->m_NormalizedTime, 0.2f, 1e-5f);
}

TEST(StateMachineEvaluation, AConsumedTriggerStaysSetUntilEveryMachineHasRun)
{
    ControllerDesc desc;
    MachineDesc first, second;
    first.states = {ClipState(kA, 0, {ConditionTransition(1, {{kConditionModeIf, kTrigger}})}),
                    ClipState(kB, 1)};
    second.states = {ClipState(kC, 0, {ConditionTransition(1, {{kConditionModeIf, kTrigger}})}),
                     ClipState(kD, 1)};
    desc.layers = {LayerDesc{0}, LayerDesc{1}};
    desc.machines = {first, second};
    desc.parameters = {{kTrigger, kTriggerType}, {kGo, kBoolType}};
    ControllerHarness h(desc, {1.0f, 1.0f});
    h.SetBool(kTrigger, true);
    h.SetBool(kGo, true);
    ASSERT_TRUE(h.Step(0.1f));
    EXPECT_EQ(h.Machine(0).m_CurrentStateIndex, 1u);
    EXPECT_EQ(h.Machine(1).m_CurrentStateIndex, 1u);
    EXPECT_FALSE(h.GetBool(kTrigger));
    EXPECT_TRUE(h.GetBool(kGo)); // a bool is never reset
}

TEST(StateMachineEvaluation, AScriptRequestToAnUnknownStateStaysPending)
{
    MachineDesc machine;
    machine.states = {ClipState(kA, 0), ClipState(kB, 1)};
    ControllerHarness h(OneMachine(machine), {1.0f, 2.0f});
    ASSERT_TRUE(h.Step(0.1f));
    h.RequestGoto(0, 12345, 0.25f, 0.5f);
    ASSERT_TRUE(h.Step(0.1f));
    EXPECT_TRUE(h.Machine(0).m_ActiveGotoState);
    EXPECT_FALSE(h.Machine(0).m_InTransition);

    h.RequestGoto(0, kB + 1, 0.25f, 0.5f); // B by its path
    ASSERT_TRUE(h.Step(0.1f));
    const StateMachineMemory& m = h.Machine(0);
    EXPECT_FALSE(m.m_ActiveGotoState);
    EXPECT_TRUE(m.m_InTransition);
    EXPECT_TRUE(m.m_InDynamicTransition);
    EXPECT_EQ(m.m_NextStateIndex, 1u);
    EXPECT_EQ(m.m_TransitionIndex, -1);
    EXPECT_NEAR(m.m_TransitionStartTime, 0.3f, 1e-5f);
    EXPECT_NEAR(m.m_NextStatePreviousTime, 0.25f, 1e-5f);
    // A's own duration of 1 s divides the step: 0.1 of a 0.5 duration.
    EXPECT_NEAR(m.m_TransitionTime, 0.2f, 1e-5f);
    EXPECT_EQ(h.Output(0).m_NextEventCode, uint32_t(kStateEventEntered));
}

TEST(StateMachineEvaluation, SelectorStatesResolveThroughTheirTransitions)
{
    struct Case
    {
        bool entry;
        bool conditionHolds;
        uint32_t expected;
        uint32_t transitionType;
    };
    const Case cases[] = {
        {true, true, 2, kTransitionTypeNormal | kTransitionTypeEntry},
        {false, true, 2, kTransitionTypeNormal | kTransitionTypeExit},
        {true, false, 0, kTransitionTypeNormal | kTransitionTypeEntry},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entry << c.conditionHolds);
        MachineDesc machine;
        machine.states = {ClipState(kA, 0, {ExitTimeTransition(kSelectorStateEncoding, 0.5f, 1.0f)}),
                          ClipState(kB, 1), ClipState(kC, 2)};
        machine.defaultState = 1;
        machine.states[1].transitions = {ExitTimeTransition(kSelectorStateEncoding, 0.5f, 1.0f)};
        machine.selectors = {SelectorDesc{77, c.entry, {{2, {{kConditionModeIf, kGo}}}}}};
        ControllerHarness h(OneMachine(machine, {{kGo, kBoolType}}), {1.0f, 1.0f, 1.0f});
        h.SetBool(kGo, c.conditionHolds);
        ASSERT_TRUE(h.Step(0.6f));
        const StateMachineMemory& m = h.Machine(0);
        EXPECT_TRUE(m.m_InTransition);
        EXPECT_EQ(m.m_NextStateIndex, c.expected);
        EXPECT_EQ(m.m_TransitionType, c.transitionType);
        ASSERT_EQ(h.sender.messages.size(), 1u);
        EXPECT_EQ(h.sender.messages[0].id, 77u);
        EXPECT_EQ(h.sender.messages[0].layer, 0);
        EXPECT_EQ(h.sender.messages[0].message, c.entry ? 32 : 64);
    }
}

TEST(StateMachineEvaluation, ASelectorLoopEndsAtStateZero)
{
    MachineDesc machine;
    machine.states = {ClipState(kA, 0),
                      ClipState(kB, 1, {ExitTimeTransition(kSelectorStateEncoding, 0.5f, 1.0f)})};
    machine.defaultState = 1;
    machine.selectors = {SelectorDesc{1, true, {{kSelectorStateEncoding + 1, {}}}},
                         SelectorDesc{2, true, {{kSelectorStateEncoding, {}}}}};
    ControllerHarness h(OneMachine(machine), {1.0f, 1.0f});
    ASSERT_TRUE(h.Step(0.6f));
    EXPECT_TRUE(h.Machine(0).m_InTransition);
    EXPECT_EQ(h.Machine(0).m_NextStateIndex, 0u);
}

TEST(StateMachineEvaluation, ABehaviourThatStopsTheEvaluationEndsTheControllersPass)
{
    ControllerDesc desc;
    MachineDesc first, second;
    first.states = {ClipState(kA, 0, {ConditionTransition(1, {{kConditionModeIf, kTrigger}})}),
                    ClipState(kB, 1)};
    second.states = {ClipState(kC, 0)};
    desc.layers = {LayerDesc{0}, LayerDesc{1}};
    desc.machines = {first, second};
    desc.parameters = {{kTrigger, kTriggerType}};
    ControllerHarness h(desc, {1.0f, 1.0f});
    h.SetBool(kTrigger, true);
    h.sender.stopAfter = 0;
    EXPECT_FALSE(h.Step(0.1f));
    // The first machine stopped after its any-state list; the second was never evaluated, and the
    // trigger the first consumed stays for the next pass.
    EXPECT_FALSE(h.Machine(0).m_InTransition);
    EXPECT_EQ(h.Motion(1, 0), nullptr);
    EXPECT_EQ(h.Machine(1).m_CurrentStatePreviousTime, 0.0f);
    EXPECT_TRUE(h.GetBool(kTrigger));
}

TEST(StateMachineEvaluation, WithoutASenderOnlyTheCurrentStateAdvances)
{
    MachineDesc machine;
    machine.states = {ClipState(kA, 0, {Exit(0.1f)}), ClipState(kB, 1)};
    ControllerHarness h(OneMachine(machine), {2.0f, 1.0f});
    h.withSender = false;
    ASSERT_TRUE(h.Step(0.5f));
    EXPECT_FALSE(h.Machine(0).m_InTransition);
    EXPECT_NEAR(h.Machine(0).m_CurrentStatePreviousTime, 0.25f, 1e-6f);
    EXPECT_NEAR(h.Machine(0).m_CurrentStateDuration, 2.0f, 1e-6f);
    EXPECT_EQ(h.Output(0).m_CurrentEventCode, uint32_t(kStateEventPlaying));
    EXPECT_NEAR(h.Clip(0, 0, 0)->m_Time, 0.5f, 1e-6f);
}

TEST(StateMachineEvaluation, AStateMachineWithoutStatesOnlyClearsItsAutoWeights)
{
    MachineDesc machine;
    machine.motionSets = 1;
    ControllerHarness h(OneMachine(machine), {});
    h.Machine(0).m_MotionSetAutoWeightArray[0] = 0.5f;
    ASSERT_TRUE(h.Step(0.1f));
    EXPECT_EQ(h.Machine(0).m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(h.Motion(0, 0), nullptr);
}

// A motion set no layer plays (a damaged record's) has no mixer: it evaluates as an empty motion
// through the start, a transition and its swap, while the played set goes on as usual.
TEST(StateMachineEvaluation, AMotionSetWithoutAMixerIsAnEmptyMotion)
{
    MachineDesc machine;
    machine.motionSets = 2;
    machine.states = {ClipState(kA, 0, {Exit(0.1f)}), ClipState(kB, 1)};
    for (StateDesc& state : machine.states)
        state.trees.push_back(state.trees[0]);
    for (const uint32_t missing : {0u, 1u})
    {
        SCOPED_TRACE(missing);
        ControllerHarness h(OneMachine(machine), {1.0f, 1.0f});
        h.DropMixer(0, missing);
        const uint32_t played = 1 - missing;
        bool entered = false;
        for (int step = 0; step < 12; ++step)
        {
            ASSERT_TRUE(h.Step(0.1f));
            entered = entered || h.Machine(0).m_CurrentStateIndex == 1;
        }
        EXPECT_TRUE(entered) << "the transition ran to its end";
        ASSERT_NE(h.Motion(0, 0, played), nullptr);
        EXPECT_NE(h.Clip(0, 0, 0, played), nullptr);
    }
}

TEST(StateMachineEvaluation, FindsStatesByAnyOfTheirIdentifiers)
{
    pravik::memory::ChainedAllocator arena;
    MachineDesc desc;
    desc.states = {ClipState(kA, 0), ClipState(kB, 1), ClipState(kB, 2)};
    StateMachineConstant machine{};
    controller_builder::BuildMachine(desc, machine, arena);
    EXPECT_EQ(FindStateIndex(machine, kB), 1);
    EXPECT_EQ(FindStateIndex(machine, kB + 2), 1);
    EXPECT_EQ(FindStateIndex(machine, kA + 1), 0);
    EXPECT_EQ(FindStateIndex(machine, kB + 3), -1); // the tag names no state
    StateMachineConstant empty{};
    EXPECT_EQ(FindStateIndex(empty, kA), -1);
    EXPECT_NE(GetStateBlendTree(*machine.m_StateConstantArray[0], 0), nullptr);
    EXPECT_EQ(GetStateBlendTree(*machine.m_StateConstantArray[0], 1), nullptr);
}

TEST(StateMachineEvaluation, ClipPlayablesGetTheStatesTimesAndTheirLeafsSettings)
{
    enum : uint32_t
    {
        kStateMirrorParameter = 201,
        kStateCycleParameter = 202,
        kStateSpeedParameter = 203,
    };
    MachineDesc machine;
    StateDesc state;
    state.id = kA;
    BlendNodeDesc leaf = BlendLeaf(0, 0.5f);
    leaf.offset = 0.125f;
    state.trees = {{leaf}};
    state.speed = -2.0f;
    state.speedParameter = kStateSpeedParameter;
    state.mirrorParameter = kStateMirrorParameter;
    state.cycleOffsetParameter = kStateCycleParameter;
    state.flagC = true;
    machine.states = {state};
    ControllerHarness h(OneMachine(machine, {{kStateMirrorParameter, kBoolType},
                                             {kStateCycleParameter, kFloatType},
                                             {kStateSpeedParameter, kFloatType}}),
                        {2.0f});
    h.overrides = {{h.clipHandles[0], h.clipHandles[7]}};
    h.SetBool(kStateMirrorParameter, true);
    h.SetFloat(kStateCycleParameter, 1.25f); // clamped to 1
    h.SetFloat(kStateSpeedParameter, 1.5f);
    ASSERT_TRUE(h.Step(0.1f));
    auto* clip = dynamic_cast<TestClipPlayable*>(h.Motion(0, 0)->GetInput(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clip, h.clipHandles[7]); // overridden
    EXPECT_EQ(clip->GetPlayState(), kPlayStatePaused);
    // The tree lasts 2 s x 0.5; the state runs at 1.5 x |-2|: 1/3 s, 0.3 of it in 0.1 s.
    const StateClipFields& f = clip->fields;
    EXPECT_NEAR(f.m_NormalizedTime, 0.3f, 1e-6f);
    EXPECT_NEAR(f.m_Duration, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(f.m_Time, 1.0f * 0.3f, 1e-6f); // the test playable reports length 1 for the override
    EXPECT_EQ(f.m_PreviousTime, 0.0f);
    EXPECT_EQ(f.m_Speed, -2.0f);
    EXPECT_EQ(f.m_SpeedModifier, 1.5f);
    EXPECT_EQ(f.m_TimeScale, -4.0f); // 1 / 0.5 by the state's own speed
    EXPECT_TRUE(f.m_Mirror);
    EXPECT_EQ(f.m_CycleOffset, 0.125f + 1.0f + 0.5f);
    EXPECT_EQ(f.m_StateIDs[0], kA);
    EXPECT_EQ(f.m_StateIDs[3], kA + 3);
    EXPECT_TRUE(f.m_FlagC);
    EXPECT_TRUE(f.m_FlagB);
    EXPECT_EQ(f.m_Memory, &h.Machine(0));
    EXPECT_EQ(f.m_EventCode, uint32_t(kStateEventPlaying));
    EXPECT_NEAR(h.Machine(0).m_CurrentStateSpeedModifier, 1.5f, 1e-6f);
}

TEST(StateMachineEvaluation, AStateWithoutClipsHoldsThePoseUnlessItWritesDefaults)
{
    for (const bool flagB : {false, true})
    {
        SCOPED_TRACE(flagB);
        MachineDesc machine;
        StateDesc empty;
        empty.id = kA;
        empty.flagB = flagB;
        machine.states = {empty};
        ControllerHarness h(OneMachine(machine), {});
        ASSERT_TRUE(h.Step(0.1f));
        ASSERT_TRUE(h.Step(0.1f));
        Playable* motion = h.Motion(0, 0);
        ASSERT_NE(motion, nullptr);
        ASSERT_EQ(motion->GetInputCount(), flagB ? 0 : 1);
        if (!flagB)
        {
            auto* pose = dynamic_cast<TestPosePlayable*>(motion->GetInput(0));
            ASSERT_NE(pose, nullptr);
            EXPECT_FALSE(pose->interrupted);
        }
        // A state without a tree lasts 1 s at speed 1.
        EXPECT_NEAR(h.Machine(0).m_CurrentStatePreviousTime, 0.2f, 1e-6f);
    }
}

TEST(StateMachineEvaluation, RunTimeStatesAndMachinesFreeTheirArraysAndThemselves)
{
    CountingAllocator allocator;
    StateConstant* state = allocator.AllocateRecord<StateConstant>();
    state->m_TransitionConstantArray = allocator.AllocateArray<OffsetPtr<TransitionConstant>>(1);
    state->m_BlendTreeConstantIndexArray = allocator.AllocateArray<int32_t>(2);
    StateMachineConstant* machine = allocator.AllocateRecord<StateMachineConstant>();
    machine->m_StateConstantArray = allocator.AllocateArray<OffsetPtr<StateConstant>>(1);
    machine->m_SelectorStateConstantArray = allocator.AllocateArray<OffsetPtr<SelectorStateConstant>>(1);
    DestroyStateConstant(state, allocator);
    DestroyStateMachineConstant(machine, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    DestroyStateConstant(nullptr, allocator);
    DestroyStateMachineConstant(nullptr, allocator);
}
