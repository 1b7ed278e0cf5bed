#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

// The body frame of a global pose of the human skeleton: the mass-weighted centre of the bones
// and the orientation of hips and shoulders, as a HumanPose's root expresses them. Only the
// translations of the pose are read.

// Where a bone's mass sits: mostly midway to its child, with fallbacks for a missing chest,
// neck or shoulders.
float4 HumanBoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone);
// Up from the hips to the shoulders, right across legs and arms, relative to the reference
// orientation of rootX.
float4 HumanComputeBodyOrientation(const Human& human, const SkeletonPose& global);
// The centre of mass of the present bones, the body orientation and unit scale. The human must
// pass FindHumanError (its present bones have mass).
void HumanComputeBodyX(xform& result, const Human& human, const SkeletonPose& global);
