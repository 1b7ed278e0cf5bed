#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Holds a pose: what it was given to capture (the state machine asks for the last frame's result
// for a state without motion) is what it evaluates to from then on.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override { FreeEvaluationMemory(); }

    void BindEvaluation(const AnimatorEvaluationConstant& constant) override;
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;
    void ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput* output) override;

    void RequestCapture() { m_CaptureRequested = true; }

private:
    void FreeEvaluationMemory() override;

    AnimationNodeOutput* m_Output = nullptr;
};
