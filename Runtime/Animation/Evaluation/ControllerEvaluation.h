#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ControllerConstant.h"

// One frame of a controller's state machines, as its playable runs them before it blends the
// layers: every machine evaluated in order with the goto request of the layer that owns it and
// the weights of the layers that share it, then the triggers that transitions consumed cleared.

struct ControllerFrame
{
    float m_DeltaTime;
    float m_Speed;
    const AnimationClipOverride* m_ClipOverrides;
    uint32_t m_ClipOverrideCount;
    AnimationClip* const* m_Clips;
    const ClipMuscleConstant* const* m_ClipConstants;
    uint32_t m_ClipCount;
    StateMachineBehaviourSender* m_BehaviourSender;
    StateMachinePlayables* m_Playables;
};

// The caller sets every machine output's motion set mixers first. False when a behaviour stopped
// the pass: the machines after it are not evaluated and no trigger is cleared.
bool EvaluateControllerStateMachines(const ControllerConstant& constant, ControllerEvaluationInput& input,
                                     ControllerMemory& memory, ControllerWorkspace& workspace,
                                     const ControllerFrame& frame);
