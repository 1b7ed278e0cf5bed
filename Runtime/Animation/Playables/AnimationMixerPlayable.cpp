#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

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

void AnimationMixerPlayable::Evaluate(const AnimatorEvaluationConstant& constant,
                                      const AnimatorEvaluationState& state, AnimationNodeOutput& output)
{
    struct Active
    {
        AnimationPlayable* playable;
        float weight;
    };
    std::vector<Active> active;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i); input != nullptr && GetInputWeight(i) > 0.0f)
            active.push_back({input, GetInputWeight(i)});
    if (active.empty())
    {
        ResetAnimationNodeOutput(constant, output);
        return;
    }
    if (active.size() == 1 && active[0].weight == 1.0f)
    {
        active[0].playable->Evaluate(constant, state, output);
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
    AnimationNodeOutput* input = CreateAnimationNodeOutput(constant, m_Allocator);
    ValueArrayWeights* sums =
        output.m_Values != nullptr ? CreateValueArrayWeights(*constant.m_Values, m_Allocator) : nullptr;
    float weightSum = 0.0f;
    for (const Active& a : active)
    {
        a.playable->Evaluate(constant, state, *input);
        if (sums != nullptr)
            AccumulateWeightedValues(*output.m_Values, *sums, *output.m_Weights, *input->m_Values, *input->m_Weights,
                                     a.weight);
        if (motion)
            MotionOutputAdd(*output.m_MotionOutput, *input->m_MotionOutput, a.weight, constant.m_HasRootMotion,
                            constant.m_IsHuman, mask);
        if (human)
        {
            HumanPoseAccumulate(*output.m_HumanPose, *input->m_HumanPose, a.weight);
            HumanPoseAccumulate(*output.m_HumanPoseBase, *input->m_HumanPoseBase, a.weight);
        }
        weightSum += a.weight;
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
    DestroyValueArrayWeights(sums, m_Allocator);
    DestroyAnimationNodeOutput(input, m_Allocator);
}
