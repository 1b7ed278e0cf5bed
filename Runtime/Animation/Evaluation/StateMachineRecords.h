#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTree.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Evaluation/StateMachinePlayables.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

class AnimationClip;
class Playable;
struct ClipMuscleConstant;

// What one state machine of an animator keeps from frame to frame. Linked only by OffsetPtrs, so
// a controller's memory can be written as one relocatable block.
struct StateMachineMemory
{
    uint32_t m_MotionSetCount;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex;
    uint32_t m_NextStateIndex; // meaningful only in a transition
    uint32_t m_ExitStateIndex;
    int32_t m_TransitionIndex;            // -1: none
    int32_t m_TransitionSourceStateIndex; // -1: the any-state list
    uint32_t m_TransitionType;            // kTransitionType... bits
    float m_CurrentStatePreviousTime;     // normalized time after the last evaluation
    float m_NextStatePreviousTime;
    float m_CurrentStateDuration; // seconds; infinity when the state does not advance
    float m_NextStateDuration;
    float m_ExitStateDuration;
    float m_CurrentStateSpeedModifier;
    float m_NextStateSpeedModifier;
    float m_ExitStateSpeedModifier;
    float m_TransitionStartTime;
    float m_TransitionTime; // progress, 0 to 1
    float m_TransitionDuration;
    float m_TransitionOffset;
    bool m_InInterruptedTransition;
    bool m_InTransition;
    bool m_InDynamicTransition; // requested by a script
    bool m_ActiveGotoState;     // a start time waits in the goto request
    bool m_FixedTransition;
    // Not kept in the blob: the next state's playables move to the current slot at the start of
    // the next evaluation.
    bool m_SwapPending;
};

enum : uint32_t
{
    kTransitionTypeNormal = 1,
    kTransitionTypeEntry = 2, // passed a sub-state machine's entry
    kTransitionTypeExit = 4,  // passed a sub-state machine's exit
};

// A request to go to a state, written by the script calls and by transition starts.
struct GotoStateRequest
{
    uint32_t m_StateID; // 0: none
    float m_NormalizedTime;
    float m_TransitionDuration;
    float m_TransitionTime;
    float m_TimeCarry; // seconds still to add to the next state's time
    bool m_FixedDuration;
};

struct AnimationClipOverride
{
    AnimationClip* m_OriginalClip;
    AnimationClip* m_OverrideClip;
};

// What the controller hands each state machine for one evaluation.
struct StateMachineInput
{
    float m_DeltaTime;
    const AnimationClipOverride* m_ClipOverrides;
    uint32_t m_ClipOverrideCount;
    // The controller's clips and their runtime forms, by the blend trees' clip indices.
    AnimationClip* const* m_Clips;
    const ClipMuscleConstant* const* m_ClipConstants;
    uint32_t m_ClipCount;
    float m_Speed;
    const ValueArray* m_Values;
    const float* m_MotionSetWeights;
    GotoStateRequest* m_GotoStateRequest;
    uint32_t m_FirstEval;
    StateMachineBehaviourSender* m_BehaviourSender;
    int32_t m_LayerIndex;
    StateMachinePlayables* m_Playables;
};

struct StateMachineOutput
{
    bool m_Flags; // flag A of the current and the next state
    uint32_t m_CurrentEventCode;
    uint32_t m_NextEventCode;
    // One per motion set, owned by the controller: input 0 holds the current state's motion,
    // input 1 the next state's.
    Playable** m_MotionSetMixers;
    bool m_Interrupted; // a transition interrupted another in this evaluation
};

struct StateMachineWorkspace
{
    uint32_t m_MotionSetCount;
    BlendTreeInput** m_BlendTreeInputs;
    BlendTreeOutput** m_BlendTreeOutputs;
    BlendTreeWorkspace** m_BlendTreeWorkspaces;
    // The controller's: its parameters' constant and one reset flag per bool value.
    const ValueArrayConstant* m_Values;
    bool* m_TriggerResetFlags;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             pravik::memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, pravik::memory::Allocator& allocator);

StateMachineOutput* CreateStateMachineOutput(pravik::memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, pravik::memory::Allocator& allocator);

// Blend tree scratch for every motion set: outputs for `leafCapacity` leaves, work records for the
// machine's largest tree.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t leafCapacity,
                                                   pravik::memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, pravik::memory::Allocator& allocator);
