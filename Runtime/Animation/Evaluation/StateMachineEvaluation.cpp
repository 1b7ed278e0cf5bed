#include "Runtime/Animation/Evaluation/StateMachineEvaluation.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Director/Playable.h"

namespace
{
// Input 0 of a motion set's mixer holds the current state's motion, input 1 the next state's.
enum Side : int
{
    kCurrentSide = 0,
    kNextSide = 1,
};

// The transition lists a frame may test, in the order of the interruption rules.
enum TransitionList
{
    kAnyStateList,
    kSourceList,      // the current state's
    kDestinationList, // the next state's
    kNoList,
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kNoLimit = std::numeric_limits<uint32_t>::max();

struct Evaluation
{
    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;

    uint32_t MotionSetCount() const
    {
        return output.m_MotionSetMixers != nullptr ? constant.m_MotionSetCount : 0;
    }
    // Null for a motion set no layer plays (a damaged record): it is an empty motion, never
    // connected, weighted or read.
    Playable* Mixer(uint32_t motionSet) const { return output.m_MotionSetMixers[motionSet]; }
    Playable* Motion(uint32_t motionSet, Side side) const
    {
        Playable* mixer = Mixer(motionSet);
        return mixer != nullptr ? mixer->GetInput(side) : nullptr;
    }
    // The motion set whose mixer tells whether a side's motion exists: the first one played.
    int FirstPlayedMotionSet() const
    {
        for (uint32_t k = 0; k < MotionSetCount(); ++k)
            if (Mixer(k) != nullptr) return int(k);
        return -1;
    }
    const StateConstant& State(uint32_t index) const { return *constant.m_StateConstantArray[index]; }
    bool Continues() const
    {
        return input.m_BehaviourSender == nullptr || input.m_BehaviourSender->ContinueEvaluation();
    }
};

const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[uint32_t(index)];
}

bool ReadFloatParameter(const ValueArrayConstant* constant, const ValueArray& values, uint32_t id,
                        float& value)
{
    const ValueConstant* parameter = FindParameter(constant, id);
    if (parameter == nullptr || parameter->m_Type != kFloatType || parameter->m_Index >= values.m_FloatCount)
        return false;
    value = values.m_FloatValues[parameter->m_Index];
    return true;
}

bool ReadBoolParameter(const ValueArrayConstant* constant, const ValueArray& values, uint32_t id)
{
    const ValueConstant* parameter = FindParameter(constant, id);
    return parameter != nullptr && (parameter->m_Type == kBoolType || parameter->m_Type == kTriggerType) &&
           parameter->m_Index < values.m_BoolCount && values.m_BoolValues[parameter->m_Index];
}

float Fraction(float value)
{
    return value - std::trunc(value);
}

bool AllConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const Evaluation& ev)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i], ev.workspace.m_Values, *ev.input.m_Values)) return false;
    return true;
}

// The controller clears a flagged trigger once every machine has run, so that all of them see it.
void MarkTriggersForReset(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                          const Evaluation& ev)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const ValueConstant* parameter = FindParameter(ev.workspace.m_Values, conditions[i]->m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType &&
            ev.workspace.m_TriggerResetFlags != nullptr &&
            parameter->m_Index < ev.input.m_Values->m_BoolCount)
            ev.workspace.m_TriggerResetFlags[parameter->m_Index] = true;
    }
}

