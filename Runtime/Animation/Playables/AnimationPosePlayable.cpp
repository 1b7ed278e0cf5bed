#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

void AnimationPosePlayable::BindEvaluation(const AnimatorEvaluationConstant& constant)
{
    if (m_Output != nullptr) return;
    m_Output = CreateAnimationNodeOutput(constant, m_Allocator);
    ResetAnimationNodeOutput(constant, *m_Output);
    m_EvaluationMemoryAllocated = true;
}

void AnimationPosePlayable::Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState&,
                                     AnimationNodeOutput& output)
{
    if (m_Output != nullptr)
        CopyAnimationNodeOutput(constant, *m_Output, output);
    else
        ResetAnimationNodeOutput(constant, output);
}

void AnimationPosePlayable::ResetInputsChanged(const AnimatorEvaluationConstant& constant, AnimationNodeOutput* output)
{
    if (m_CaptureRequested && output != nullptr && m_Output != nullptr)
    {
        CopyAnimationNodeOutput(constant, *output, *m_Output);
        m_CaptureRequested = false;
    }
    AnimationPlayable::ResetInputsChanged(constant, output);
}

void AnimationPosePlayable::FreeEvaluationMemory()
{
    DestroyAnimationNodeOutput(m_Output, m_Allocator);
    m_Output = nullptr;
}
