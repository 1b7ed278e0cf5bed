#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/StateMachineRecords.h"

// One frame of a state machine: the current state advances, a transition starts when its exit
// time and conditions hold or a script asked for one, a running transition may be interrupted by
// its interruption rules, advances, blends the playables of both states and completes.

// The part of a frame a transition test looks at, in normalized time of the list's source state.
struct TransitionWindow
{
    float m_Start;
    float m_End;
};

struct TransitionTestResult
{
    bool m_Result;
    float m_Overshoot; // how far past its exit time the window ended
};

TransitionTestResult EvaluateTransitionTest(const TransitionConstant& transition, TransitionWindow window,
                                            const ValueArrayConstant* valuesConstant,
                                            const ValueArray& values);
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray& values);

// Evaluates the machine for the input's delta time. Without states it only clears the motion set
// auto weights; without a behaviour sender it updates the current state and a script request but
// tests no transition and advances none.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace);

// True when the input's behaviour sender says the evaluation may not go on; the controller then
// evaluates no further machine.
bool IsEvaluationAborted(const StateMachineInput& input);
