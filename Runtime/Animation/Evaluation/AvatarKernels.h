#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/AvatarRecords.h"

// The avatar steps of an Animator's evaluation, in the order its jobs run them. Each does nothing
// for an avatar without a human whose skeleton has nodes, except the root update, which moves any
// avatar by its motion output. HP below is the output's m_HumanPose, the pose the graph evaluated.

// After the graph: each foot's speed against the motion, the pivot between the feet (weighted
// toward the still foot) and the translation corrected so that the pivot stays put; writes the
// workspace's root.
void AvatarHumanRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                           AvatarWorkspace& workspace, AvatarOutput& output);
// m_AvatarX moved by the frame's motion.
void AvatarRootUpdate(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory);
// HP placed on the human skeleton under m_AvatarX into the workspace's first two poses; with
// `keepBase` 1 HP is first copied into the output's base pose, else the base pose is retargeted
// with HP as its override. Goal weights are cleared, then the feet solved when the input asks.
void AvatarRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, int32_t keepBase);
// One foot goal (`left` 1 the left foot, 0 the right) limited to the speed of the root's own motion
// plus the motion's allowance; the memory's foot transform is last frame's goal.
void AvatarFootSolver(int32_t left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                      AvatarWorkspace& workspace, AvatarOutput& output);
// The IK pass over the workspace's poses; the foot goals go to the memory even without IK.
void AvatarSkeletonIK(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace, int32_t firstIKPass);
// The twist handed down the limbs, then the human skeleton's pose placed into the output's
// skeleton pose of the avatar skeleton, under m_AvatarX.
void AvatarSkeletonOutput(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                          AvatarMemory& memory, AvatarWorkspace& workspace);