// A destination through the selector states it passes; 0 when it ends nowhere or a behaviour
// stops the evaluation. Selector states may lead into each other, so a walk longer than there are
// selectors is a loop and ends at 0 too.
uint32_t ResolveDestinationState(Evaluation& ev, int32_t destination)
{
    const StateMachineConstant& constant = ev.constant;
    for (uint32_t hops = 0;; ++hops)
    {
        if (destination == kNoDestination || !ev.Continues()) return 0;
        if (destination < kSelectorStateEncoding) return destination < 0 ? 0 : uint32_t(destination);
        const uint32_t selectorIndex = uint32_t(destination - kSelectorStateEncoding);
        if (selectorIndex >= constant.m_SelectorStateConstantCount ||
            hops > constant.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *constant.m_SelectorStateConstantArray[selectorIndex];
        ev.memory.m_TransitionType |= selector.m_IsEntry ? kTransitionTypeEntry : kTransitionTypeExit;
        StateMachineBehaviourSender* sender = ev.input.m_BehaviourSender;
        if (sender != nullptr && sender->AcceptsMessages())
        {
            sender->SendStateMachineMessage(selector.m_FullPathID, ev.input.m_LayerIndex,
                                            selector.m_IsEntry
                                                ? StateMachineBehaviourSender::kMessageSubStateMachineEnter
                                                : StateMachineBehaviourSender::kMessageSubStateMachineExit);
            if (!ev.Continues()) return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t i = 0; i < selector.m_TransitionConstantCount && taken == nullptr; ++i)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[i];
            if (AllConditionsHold(transition.m_ConditionConstantArray.Get(),
                                  transition.m_ConditionConstantCount, ev))
                taken = &transition;
        }
        if (taken == nullptr) return 0;
        MarkTriggersForReset(taken->m_ConditionConstantArray.Get(), taken->m_ConditionConstantCount, ev);
        destination = taken->m_Destination;
    }
}

// Seconds carried into a state of duration D, in its normalized time.
float CarryOver(float carry, float duration)
{
    return carry == 0.0f ? 0.0f : carry / duration;
}

void ConnectAt(Playable* mixer, Playable* motion, int input)
{
    while (mixer->GetInputCount() <= input)
        mixer->SetInputConnection(nullptr, -1);
    Playable::Connect(motion, mixer, 0, input);
}

void DestroyInput(Evaluation& ev, Playable* mixer, int input)
{
    Playable* old = mixer->GetInput(input);
    if (old == nullptr) return;
    Playable::Disconnect(mixer, input);
    ev.input.m_Playables->DestroySubtree(old);
}

AnimationClip* ResolveClip(const StateMachineInput& input, uint32_t clipIndex)
{
    AnimationClip* clip = clipIndex < input.m_ClipCount ? input.m_Clips[clipIndex] : nullptr;
    for (uint32_t i = 0; clip != nullptr && i < input.m_ClipOverrideCount; ++i)
        if (input.m_ClipOverrides[i].m_OriginalClip == clip &&
            input.m_ClipOverrides[i].m_OverrideClip != nullptr)
            return input.m_ClipOverrides[i].m_OverrideClip;
    return clip;
}

// A mixer with one paused clip playable per clip leaf of the state's tree, in node order: the
// blend tree's leaf ordinals are these inputs.
Playable* CreateStateMotionPlayable(Evaluation& ev, const StateConstant& state, uint32_t motionSet)
{
    StateMachinePlayables& playables = *ev.input.m_Playables;
    Playable* mixer = playables.CreateMixerPlayable();
    const BlendTreeConstant* tree = GetStateBlendTree(state, motionSet);
    for (uint32_t i = 0; tree != nullptr && i < tree->m_NodeCount; ++i)
    {
        const uint32_t clipIndex = tree->m_Nodes[i]->m_ClipIndex;
        if (clipIndex == kBlendTreeNoClip) continue;
        Playable* clip = playables.CreateClipPlayable(ResolveClip(ev.input, clipIndex));
        clip->SetPlayState(kPlayStatePaused);
        Playable::Connect(clip, mixer, 0, -1);
    }
    return mixer;
}

void CreateStatePlayables(Evaluation& ev, uint32_t stateIndex, Side side)
{
    const StateConstant& state = ev.State(stateIndex);
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
    {
        Playable* mixer = ev.Mixer(k);
        if (mixer == nullptr) continue;
        Playable* motion = CreateStateMotionPlayable(ev, state, k);
        if (side == kNextSide && mixer->GetInputCount() > kNextSide) DestroyInput(ev, mixer, kNextSide);
        ConnectAt(mixer, motion, side);
    }
}

