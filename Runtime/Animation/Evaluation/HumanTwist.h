#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

// Twist about a limb bone's own axis handed on from the bone to its child, so that roll is spread
// along the limb instead of piling up on the hand, foot or knee.

// Keeps factor × A's twist muscle on A; B (a descendant of A) keeps its orientation relative to
// A's parent. Both poses belong to the human skeleton; global is work space (only q is written).
void HumanTwistSolve(const Human& human, SkeletonPose& local, SkeletonPose& global, uint32_t boneA, uint32_t boneB,
                     float factor);
// The eight limb segments, each limb from its end inwards, with the human's twist factors.
void HumanTwistDistribute(const Human& human, SkeletonPose& local, SkeletonPose& global);
