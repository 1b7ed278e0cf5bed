#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"

#include <cstring>

#include "Runtime/Animation/Evaluation/HumanPoseParts.h"

namespace
{
// A shoulder's down-up and front-back turn, as far as the upper arm can take it over.
const float kShoulderDownUpToArm = 0.15f;
const float kShoulderFrontBackToArm = 0.28125f;

void FoldThree(float* dof, uint32_t from, uint32_t onto)
{
    for (uint32_t i = 0; i < 3; ++i)
    {
        dof[onto + i] += dof[from + i];
        dof[from + i] = 0.0f;
    }
}

// The shoulder's two muscles lead its arm group; the arm's down-up and front-back follow them.
void FoldShoulder(float* dof, uint32_t group)
{
    dof[group + 2] += kShoulderDownUpToArm * dof[group];
    dof[group + 3] += kShoulderFrontBackToArm * dof[group + 1];
    dof[group] = 0.0f;
    dof[group + 1] = 0.0f;
}

bool IsFullMask(const HumanPoseMask& mask)
{
    HumanPoseMask full;
    HumanPoseMaskSetAll(full);
    return std::memcmp(mask.m_Words, full.m_Words, sizeof(full.m_Words)) == 0;
}
} // namespace

void HumanPoseClear(HumanPose& pose)
{
    ForEachHumanPoseTransform([](uint32_t, xform& x) { x = XFormIdentity(); }, pose);
    ForEachHumanPoseMuscle([](uint32_t, float& value) { value = 0.0f; }, pose);
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, int musclesOnly)
{
    if (musclesOnly == 0)
        ForEachHumanPoseTransform([](uint32_t, xform& out, const xform& x) { out = x; }, destination, source);
    std::memcpy(destination.m_DoFArray, source.m_DoFArray, sizeof(destination.m_DoFArray));
    HandPoseCopyDoF(source.m_LeftHandPose, destination.m_LeftHandPose);
    HandPoseCopyDoF(source.m_RightHandPose, destination.m_RightHandPose);
    std::memcpy(destination.m_TDoFArray, source.m_TDoFArray, sizeof(destination.m_TDoFArray));
}

void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFullMask(mask))
    {
        HumanPoseCopy(destination, source, 0);
        return;
    }
    ForEachHumanPoseTransform(
        [&mask](uint32_t bit, xform& out, const xform& x) { out = HumanPoseMaskBit(mask, bit) ? x : XFormIdentity(); },
        destination, source);
    ForEachHumanPoseMuscle(
        [&mask](uint32_t bit, float& out, float value) { out = HumanPoseMaskBit(mask, bit) ? value : 0.0f; },
        destination, source);
}

void HumanFoldMissingBones(const Human& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    if (human.boneIndex[kBoneNeck] < 0)
        FoldThree(dof, kMuscleNeck, kMuscleHead);
    if (human.boneIndex[kBoneChest] < 0)
        FoldThree(dof, kMuscleChest, kMuscleSpine);
    if (human.boneIndex[kBoneLeftShoulder] < 0)
        FoldShoulder(dof, kMuscleLeftArm);
    if (human.boneIndex[kBoneRightShoulder] < 0)
        FoldShoulder(dof, kMuscleRightArm);
}