void SetStateEventCodes(Evaluation& ev, uint32_t code, Side side)
{
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
    {
        Playable* motion = ev.Motion(k, side);
        if (motion == nullptr) return;
        for (int j = 0; j < motion->GetInputCount(); ++j)
            if (StateClipFields* fields = ev.input.m_Playables->GetClipFields(motion->GetInput(j)))
                fields->m_EventCode = motion->GetInputWeight(j) > 0.0f ? code : uint32_t(kStateEventNone);
    }
}

// Whether the side has an input of non-zero weight in the motion set; an interrupted current side
// is a pose, which always counts.
bool HasActiveLeaf(const Evaluation& ev, uint32_t motionSet, Side side)
{
    if (side == kCurrentSide && ev.memory.m_InInterruptedTransition) return true;
    Playable* motion = ev.Motion(motionSet, side);
    for (int j = 0; motion != nullptr && j < motion->GetInputCount(); ++j)
        if (motion->GetInputWeight(j) != 0.0f) return true;
    return false;
}

float MotionSetWeight(const StateMachineInput& input, uint32_t motionSet)
{
    if (input.m_MotionSetWeights != nullptr) return input.m_MotionSetWeights[motionSet];
    return motionSet == 0 ? 1.0f : 0.0f;
}

// Weights the side's clip playables by the state's blend trees and answers the state's length:
// each motion set's tree duration by its weight, less what later motion sets take.
float EvaluateStateBlendTrees(Evaluation& ev, const StateConstant& state, Side side)
{
    const ValueArrayConstant* parameters = ev.workspace.m_Values;
    const ValueArray& values = *ev.input.m_Values;
    const bool stateMirror = state.m_Mirror || (state.m_MirrorParamID != 0 &&
                                                ReadBoolParameter(parameters, values, state.m_MirrorParamID));
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        ReadFloatParameter(parameters, values, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = cycleOffset < 0.0f ? 0.0f : (cycleOffset > 1.0f ? 1.0f : cycleOffset);

    float duration = 0.0f, laterShare = 1.0f;
    for (uint32_t k = ev.constant.m_MotionSetCount; k-- > 0;)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, k);
        if (tree == nullptr || k >= ev.workspace.m_MotionSetCount) continue;
        Playable* motion = k < ev.MotionSetCount() ? ev.Motion(k, side) : nullptr;
        for (int j = 0; motion != nullptr && j < motion->GetInputCount(); ++j)
            motion->SetInputWeight(j, 0.0f);
        BlendTreeInput& treeInput = *ev.workspace.m_BlendTreeInputs[k];
        treeInput.m_ValuesConstant = parameters;
        treeInput.m_Values = &values;
        BlendTreeOutput& treeOutput = *ev.workspace.m_BlendTreeOutputs[k];
        EvaluateBlendTreeNodes(*tree, treeInput, treeOutput, *ev.workspace.m_BlendTreeWorkspaces[k],
                               ev.input.m_ClipConstants, ev.input.m_ClipCount);
        for (uint32_t l = 0; motion != nullptr && l < treeOutput.m_LeafCapacity; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
            if (leaf.m_ClipIndex == kBlendTreeNoClip) break;
            motion->SetInputWeight(int(leaf.m_LeafOrdinal), leaf.m_Weight);
            StateClipFields* fields =
                ev.input.m_Playables->GetClipFields(motion->GetInput(int(leaf.m_LeafOrdinal)));
            if (fields == nullptr) continue;
            fields->m_TimeScale = leaf.m_ReciprocalDurationScale * state.m_Speed;
            fields->m_Mirror = leaf.m_Mirror != stateMirror;
            fields->m_CycleOffset = leaf.m_Offset + cycleOffset + (fields->m_Mirror ? 0.5f : 0.0f);
            fields->m_StateIDs[0] = state.m_NameID;
            fields->m_StateIDs[1] = state.m_PathID;
            fields->m_StateIDs[2] = state.m_FullPathID;
            fields->m_StateIDs[3] = state.m_TagID;
            fields->m_FlagC = state.m_FlagC;
        }
        const float weight = MotionSetWeight(ev.input, k);
        duration += weight * treeOutput.m_Duration * laterShare;
        laterShare *= 1.0f - weight;
    }
    return duration;
}

