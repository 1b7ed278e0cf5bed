#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// Retargeting: a HumanPose placed on one avatar's human skeleton under the animator's world
// transform.

// The bone whose frame each translation entry is expressed in (the moved bone is GetTDoFBone's).
extern const uint32_t HumanTDoFFrameBone[kHumanTDoFCount];

// Moves the translation-entry bones by their entries times the human scale, each along its frame
// bone's post-rotated axes; global is work space.
void HumanApplyTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);

// Fills out (root and goals in world space under X, the source's muscles or the override's) and
// the human skeleton's local pose, with the hips placed so that the body frame of the muscle pose
// sits on out's root. The override, when given, supplies goals and muscles. Both skeleton poses
// belong to the human skeleton; global is work space. The human must pass FindHumanError.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* overridePose, const xform& X,
                             HumanPose& out, SkeletonPose& local, SkeletonPose& global);
