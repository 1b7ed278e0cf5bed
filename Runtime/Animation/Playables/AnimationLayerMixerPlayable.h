#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// How one input of a layer mixer is applied.
struct AnimationLayerSettings
{
    bool m_RootMotion = false;
    bool m_Additive = false;
    const ValueArrayMask* m_ValueMask = nullptr; // null: every value
    const HumanPoseMask* m_HumanMask = nullptr;  // null: the evaluation's
};

// Stacks its inputs as layers in input order: each overrides (or adds onto) what the earlier ones
// left, within its masks.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override { FreeEvaluationMemory(); }

    bool SetInputConnection(Playable* input, int port) override;
    void BindEvaluation(const AnimatorEvaluationConstant& constant) override;
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;

    // Null outside the inputs.
    AnimationLayerSettings* GetLayerSettings(int index);
    // What the layer evaluated to in the last evaluation, null without per-input outputs.
    AnimationNodeOutput* GetLayerOutput(int index);

private:
    void FreeEvaluationMemory() override;
    void EvaluateLayer(int index, const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                       AnimationNodeOutput& output);

    std::vector<AnimationNodeOutput*> m_Outputs;
    std::vector<AnimationLayerSettings> m_LayerSettings;
    bool m_PerInputOutputs = true;
};
