#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTree.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"

// The read-only description of one state machine of a controller: its states with their
// transitions and blend trees, the any-state transitions and the selector states that stand for
// the entries and exits of sub-state machines. Built from the controller's stored records or in
// code; shared by every animator that plays the controller.

// Condition modes; any other mode never holds.
enum ConditionMode : uint32_t
{
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_ConditionMode;
    uint32_t m_EventID; // the parameter's identifier
    float m_EventThreshold;
};

// A destination at or above this is a selector state (destination - kSelectorStateEncoding).
inline constexpr int32_t kSelectorStateEncoding = 30000;
inline constexpr int32_t kNoDestination = -1;

// Which lists may interrupt a running transition.
enum InterruptionSource : uint32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    int32_t m_DestinationState;
    uint32_t m_FullPathID;
    uint32_t m_ID;
    uint32_t m_UserID;
    float m_TransitionDuration;
    float m_TransitionOffset; // normalized start time in the destination
    float m_ExitTime;
    bool m_HasExitTime;
    bool m_HasFixedDuration; // the duration is in seconds, not in the source's normalized time
    uint32_t m_InterruptionSource;
    bool m_OrderedInterruption;
    bool m_CanTransitionToSelf;
};

struct SelectorTransitionConstant
{
    int32_t m_Destination;
    uint32_t m_ConditionConstantCount;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID;
    bool m_IsEntry; // the entry of a sub-state machine; otherwise its exit
};

inline constexpr int32_t kNoBlendTree = -1;

struct StateConstant
{
    uint32_t m_TransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Per motion set the index of its blend tree in the array below, kNoBlendTree for none.
    uint32_t m_BlendTreeConstantIndexCount;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeConstantCount;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    // A request to go to a state may name it by any of these three.
    uint32_t m_NameID;
    uint32_t m_PathID;
    uint32_t m_FullPathID;
    uint32_t m_TagID;        // only handed on to the clip playables
    uint32_t m_SpeedParamID; // 0 for none, as the mirror and cycle offset parameters
    uint32_t m_MirrorParamID;
    uint32_t m_CycleOffsetParamID;
    float m_Speed;
    float m_CycleOffset;
    bool m_FlagA; // reported in the state machine's output
    bool m_FlagB; // handed on to the clip playables; when clear a state without clips holds the pose
    bool m_FlagC; // handed on to the clip playables
    bool m_Mirror;
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState;
    uint32_t m_MotionSetCount; // the layers that share the machine, each with its own blend trees
};

// The first state any of whose three identifiers is `id`; -1 when none.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
// The state's blend tree of the motion set; null for none or a motion set past its list.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// Last steps of destroying a machine built at run time, after its states and transitions: each
// frees the record's three arrays, then the record. Null does nothing.
void DestroyStateMachineConstant(StateMachineConstant* constant, pravik::memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, pravik::memory::Allocator& allocator);

// The largest node count of the machine's blend trees over all states and motion sets.
uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& constant);
