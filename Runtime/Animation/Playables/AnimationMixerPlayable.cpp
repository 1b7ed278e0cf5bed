#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include <optional>

#include "Runtime/Animation/Evaluation/HumanPoseBlend.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

const HumanPoseMask& FullHumanPoseMask()
{
    static const HumanPoseMask mask = [] {
        HumanPoseMask all;
        HumanPoseMaskSetAll(all);
        return all;
    }();
    return mask;
}

void AnimationMixerPlayable::BindEvaluation(const AnimatorEvaluationConstant& constant)
{
    if (m_EvaluationMemoryAllocated && m_ScratchValues == constant.m_Values)
        return;
    FreeEvaluationMemory();
    m_InputOutput = CreateAnimationNodeOutput(constant, m_Allocator);
    m_WeightSums = constant.m_Values != nullptr ? CreateValueArrayWeights(*constant.m_Values, m_Allocator) : nullptr;
    m_ScratchValues = constant.m_Values;
    m_EvaluationMemoryAllocated = true;
}

void AnimationMixerPlayable::FreeEvaluationMemory()
{
    DestroyValueArrayWeights(m_WeightSums, m_Allocator);
    DestroyAnimationNodeOutput(m_InputOutput, m_Allocator);
    m_WeightSums = nullptr;
    m_InputOutput = nullptr;
    m_ScratchValues = nullptr;
}

void AnimationMixerPlayable::Evaluate(const AnimatorEvaluationConstant& constant,
                                      const AnimatorEvaluationState& state, AnimationNodeOutput& output)
{
    int activeCount = 0;
    int firstActive = -1;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationInput(*this, i) != nullptr && GetInputWeight(i) > 0.0f)
        {
            ++activeCount;
            if (firstActive < 0)
                firstActive = i;
        }
    if (activeCount == 0)
    {
        ResetAnimationNodeOutput(constant, output);
        return;
    }
    if (activeCount == 1 && GetInputWeight(firstActive) == 1.0f)
    {
        AnimationInput(*this, firstActive)->Evaluate(constant, state, output);
        return;
    }

    const bool motion = (constant.m_HasRootMotion || constant.m_IsHuman) && output.m_MotionOutput != nullptr;
    const bool human = constant.m_IsHuman && output.m_HumanPose != nullptr;
    const HumanPoseMask& mask = state.m_HumanMask != nullptr ? *state.m_HumanMask : FullHumanPoseMask();
    if (output.m_Weights != nullptr) FillValueArrayMask(*output.m_Weights, false);
    if (motion) MotionOutputClear(*output.m_MotionOutput);
    if (human)
    {
        HumanPoseZeroForBlend(*output.m_HumanPose);
        HumanPoseZeroForBlend(*output.m_HumanPoseBase);
    }
    // Mixers a state machine makes during the frame were never bound.
    BindEvaluation(constant);
    AnimationNodeOutput* input = m_InputOutput;
    ValueArrayWeights* sums = output.m_Values != nullptr ? m_WeightSums : nullptr;
    std::optional<WeightedValueTarget> target;
    if (sums != nullptr)
        target.emplace(WeightedValueTarget{*output.m_Values, *sums, *output.m_Weights});
    float weightSum = 0.0f;
    for (int i = firstActive; i < GetInputCount(); ++i)
    {
        AnimationPlayable* playable = AnimationInput(*this, i);
        const float weight = GetInputWeight(i);
        if (playable == nullptr || !(weight > 0.0f))
            continue;
        playable->EvaluateWeighted(constant, state, *input, target ? &*target : nullptr, weight);
        if (motion)
            MotionOutputAdd(*output.m_MotionOutput, *input->m_MotionOutput, weight, constant.m_HasRootMotion,
                            constant.m_IsHuman, mask);
        if (human)
        {
            HumanPoseAccumulate(*output.m_HumanPose, *input->m_HumanPose, weight);
            HumanPoseAccumulate(*output.m_HumanPoseBase, *input->m_HumanPoseBase, weight);
        }
        weightSum += weight;
    }
    if (sums != nullptr)
        CompleteWeightedValues(*output.m_Values, *output.m_Weights, *sums, constant.m_DefaultValues);
    if (motion)
        MotionOutputNormalize(*output.m_MotionOutput, constant.m_HasRootMotion, constant.m_IsHuman, mask, weightSum);
    if (human)
    {
        HumanPoseCompleteBlend(*output.m_HumanPose, &weightSum);
        HumanPoseCompleteBlend(*output.m_HumanPoseBase, &weightSum);
    }
}
