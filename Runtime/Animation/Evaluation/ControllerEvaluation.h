#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ControllerConstant.h"

// One frame of a controller's state machines, as its playable runs them before it blends the
// layers: every machine evaluated in order with the goto request of the layer that owns it and
// the weights of the layers that share it, then the triggers that transitions consumed cleared.

// `frame` holds what every machine shares (delta time, speed, clips and overrides, behaviour
// sender, playables); each machine's values, motion set weights, goto request, first-evaluation
// flag and layer are filled in here. The caller sets every machine output's motion set mixers
// first. False when a behaviour stopped the pass: the machines after it are not evaluated and no
// trigger is cleared.
bool EvaluateControllerStateMachines(const ControllerConstant& constant, ControllerEvaluationInput& input,
                                     ControllerMemory& memory, ControllerWorkspace& workspace,
                                     const StateMachineInput& frame);
