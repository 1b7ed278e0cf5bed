#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// A HumanPose's muscles turned into local rotations of the human skeleton through each bone's
// joint frame.

// The muscles driving each human bone's x (twist), y and z axis; -1 where an axis has none.
extern const int32_t HumanBoneDoFTable[kHumanBoneCount][3];

// Sets the local rotation of a human bone (1 to 23) from its muscles; nothing for a missing bone.
void HumanBoneApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone);
// Bones 1 to 23 (the hips are placed, not bent), then the fingers of the hands the human has.
void HumanApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
// Each finger bone the hand has, from its stretch muscle and, for the proximal bone, its spread.
void HandPoseApplyToSkeleton(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
