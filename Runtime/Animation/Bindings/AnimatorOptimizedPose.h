#pragma once
#include "Runtime/Animation/Bindings/AnimatorPropertyTargets.h"
#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"

// An Animator without a transform hierarchy writes its pose into a global skeleton pose, which
// skinned meshes read, and only the transforms of its skinned-mesh roots into the scene.
namespace AnimatorBinder
{
// Nodes from 1 on that no human bone is take their local parts from the values where the targets
// bind them and from the avatar's default pose otherwise (the pose itself holds last frame's
// global entries); node 0 is `avatarX` unless a human skeleton placed it. Then the whole pose
// turns global in place.
void BuildGlobalSkeletonPose(const AvatarConstant& avatar, const AnimatorPropertyTargets& targets,
                             const ValueArray& values, const xform& avatarX, SkeletonMatrixPose& pose);
// Each root takes its node's pose relative to node 0 (they are the avatar root's children): local
// position and rotation, the scale only when a scale binding reaches the node. Deferred writes;
// the scale kind is brought up to date.
void ApplySkinnedMeshRoots(const AnimatorSkinnedMeshRoots& roots, const SkeletonMatrixPose& globalPose);
} // namespace AnimatorBinder
