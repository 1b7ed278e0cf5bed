#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

// The three-joint limb each goal drives and the default bend hint of its middle joint.

enum HumanGoalBoneField
{
    kGoalEndBone,
    kGoalTopBone,
    kGoalMiddleBone,
    kGoalEndBoneAgain,
};

// Per goal (left foot, right foot, left hand, right hand): end, top, middle and end human bones.
extern const int32_t HumanGoalBoneTable[kHumanGoalCount][4];

// Goals 0 and 1 are the legs; the limb kernels pick the leg factors for them.
inline bool IsLegGoal(uint32_t goal)
{
    return goal < 2;
}

// Where the knee or elbow of a goal's limb should bend towards, from a global pose of the human
// skeleton: the elbow itself for a hand, the knee a quarter of the human scale against the foot's
// joint-frame y axis for a foot. Lane w is not meaningful.
float4 HumanComputeGoalHint(const Human& human, const SkeletonPose& global, uint32_t goal);
