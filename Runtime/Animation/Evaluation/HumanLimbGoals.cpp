#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"

const int32_t HumanGoalBoneTable[kHumanGoalCount][4] = {
    {kBoneLeftFoot, kBoneLeftUpperLeg, kBoneLeftLowerLeg, kBoneLeftFoot},
    {kBoneRightFoot, kBoneRightUpperLeg, kBoneRightLowerLeg, kBoneRightFoot},
    {kBoneLeftHand, kBoneLeftUpperArm, kBoneLeftLowerArm, kBoneLeftHand},
    {kBoneRightHand, kBoneRightUpperArm, kBoneRightLowerArm, kBoneRightHand},
};

float4 HumanComputeGoalHint(const Human& human, const SkeletonPose& global, uint32_t goal)
{
    const int32_t mid = human.boneIndex[HumanGoalBoneTable[goal][kGoalMiddleBone]];
    if (!IsLegGoal(goal))
        return global.x[mid].t;
    const int32_t end = human.boneIndex[HumanGoalBoneTable[goal][kGoalEndBone]];
    const float4 q =
        QuaternionNormalize(QuaternionMultiply(global.x[end].q, SkeletonNodeAxes(*human.skeleton, end)->postQ));
    const float4 y = {2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f,
                      2.0f * (q.y * q.z + q.x * q.w), 0.0f};
    return global.x[mid].t - (0.25f * human.scale) * y;
}