// Advances one side's state by the frame and hands its times to its clip playables. `applyCarry`:
// a script's transition started in this frame, whose request carries time into the next state.
void EvaluateState(Evaluation& ev, uint32_t stateIndex, Side side, bool applyCarry)
{
    const StateConstant& state = ev.State(stateIndex);
    StateMachineMemory& memory = ev.memory;
    const StateMachineInput& input = ev.input;

    float d = EvaluateStateBlendTrees(ev, state, side);
    if (d == 0.0f) d = 1.0f;
    float g = 1.0f;
    if (state.m_SpeedParamID != 0)
        ReadFloatParameter(ev.workspace.m_Values, *input.m_Values, state.m_SpeedParamID, g);
    const float h = input.m_Speed * g * std::fabs(state.m_Speed);
    const float duration = h == 0.0f ? kInfinity : d / std::fabs(h);
    const float step = h * input.m_DeltaTime / d;
    (side == kCurrentSide ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = g;
    (side == kCurrentSide ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;
    float& sideTime =
        side == kCurrentSide ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;

    GotoStateRequest* request = input.m_GotoStateRequest;
    float time, previousTime;
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        time = request->m_NormalizedTime + CarryOver(request->m_TimeCarry, duration);
        previousTime = time - step;
        memory.m_ActiveGotoState = false;
        request->m_TimeCarry = 0.0f;
    }
    else if (applyCarry && request != nullptr)
    {
        time = CarryOver(request->m_TimeCarry, duration) + memory.m_NextStatePreviousTime;
        previousTime = time - step;
        request->m_TimeCarry = 0.0f;
    }
    else
    {
        previousTime = sideTime;
        time = sideTime + step;
    }

    const uint32_t enteredOrPlaying = input.m_FirstEval == 1 ? kStateEventEntered : kStateEventPlaying;
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
    {
        Playable* motion = ev.Motion(k, side);
        if (motion == nullptr) continue;
        if (motion->GetInputCount() == 0 && !state.m_FlagB)
            Playable::Connect(input.m_Playables->CreatePosePlayable(false), motion, 0, -1);
        if (GetStateBlendTree(state, k) == nullptr) continue;
        for (int j = 0; j < motion->GetInputCount(); ++j)
        {
            StateClipFields* fields = input.m_Playables->GetClipFields(motion->GetInput(j));
            if (fields == nullptr) continue;
            if (fields->m_EventCode == kStateEventNone && motion->GetInputWeight(j) > 0.0f)
                fields->m_EventCode = enteredOrPlaying;
            fields->m_Time = fields->m_ClipLength * time;
            fields->m_PreviousTime = fields->m_ClipLength * previousTime;
            fields->m_Memory = &memory;
            fields->m_FlagB = state.m_FlagB;
            fields->m_NormalizedTime = time;
            fields->m_Duration = duration;
            fields->m_Speed = state.m_Speed;
            fields->m_SpeedModifier = g;
        }
    }
    uint32_t& eventCode = side == kCurrentSide ? ev.output.m_CurrentEventCode : ev.output.m_NextEventCode;
    if (eventCode == kStateEventNone) eventCode = enteredOrPlaying;
    sideTime = time;
}

const TransitionConstant* GetCurrentTransition(const Evaluation& ev)
{
    const StateMachineMemory& memory = ev.memory;
    if (memory.m_TransitionIndex < 0) return nullptr;
    const bool anyState = memory.m_TransitionSourceStateIndex < 0;
    const uint32_t count =
        anyState ? ev.constant.m_AnyStateTransitionConstantCount
                 : ev.State(uint32_t(memory.m_TransitionSourceStateIndex)).m_TransitionConstantCount;
    if (uint32_t(memory.m_TransitionIndex) >= count) return nullptr;
    const OffsetPtr<TransitionConstant>* list =
        anyState ? ev.constant.m_AnyStateTransitionConstantArray.Get()
                 : ev.State(uint32_t(memory.m_TransitionSourceStateIndex)).m_TransitionConstantArray.Get();
    return list[memory.m_TransitionIndex].Get();
}

// Tests the first `limit` transitions of a list in order and starts the first that passes.
bool EvaluateTransitions(Evaluation& ev, const OffsetPtr<TransitionConstant>* list, uint32_t count,
                         uint32_t limit, TransitionWindow window, int32_t sourceIndex,
                         TransitionTestResult& passed)
{
    StateMachineMemory& memory = ev.memory;
    for (uint32_t i = 0; i < count && i < limit; ++i)
    {
        const TransitionConstant& transition = *list[i];
        const TransitionTestResult result =
            EvaluateTransitionTest(transition, window, ev.workspace.m_Values, *ev.input.m_Values);
        if (!result.m_Result) continue;
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition &&
            transition.m_DestinationState == int32_t(memory.m_CurrentStateIndex))
            continue;
        MarkTriggersForReset(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount,
                             ev);
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        memory.m_TransitionType = kTransitionTypeNormal;
        memory.m_NextStateIndex = ResolveDestinationState(ev, transition.m_DestinationState);
        if (!ev.Continues()) return true;
        memory.m_TransitionIndex = int32_t(i);
        memory.m_TransitionSourceStateIndex = sourceIndex;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : window.m_End;
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateRequest* request = ev.input.m_GotoStateRequest)
        {
            request->m_StateID = 0;
            request->m_NormalizedTime = transition.m_TransitionOffset;
            const float currentDuration = memory.m_CurrentStateDuration;
            request->m_TimeCarry = std::isinf(currentDuration) ? 0.0f : result.m_Overshoot * currentDuration;
        }
        ev.output.m_NextEventCode = kStateEventEntered;
        passed = result;
        return true;
    }
    return false;
}

