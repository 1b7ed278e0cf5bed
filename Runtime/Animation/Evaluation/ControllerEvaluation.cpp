#include "Runtime/Animation/Evaluation/ControllerEvaluation.h"

#include "Runtime/Animation/Evaluation/StateMachineEvaluation.h"

namespace
{
// The layer whose own motion set (0) the machine plays: its goto requests drive the machine.
int32_t FindOwningLayer(const ControllerConstant& constant, uint32_t stateMachine)
{
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex == stateMachine && layer.m_StateMachineMotionSetIndex == 0)
            return int32_t(l);
    }
    return -1;
}

// The owning layer's motion set weighs 1; a synchronized layer's counts in the timing by its
// layer weight when it asks to, otherwise not at all.
void FillMotionSetWeights(const ControllerConstant& constant, const ControllerMemory& memory,
                          uint32_t stateMachine, uint32_t motionSetCount, float* weights)
{
    for (uint32_t k = 0; k < motionSetCount; ++k)
        weights[k] = 0.0f;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        const uint32_t k = layer.m_StateMachineMotionSetIndex;
        if (layer.m_StateMachineIndex != stateMachine || k >= motionSetCount) continue;
        weights[k] = k == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights[l] : 0.0f);
    }
}
} // namespace

bool EvaluateControllerStateMachines(const ControllerConstant& constant, ControllerEvaluationInput& input,
                                     ControllerMemory& memory, ControllerWorkspace& workspace,
                                     const StateMachineInput& frame)
{
    ValueArray& values = *memory.m_Values;
    for (uint32_t i = 0; workspace.m_TriggerResetFlags != nullptr && i < values.m_BoolCount; ++i)
        workspace.m_TriggerResetFlags[i] = false;
    workspace.m_Flag = false;

    for (uint32_t u = 0; u < constant.m_StateMachineCount; ++u)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[u];
        const int32_t owner = FindOwningLayer(constant, u);
        if (workspace.m_MotionSetWeights != nullptr)
            FillMotionSetWeights(constant, memory, u, machine.m_MotionSetCount, workspace.m_MotionSetWeights);
        StateMachineInput machineInput = frame;
        machineInput.m_Values = &values;
        machineInput.m_MotionSetWeights = workspace.m_MotionSetWeights;
        machineInput.m_GotoStateRequest =
            owner >= 0 && input.m_GotoStateRequests != nullptr ? &input.m_GotoStateRequests[owner] : nullptr;
        machineInput.m_FirstEval = memory.m_FirstEval;
        machineInput.m_LayerIndex = owner;
        EvaluateStateMachine(machine, machineInput, *workspace.m_StateMachineOutput[u],
                             *memory.m_StateMachineMemory[u], *workspace.m_StateMachineWorkspace[u]);
        if (IsEvaluationAborted(machineInput)) return false;
    }

    for (uint32_t i = 0; workspace.m_TriggerResetFlags != nullptr && i < values.m_BoolCount; ++i)
        if (workspace.m_TriggerResetFlags[i]) values.m_BoolValues[i] = false;
    return true;
}
