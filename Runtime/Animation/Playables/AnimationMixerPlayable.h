#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Blends its inputs by their weights, never divided by their sum: a sum below 1 is made up from
// the defaults, a sum above 1 overshoots (rotations stay unit length).
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override { FreeEvaluationMemory(); }
    void BindEvaluation(const AnimatorEvaluationConstant& constant) override;
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;

protected:
    void FreeEvaluationMemory() override;

private:
    // Blends two clip inputs sampled side by side in one pass over the values, when both allow it
    // and nothing but values is blended; false with nothing done otherwise.
    bool BlendTwoSampledClips(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                              AnimationNodeOutput& output, int firstActive);

    // What each input evaluates into and the weight sums, kept from frame to frame for the values
    // they were made for.
    AnimationNodeOutput* m_InputOutput = nullptr;
    ValueArrayWeights* m_WeightSums = nullptr;
    const ValueArrayConstant* m_ScratchValues = nullptr;
    // Two halves of m_SampledValueCapacity floats each, for BlendTwoSampledClips.
    float* m_SampledValues = nullptr;
    uint32_t m_SampledValueCapacity = 0;
};

// The mask of the whole human pose, for records blended without a layer's mask.
const HumanPoseMask& FullHumanPoseMask();