// The step at which the list holding a running transition with ordered interruption is tested,
// or -1 when it is none of the lists its interruption source tests.
int OrderedInterruptionStep(TransitionList from, uint32_t source)
{
    if (from == kAnyStateList) return 0;
    switch (source)
    {
    case kInterruptionSource:
        return from == kSourceList ? 1 : -1;
    case kInterruptionDestination:
        return from == kDestinationList ? 1 : -1;
    case kInterruptionSourceThenDestination:
        return from == kSourceList ? 1 : (from == kDestinationList ? 2 : -1);
    case kInterruptionDestinationThenSource:
        return from == kDestinationList ? 1 : (from == kSourceList ? 2 : -1);
    default:
        return -1;
    }
}

// Steps 9 to 11 of a frame: the lists that may start or interrupt a transition, tested in order
// until one starts. False when a behaviour stopped the evaluation.
bool TestTransitionLists(Evaluation& ev, const TransitionConstant* running, float currentTimeBefore,
                         bool& started, TransitionTestResult& passed)
{
    StateMachineMemory& memory = ev.memory;
    TransitionList order[3] = {kAnyStateList, kSourceList, kNoList};
    uint32_t listCount = 2;
    if (running != nullptr)
    {
        static const uint32_t kListCounts[] = {0, 2, 2, 3, 3};
        const uint32_t source = running->m_InterruptionSource;
        listCount = source < 5 ? kListCounts[source] : 0;
        if (source == kInterruptionDestination || source == kInterruptionDestinationThenSource)
            order[1] = kDestinationList;
        order[2] = source == kInterruptionSourceThenDestination ? kDestinationList : kSourceList;
    }

    int limitedStep = -1;
    uint32_t limit = kNoLimit;
    if (running != nullptr && running->m_OrderedInterruption)
    {
        const int32_t from = memory.m_TransitionSourceStateIndex;
        const TransitionList list = from < 0                                       ? kAnyStateList
                                    : uint32_t(from) == memory.m_CurrentStateIndex ? kSourceList
                                    : uint32_t(from) == memory.m_NextStateIndex    ? kDestinationList
                                                                                   : kNoList;
        limitedStep = OrderedInterruptionStep(list, running->m_InterruptionSource);
        if (limitedStep >= 0)
        {
            listCount = uint32_t(limitedStep) + 1 < listCount ? uint32_t(limitedStep) + 1 : listCount;
            if (list != kDestinationList) limit = uint32_t(memory.m_TransitionIndex);
        }
    }

    const float dt = ev.input.m_DeltaTime, speed = ev.input.m_Speed;
    for (uint32_t step = 0; step < listCount && !started; ++step)
    {
        const OffsetPtr<TransitionConstant>* list;
        uint32_t count;
        TransitionWindow window{currentTimeBefore, memory.m_CurrentStatePreviousTime};
        int32_t sourceIndex = int32_t(memory.m_CurrentStateIndex);
        if (order[step] == kAnyStateList)
        {
            list = ev.constant.m_AnyStateTransitionConstantArray.Get();
            count = ev.constant.m_AnyStateTransitionConstantCount;
            sourceIndex = -1;
        }
        else
        {
            const uint32_t stateIndex =
                order[step] == kDestinationList ? memory.m_NextStateIndex : memory.m_CurrentStateIndex;
            list = ev.State(stateIndex).m_TransitionConstantArray.Get();
            count = ev.State(stateIndex).m_TransitionConstantCount;
            if (order[step] == kDestinationList)
            {
                window = {memory.m_NextStatePreviousTime - dt * speed / memory.m_NextStateDuration,
                          memory.m_NextStatePreviousTime};
                sourceIndex = int32_t(memory.m_NextStateIndex);
            }
        }
        started = EvaluateTransitions(ev, list, count, int(step) == limitedStep ? limit : kNoLimit, window,
                                      sourceIndex, passed);
        if (!ev.Continues()) return false;
    }
    return true;
}

