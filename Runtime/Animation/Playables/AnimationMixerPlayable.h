#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Blends its inputs by their weights, never divided by their sum: a sum below 1 is made up from
// the defaults, a sum above 1 overshoots (rotations stay unit length).
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;
};

// The mask of the whole human pose, for records blended without a layer's mask.
const HumanPoseMask& FullHumanPoseMask();
