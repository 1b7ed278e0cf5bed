#pragma once
#include "Runtime/Math/Quaternionf.h"

// The arithmetic of legacy blending, shared by the masked and the per-curve paths.

// Weights of `count` states sorted by layer, highest first; a state that does not contribute to
// the property has raw weight 0. Higher layers take weight first and lower layers share what is
// left; the result sums to 1 unless its total is at most 0.0001, when every weight is 0.
void CalculateBlendWeights(const int* layers, const float* rawWeights, int count, float* weights);

// Adds `q` (turned onto the accumulator's hemisphere, so that q and -q agree) times `weight`.
void AccumulateRotation(Quaternionf& accumulator, const Quaternionf& q, float weight);
// The accumulated rotation normalised; the identity when it is nearly zero.
Quaternionf FinishRotation(const Quaternionf& accumulator);

// The weight an additive state applies with: its weight clamped to [0, 1] (states at or below
// 0.0001 take no part at all).
float AdditiveWeight(float weight);
// `value` turned further by the part `weight` of the rotation from the clip's first key to the
// sample.
Quaternionf ApplyAdditiveRotation(const Quaternionf& value, const Quaternionf& firstKey, const Quaternionf& sample,
                                  float weight);