void InterruptCurrentMotion(Evaluation& ev)
{
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
    {
        Playable* mixer = ev.Mixer(k);
        if (mixer == nullptr) continue;
        DestroyInput(ev, mixer, kCurrentSide);
        ConnectAt(mixer, ev.input.m_Playables->CreatePosePlayable(true), kCurrentSide);
    }
    ev.memory.m_InInterruptedTransition = true;
}

void CompleteTransition(Evaluation& ev)
{
    StateMachineMemory& memory = ev.memory;
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    ev.output.m_CurrentEventCode = kStateEventLeft;
    SetStateEventCodes(ev, kStateEventLeft, kCurrentSide);
    memory.m_InTransition = false;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionOffset = 0.0f;
    memory.m_InInterruptedTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    memory.m_SwapPending = true;
}

// Step 13: the running transition advances, the next state with it, and both sides are weighted.
void AdvanceTransition(Evaluation& ev, const TransitionConstant* running, bool started, bool requestStarted,
                       TransitionTestResult passed)
{
    StateMachineMemory& memory = ev.memory;
    const StateMachineInput& input = ev.input;
    const bool startedNow = started || requestStarted;
    const int played = ev.FirstPlayedMotionSet();
    Playable* first = played >= 0 ? ev.Mixer(uint32_t(played)) : nullptr;
    if (startedNow ||
        (first != nullptr && (first->GetInputCount() < 2 || first->GetInput(kNextSide) == nullptr)))
        CreateStatePlayables(ev, memory.m_NextStateIndex, kNextSide);

    const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    const float currentDuration = memory.m_CurrentStateDuration;
    float divisor = fixed ? 1.0f : currentDuration;
    if (divisor == 0.0f) divisor = 1.0f;
    const float scale = !fixed || std::isinf(currentDuration) ? 1.0f : currentDuration;
    float increment =
        (passed.m_Result ? 0.0f : input.m_DeltaTime * input.m_Speed / divisor) + passed.m_Overshoot * scale;
    increment = memory.m_TransitionDuration == 0.0f ? 1.0f : increment / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;

    EvaluateState(ev, memory.m_NextStateIndex, kNextSide, requestStarted && memory.m_InDynamicTransition);
    ev.output.m_Flags = ev.output.m_Flags || ev.State(memory.m_NextStateIndex).m_FlagA;
    if (startedNow) SetStateEventCodes(ev, kStateEventEntered, kNextSide);

    const float p = memory.m_TransitionTime < 0.0f
                        ? 0.0f
                        : (memory.m_TransitionTime > 1.0f ? 1.0f : memory.m_TransitionTime);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
    {
        const bool current = HasActiveLeaf(ev, k, kCurrentSide);
        const bool next = HasActiveLeaf(ev, k, kNextSide);
        float w = p;
        if (!current && next)
        {
            w = 1.0f;
            if (k < memory.m_MotionSetCount) autoWeights[k] = p;
        }
        else if (current && !next)
        {
            w = 0.0f;
            if (k < memory.m_MotionSetCount) autoWeights[k] = 1.0f - p;
        }
        if (Playable* mixer = ev.Mixer(k))
        {
            mixer->SetInputWeight(kCurrentSide, 1.0f - w);
            mixer->SetInputWeight(kNextSide, w);
        }
    }
    if (memory.m_TransitionTime >= 1.0f) CompleteTransition(ev);
}
} // namespace

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray& values)
{
    const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
    if (parameter == nullptr) return false;
    const uint32_t type = parameter->m_Type, index = parameter->m_Index;
    const bool isBool = (type == kBoolType || type == kTriggerType) && index < values.m_BoolCount;
    const bool isInt = type == kInt32Type && index < values.m_IntCount;
    const bool isFloat = type == kFloatType && index < values.m_FloatCount;
    const float number =
        isInt ? float(values.m_IntValues[index]) : (isFloat ? values.m_FloatValues[index] : 0.0f);
    switch (condition.m_ConditionMode)
    {
    case kConditionModeIf:
        return isBool && values.m_BoolValues[index];
    case kConditionModeIfNot:
        return isBool && !values.m_BoolValues[index];
    case kConditionModeGreater:
        return (isInt || isFloat) && number > condition.m_EventThreshold;
    case kConditionModeLess:
        return (isInt || isFloat) && number < condition.m_EventThreshold;
    case kConditionModeEquals:
        return isInt && number == condition.m_EventThreshold;
    case kConditionModeNotEqual:
        return isInt && number != condition.m_EventThreshold;
    default:
        return false;
    }
}

