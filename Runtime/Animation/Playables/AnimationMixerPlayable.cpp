#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include <algorithm>
#include <optional>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ClipValueBindings.h"
#include "Runtime/Animation/Evaluation/HumanPoseBlend.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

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
    // Room for two samples side by side: the clip set's shared output holds one clip at a time.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < constant.m_ClipCount; ++i)
    {
        AnimationClip* clip = constant.m_Clips[i].m_Clip;
        const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
        if (muscle != nullptr && !muscle->m_Clip.IsNull())
            largest = std::max(largest, GetClipCurveCount(*muscle->m_Clip));
    }
    m_SampledValueCapacity = (largest + 3u) & ~3u; // whole float4s, so the second half is aligned too
    if (m_SampledValueCapacity != 0)
        m_SampledValues = m_Allocator.AllocateArray<float>(2 * m_SampledValueCapacity, 16);
    m_EvaluationMemoryAllocated = true;
}

void AnimationMixerPlayable::FreeEvaluationMemory()
{
    DestroyValueArrayWeights(m_WeightSums, m_Allocator);
    DestroyAnimationNodeOutput(m_InputOutput, m_Allocator);
    m_WeightSums = nullptr;
    m_InputOutput = nullptr;
    m_ScratchValues = nullptr;
    if (m_SampledValues != nullptr) m_Allocator.Deallocate(m_SampledValues);
    m_SampledValues = nullptr;
    m_SampledValueCapacity = 0;
}

bool AnimationMixerPlayable::BlendTwoSampledClips(const AnimatorEvaluationConstant& constant,
                                                  const AnimatorEvaluationState& state, AnimationNodeOutput& output,
                                                  int firstActive)
{
    if (constant.m_HasRootMotion || constant.m_IsHuman || output.m_Values == nullptr || output.m_Weights == nullptr ||
        m_WeightSums == nullptr)
        return false;
    AnimationClipPlayable* clips[2] = {};
    float weights[2] = {};
    int found = 0;
    for (int i = firstActive; i < GetInputCount() && found < 2; ++i)
    {
        AnimationPlayable* playable = AnimationInput(*this, i);
        const float weight = GetInputWeight(i);
        if (playable == nullptr || !(weight > 0.0f))
            continue;
        AnimationClipPlayable* clip = playable->AsClipPlayable();
        if (clip == nullptr || !clip->SamplesOnlyBoundValues(constant, state, *m_InputOutput) ||
            clip->SampledValueCount() > m_SampledValueCapacity)
            return false;
        clips[found] = clip;
        weights[found++] = weight;
    }
    if (found != 2)
        return false;
    WeightedClipSample samples[2];
    for (int k = 0; k < 2; ++k)
    {
        float* values = m_SampledValues + size_t(k) * m_SampledValueCapacity;
        samples[k] = {values, &clips[k]->SampleBoundValues(values), weights[k], clips[k]->WritesUnboundValues()};
    }
    BlendTwoClipSamples(*constant.m_DefaultValues, samples[0], samples[1], *output.m_Values, *m_WeightSums,
                        *output.m_Weights);
    return true;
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
    if (activeCount == 2 && BlendTwoSampledClips(constant, state, output, firstActive))
        return;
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
