#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Evaluation/HumanPoseBlend.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* input, int port)
{
    const bool connected = AnimationPlayable::SetInputConnection(input, port);
    if (m_LayerSettings.size() < size_t(GetInputCount())) m_LayerSettings.resize(size_t(GetInputCount()));
    return connected;
}

AnimationLayerSettings* AnimationLayerMixerPlayable::GetLayerSettings(int index)
{
    return index >= 0 && size_t(index) < m_LayerSettings.size() ? &m_LayerSettings[size_t(index)] : nullptr;
}

AnimationNodeOutput* AnimationLayerMixerPlayable::GetLayerOutput(int index)
{
    return index >= 0 && size_t(index) < m_Outputs.size() ? m_Outputs[size_t(index)] : nullptr;
}

void AnimationLayerMixerPlayable::BindEvaluation(const AnimatorEvaluationConstant& constant)
{
    if (!m_PerInputOutputs || m_Outputs.size() == size_t(GetInputCount())) return;
    FreeEvaluationMemory();
    for (int i = 0; i < GetInputCount(); ++i)
        m_Outputs.push_back(CreateAnimationNodeOutput(constant, m_Allocator));
    m_EvaluationMemoryAllocated = true;
}

void AnimationLayerMixerPlayable::FreeEvaluationMemory()
{
    for (AnimationNodeOutput* output : m_Outputs)
        DestroyAnimationNodeOutput(output, m_Allocator);
    m_Outputs.clear();
}

void AnimationLayerMixerPlayable::EvaluateLayer(int index, const AnimatorEvaluationConstant& constant,
                                                const AnimatorEvaluationState& state, AnimationNodeOutput& output)
{
    const AnimationLayerSettings& settings = m_LayerSettings[size_t(index)];
    AnimatorEvaluationState layerState = state;
    layerState.m_Additive = settings.m_Additive;
    if (settings.m_HumanMask != nullptr) layerState.m_HumanMask = settings.m_HumanMask;
    AnimationInput(*this, index)->Evaluate(constant, layerState, output);
    if (settings.m_ValueMask != nullptr && output.m_Weights != nullptr)
        AndValueArrayMask(*output.m_Weights, *settings.m_ValueMask);
    if (constant.m_IsHuman && output.m_HumanPose != nullptr && layerState.m_HumanMask != nullptr)
    {
        HumanPoseApplyMask(*output.m_HumanPose, *layerState.m_HumanMask);
        HumanPoseApplyMask(*output.m_HumanPoseBase, *layerState.m_HumanMask);
    }
}

void AnimationLayerMixerPlayable::Evaluate(const AnimatorEvaluationConstant& constant,
                                           const AnimatorEvaluationState& state, AnimationNodeOutput& output)
{
    if (m_LayerSettings.size() < size_t(GetInputCount())) m_LayerSettings.resize(size_t(GetInputCount()));
    const bool perInput = m_PerInputOutputs && m_Outputs.size() == size_t(GetInputCount());
    if (GetInputCount() == 1)
    {
        if (AnimationInput(*this, 0) == nullptr)
        {
            ResetAnimationNodeOutput(constant, output);
            return;
        }
        EvaluateLayer(0, constant, state, output);
        if (perInput) CopyAnimationNodeOutput(constant, output, *m_Outputs[0]);
        return;
    }

    const bool motion = (constant.m_HasRootMotion || constant.m_IsHuman) && output.m_MotionOutput != nullptr;
    const bool human = constant.m_IsHuman && output.m_HumanPose != nullptr;
    // The output's flags mark the values no layer has written yet.
    if (output.m_Weights != nullptr) FillValueArrayMask(*output.m_Weights, true);
    if (motion) MotionOutputReset(*output.m_MotionOutput);
    if (human)
    {
        HumanPoseInit(*output.m_HumanPose);
        HumanPoseInit(*output.m_HumanPoseBase);
    }
    AnimationNodeOutput* shared = perInput ? nullptr : CreateAnimationNodeOutput(constant, m_Allocator);
    for (int i = 0; i < GetInputCount(); ++i)
    {
        const float w = GetInputWeight(i);
        if (AnimationInput(*this, i) == nullptr || !(w > 0.0f)) continue;
        AnimationNodeOutput& layer = perInput ? *m_Outputs[size_t(i)] : *shared;
        EvaluateLayer(i, constant, state, layer);
        const AnimationLayerSettings& settings = m_LayerSettings[size_t(i)];
        if (output.m_Values != nullptr && constant.m_DefaultValues != nullptr)
            BlendValueArrayLayer(*constant.m_DefaultValues, *layer.m_Values, *layer.m_Weights, w, settings.m_Additive,
                                 *output.m_Values, *output.m_Weights);
        const HumanPoseMask& mask = settings.m_HumanMask != nullptr ? *settings.m_HumanMask
                                    : state.m_HumanMask != nullptr  ? *state.m_HumanMask
                                                                    : FullHumanPoseMask();
        if (motion && !settings.m_Additive)
            MotionOutputBlend(*output.m_MotionOutput, *layer.m_MotionOutput, w,
                              constant.m_HasRootMotion && settings.m_RootMotion, constant.m_IsHuman, mask);
        if (human)
        {
            if (settings.m_Additive)
            {
                HumanPoseAddLayer(*output.m_HumanPose, *layer.m_HumanPose, w, mask);
                HumanPoseAddLayer(*output.m_HumanPoseBase, *layer.m_HumanPoseBase, w, mask);
            }
            else
            {
                HumanPoseBlendLayer(*output.m_HumanPose, *layer.m_HumanPose, w, mask);
                HumanPoseBlendLayer(*output.m_HumanPoseBase, *layer.m_HumanPoseBase, w, mask);
            }
        }
    }
    // From here on the flags say, like every other playable's, which values were written.
    if (output.m_Weights != nullptr) InvertValueArrayMask(*output.m_Weights);
    DestroyAnimationNodeOutput(shared, m_Allocator);
}