TransitionTestResult EvaluateTransitionTest(const TransitionConstant& transition, TransitionWindow window,
                                            const ValueArrayConstant* valuesConstant,
                                            const ValueArray& values)
{
    const uint32_t conditionCount = transition.m_ConditionConstantCount;
    TransitionTestResult result{conditionCount > 0, 0.0f};
    if (transition.m_HasExitTime)
    {
        const float e = transition.m_ExitTime;
        bool passes;
        float end;
        if (e <= 1.0f)
        {
            // Looping states: the exit time is a fraction of any loop the window crosses.
            const float a = Fraction(window.m_Start), b = Fraction(window.m_End);
            const bool wraps = a > b;
            passes = wraps ? (e > a - 1.0f && e <= b) : (e > a && e <= b);
            end = b;
            if (!passes && wraps && e > a && e <= b + 1.0f)
            {
                passes = true;
                end = b + 1.0f;
            }
        }
        else
        {
            passes = window.m_Start < e && e <= window.m_End;
            end = window.m_End;
        }
        if (!passes) return {false, 0.0f};
        result = {true, end - e};
    }
    for (uint32_t i = 0; result.m_Result && i < conditionCount; ++i)
        result.m_Result = EvaluateCondition(*transition.m_ConditionConstantArray[i], valuesConstant, values);
    return result;
}

