#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/HumanPose.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachineRecords.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

// An animator controller as the runtime executes it: the shared read-only constant, and per
// animator the memory that lives from frame to frame, the scratch workspace and the evaluation
// input with its goto-state requests.

inline constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

enum LayerBlendingMode : uint32_t
{
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex; // kNoStateMachine for a layer without one
    // 0 for the layer that owns its state machine; a synchronized layer drives another layer's
    // machine with a motion set of its own.
    uint32_t m_StateMachineMotionSetIndex;
    HumanPoseMask m_BodyMask;
    uint32_t m_LayerBlendingMode;
    float m_DefaultWeight;
    bool m_IKPass;
    // For a synchronized layer: its weight counts in the machine's timing.
    bool m_SyncedLayerAffectsTiming;
};

struct ControllerConstant
{
    uint32_t m_LayerCount;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values; // the parameters
    OffsetPtr<ValueArray> m_DefaultValues;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values; // the parameters' values
    uint32_t m_FirstEval;
    bool m_InPlayback;
};

// Rebuilt on every evaluation; never copied, so plain pointers.
struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace;
    StateMachineOutput** m_StateMachineOutput;
    bool* m_TriggerResetFlags; // one per bool value; null when there is none
    uint32_t m_StateMachineCount;
    float* m_MotionSetWeights; // for the machine being evaluated; null when no machine has a motion set
    bool m_Flag;               // cleared at the start of every evaluation
};

struct ControllerEvaluationInput
{
    float m_Value;
    uint32_t m_Words[2];
    GotoStateRequest* m_GotoStateRequests; // one per layer; null without layers
};

// Null when the constant can be evaluated: every record present, layers naming existing state
// machines and motion sets, default states, transition and selector destinations and blend tree
// indices inside their lists, parameter slots inside their kind's values, blend trees that can be
// walked; otherwise what is wrong, for the reader's error.
const char* FindControllerConstantError(const ControllerConstant& constant);

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant,
                                         pravik::memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, pravik::memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               pravik::memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, pravik::memory::Allocator& allocator);
ControllerEvaluationInput* CreateControllerEvaluationInput(const ControllerConstant& constant,
                                                           pravik::memory::Allocator& allocator);
void DestroyControllerEvaluationInput(ControllerEvaluationInput* input, pravik::memory::Allocator& allocator);

// The last step of destroying a constant built at run time, after its layer, state machine,
// values and defaults: the two pointer arrays, then the constant.
void DestroyControllerConstantArrays(ControllerConstant* constant, pravik::memory::Allocator& allocator);
void FreeConstantPart(void* block, pravik::memory::Allocator& allocator);

// Former field names of the stored records, registered once by the animation area's start-up.
void RegisterControllerConstantRenames();
void RegisterStateConstantRenames();
