#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

// A limb goal's rotation set on its hand or foot, with the end bone's twist moved into the lower
// arm or leg so the wrist or ankle does not carry all the roll.

// Sets the goal's end bone to the global rotation g (global[parent of end] must be current), then
// transfers its twist with a tolerance of 0.05 degrees in one pass.
void HumanSetGoalRotation(const Human& human, const float4& g, uint32_t goal, SkeletonPose& local,
                          const SkeletonPose& global, SkeletonPose& work);
// Moves the end bone's twist into the middle bone over up to `passes` passes, keeping the end
// bone's orientation relative to the middle bone's parent and the middle bone's axis. Stops once
// the twist is below tolerance degrees, or from the third pass on when it grows. Only the q fields
// of work are used.
void HumanGoalTwistTransfer(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                            uint32_t endBone, float tolerance, int32_t passes);
