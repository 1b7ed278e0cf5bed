#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"

#include <new>

#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"

namespace
{
bool HasMotion(const AnimatorEvaluationConstant& constant)
{
    return constant.m_HasRootMotion || constant.m_IsHuman;
}

template <class T> T* NewNodeOutputPart(pravik::memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T))) T();
}

void ResetHumanPoses(AnimationNodeOutput& output)
{
    if (output.m_HumanPose != nullptr) HumanPoseInit(*output.m_HumanPose);
    if (output.m_HumanPoseBase != nullptr) HumanPoseInit(*output.m_HumanPoseBase);
}
} // namespace

AnimationNodeOutput* CreateAnimationNodeOutput(const AnimatorEvaluationConstant& constant,
                                               pravik::memory::Allocator& allocator)
{
    auto* output = NewNodeOutputPart<AnimationNodeOutput>(allocator);
    if (constant.m_Values != nullptr)
    {
        output->m_Values = CreateValueArray(*constant.m_Values, allocator);
        output->m_Weights = CreateValueArrayMask(*constant.m_Values, allocator);
    }
    if (HasMotion(constant))
    {
        output->m_MotionOutput = NewNodeOutputPart<MotionOutput>(allocator);
        MotionOutputReset(*output->m_MotionOutput);
    }
    if (constant.m_IsHuman)
    {
        output->m_HumanPose = &HumanPoseInit(*NewNodeOutputPart<HumanPose>(allocator));
        output->m_HumanPoseBase = &HumanPoseInit(*NewNodeOutputPart<HumanPose>(allocator));
    }
    return output;
}

void DestroyAnimationNodeOutput(AnimationNodeOutput* output, pravik::memory::Allocator& allocator)
{
    if (output == nullptr) return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_Weights, allocator);
    allocator.Deallocate(output->m_MotionOutput);
    allocator.Deallocate(output->m_HumanPose);
    allocator.Deallocate(output->m_HumanPoseBase);
    allocator.Deallocate(output);
}

void CopyAnimationNodeOutput(const AnimatorEvaluationConstant& constant, const AnimationNodeOutput& source,
                             AnimationNodeOutput& destination)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
    {
        CopyValueArray(*source.m_Values, *destination.m_Values);
        CopyValueArrayMask(*destination.m_Weights, *source.m_Weights);
    }
    if (HasMotion(constant) && source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
        *destination.m_MotionOutput = *source.m_MotionOutput;
    if (constant.m_IsHuman)
    {
        if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
            HumanPoseCopy(*destination.m_HumanPose, *source.m_HumanPose, 0);
        if (source.m_HumanPoseBase != nullptr && destination.m_HumanPoseBase != nullptr)
            HumanPoseCopy(*destination.m_HumanPoseBase, *source.m_HumanPoseBase, 0);
    }
}

void ResetAnimationNodeOutput(const AnimatorEvaluationConstant& constant, AnimationNodeOutput& output)
{
    if (output.m_Weights != nullptr) FillValueArrayMask(*output.m_Weights, false);
    if (HasMotion(constant) && output.m_MotionOutput != nullptr) MotionOutputReset(*output.m_MotionOutput);
    if (constant.m_IsHuman) ResetHumanPoses(output);
}

void CompleteAnimationNodeOutput(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                                 AnimationNodeOutput& output)
{
    if (output.m_Weights != nullptr)
    {
        if (constant.m_DefaultValues != nullptr)
            FillUnflaggedValues(*constant.m_DefaultValues, *output.m_Values, *output.m_Weights);
        else
            InvertValueArrayMask(*output.m_Weights);
    }
    if (!HasMotion(constant) || output.m_MotionOutput == nullptr) return;
    MotionOutput& motion = *output.m_MotionOutput;
    motion.m_DeltaTime = state.m_DeltaTime;
    if (state.m_VelocitiesPerSecond) return;
    const float inverse = state.m_DeltaTime != 0.0f ? 1.0f / state.m_DeltaTime : 0.0f;
    motion.m_LinearVelocity = inverse * motion.m_LinearVelocity;
    motion.m_AngularVelocity = inverse * motion.m_AngularVelocity;
}
