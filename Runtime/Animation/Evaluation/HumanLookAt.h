#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

// Turning the spine, chest, neck, head and eyes of the human skeleton towards a look-at target.

// The rotation of the joint at a that swings the look direction (axis negated, in the frame q,
// starting at b) towards target, weighted by weight.x. A target at the joint turns nothing; one
// straight behind it gives a half turn about a perpendicular axis.
float4 HumanLookAtRotation(const float4& a, const float4& b, const float4& q, const float4& axis, const float4& target,
                           const float4& weight);
// Between the eyes (the head itself without two eyes), from the head's global entry.
float4 HumanEyeCenter(const Human& human, const SkeletonPose& global);
// The target limited to a cone of (1 − c) × 180 degrees around the head's look direction; c in
// (0, 1]. A turn wider than the cone is pulled in without being normalised again, so at c = 1
// the target comes nearer the look direction but not onto it.
float4 HumanLookAtClamp(const Human& human, const SkeletonPose& global, const float4& target, float c);
// The clamp, body (spine and chest), head (neck and head) and eyes stages, each when its lane of
// the weights (already clamped to [0, 1]) is above 0. global must match local on entry.
void HumanSolveLookAt(const Human& human, const float4& target, const float4& weights, SkeletonPose& local,
                      SkeletonPose& global);