bool IsEvaluationAborted(const StateMachineInput& input)
{
    return input.m_BehaviourSender != nullptr && !input.m_BehaviourSender->ContinueEvaluation();
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace)
{
    output.m_Interrupted = false;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    if (constant.m_StateConstantCount == 0)
    {
        for (uint32_t k = 0; autoWeights != nullptr && k < memory.m_MotionSetCount; ++k)
            autoWeights[k] = 0.0f;
        return;
    }
    Evaluation ev{constant, input, output, memory, workspace};

    output.m_CurrentEventCode = kStateEventNone;
    output.m_NextEventCode = kStateEventNone;
    SetStateEventCodes(ev, kStateEventNone, kCurrentSide);
    SetStateEventCodes(ev, kStateEventNone, kNextSide);

    if (memory.m_SwapPending)
    {
        for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
        {
            Playable* mixer = ev.Mixer(k);
            if (mixer == nullptr || mixer->GetInputCount() < 2) continue;
            DestroyInput(ev, mixer, kCurrentSide);
            Playable* next = mixer->GetInput(kNextSide);
            Playable::Disconnect(mixer, kNextSide);
            if (next != nullptr) Playable::Connect(next, mixer, 0, kCurrentSide);
        }
        memory.m_SwapPending = false;
    }

    const int played = ev.FirstPlayedMotionSet();
    if (played >= 0 && ev.Motion(uint32_t(played), kCurrentSide) == nullptr)
        CreateStatePlayables(ev, memory.m_CurrentStateIndex, kCurrentSide);
    for (uint32_t k = 0; k < ev.MotionSetCount(); ++k)
        if (Playable* mixer = ev.Mixer(k)) mixer->SetInputWeight(kCurrentSide, 1.0f);

    const float currentTimeBefore = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition) EvaluateState(ev, memory.m_CurrentStateIndex, kCurrentSide, false);
    output.m_Flags = ev.State(memory.m_CurrentStateIndex).m_FlagA;
    for (uint32_t k = 0; autoWeights != nullptr && k < memory.m_MotionSetCount; ++k)
        autoWeights[k] = k < ev.MotionSetCount() && HasActiveLeaf(ev, k, kCurrentSide) ? 1.0f : 0.0f;

    // A script's request to go to a state.
    const bool runningAtEntry = memory.m_InTransition;
    bool requestStarted = false;
    GotoStateRequest* request = input.m_GotoStateRequest;
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t state = FindStateIndex(constant, request->m_StateID);
        if (state >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(state);
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_FixedTransition = request->m_FixedDuration;
            memory.m_NextStatePreviousTime = request->m_NormalizedTime + request->m_TransitionTime;
            output.m_Interrupted = runningAtEntry;
            output.m_NextEventCode = kStateEventEntered;
            requestStarted = true;
        }
    }

    if (input.m_BehaviourSender == nullptr) return;
    const TransitionConstant* running = GetCurrentTransition(ev);
    bool started = false;
    TransitionTestResult passed{false, 0.0f};
    if (!memory.m_InDynamicTransition && !requestStarted)
    {
        if (!TestTransitionLists(ev, running, currentTimeBefore, started, passed)) return;
        output.m_Interrupted = runningAtEntry && started;
    }
    if (output.m_Interrupted) InterruptCurrentMotion(ev);
    if (memory.m_InTransition) AdvanceTransition(ev, running, started, requestStarted, passed);
}
