#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// The humanoid inverse kinematics: the look-at, then each limb goal's position and hint, then
// each goal's rotation, on the human skeleton's local pose. A goal, hint or look-at target that is
// not finite, or a weight that is not, counts as weight 0, so it leaves the animated pose alone.

// Whether any usable weight asks for a solve.
bool HumanIKIsActive(const HumanPose& pose);
// global must match local on entry; work is scratch for relative rotations. The pose is only read.
void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work);
// The avatar's pass around the solve: the root from the pose into node 0, the default hints when
// refreshHints is 1, the solve when active; then the foot goals are handed out and every goal and
// look-at weight of the pose is reset to 0. Nothing happens without a human or skeleton nodes.
void HumanIKPass(const Human* human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work,
                 int32_t refreshHints, xform& leftFootX, xform& rightFootX);
