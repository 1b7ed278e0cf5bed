#include "Runtime/Animation/Evaluation/HumanMuscles.h"

#include <cassert>

#include "Runtime/Animation/Evaluation/MuscleConversion.h"

const int32_t HumanBoneDoFTable[kHumanBoneCount][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
    {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16},
};

namespace
{
const uint32_t kFingerSpread = 1;
// The stretch muscle of each phalanx: "1 Stretched", "2 Stretched", "3 Stretched".
const uint32_t kPhalanxStretch[kPhalanxCount] = {0, 2, 3};

float BoneMuscle(const HumanPose& pose, uint32_t bone, uint32_t axis)
{
    const int32_t dof = HumanBoneDoFTable[bone][axis];
    return dof < 0 ? 0.0f : pose.m_DoFArray[dof];
}
} // namespace

void HumanBoneApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone)
{
    assert(bone > kBoneHips && bone < kHumanBoneCount);
    const int32_t node = human.boneIndex[bone];
    if (node == -1)
        return;
    const float4 muscle = {BoneMuscle(pose, bone, 0), BoneMuscle(pose, bone, 1), BoneMuscle(pose, bone, 2), 0.0f};
    SkeletonPoseApplyMuscles(*human.skeleton, local, muscle, node);
}

void HumanApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    for (uint32_t bone = kBoneHips + 1; bone < kHumanBoneCount; ++bone)
        HumanBoneApplyMuscles(human, pose, local, bone);
    if (human.hasLeftHand)
        HandPoseApplyToSkeleton(*human.leftHand, *human.skeleton, pose.m_LeftHandPose, local);
    if (human.hasRightHand)
        HandPoseApplyToSkeleton(*human.rightHand, *human.skeleton, pose.m_RightHandPose, local);
}

void HandPoseApplyToSkeleton(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
    {
        const float* dof = pose.m_DoFArray + finger * kFingerDoFCount;
        for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const int32_t node = hand.boneIndex[finger * kPhalanxCount + phalanx];
            if (node < 0)
                continue;
            const float spread = phalanx == 0 ? dof[kFingerSpread] : 0.0f;
            SkeletonPoseApplyMuscles(skeleton, local, {0.0f, spread, dof[kPhalanxStretch[phalanx]], 0.0f}, node);
        }
    }
}
