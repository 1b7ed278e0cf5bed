#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"

#include <cassert>

namespace
{
const float kThird = 0.33333334f;

float4 BonePosition(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    return global.x[human.boneIndex[bone]].t;
}

float4 Midpoint(const Human& human, const SkeletonPose& global, uint32_t a, uint32_t b)
{
    return 0.5f * (BonePosition(human, global, a) + BonePosition(human, global, b));
}

bool HasBone(const Human& human, uint32_t bone)
{
    return human.boneIndex[bone] >= 0;
}
} // namespace

float4 HumanBoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    const auto p = [&](uint32_t b) { return BonePosition(human, global, b); };
    const auto mid = [&](uint32_t a, uint32_t b) { return Midpoint(human, global, a, b); };
    switch (bone)
    {
    case kBoneHips:
        return kThird * (p(kBoneLeftUpperLeg) + p(kBoneRightUpperLeg) + p(kBoneSpine));
    case kBoneLeftUpperLeg:
        return mid(kBoneLeftUpperLeg, kBoneLeftLowerLeg);
    case kBoneRightUpperLeg:
        return mid(kBoneRightUpperLeg, kBoneRightLowerLeg);
    case kBoneLeftLowerLeg:
        return mid(kBoneLeftLowerLeg, kBoneLeftFoot);
    case kBoneRightLowerLeg:
        return mid(kBoneRightLowerLeg, kBoneRightFoot);
    case kBoneSpine:
        if (HasBone(human, kBoneChest))
            return mid(kBoneSpine, kBoneChest);
        return 0.1f * p(kBoneSpine) + 0.45f * (p(kBoneLeftUpperArm) + p(kBoneRightUpperArm));
    case kBoneChest:
        if (HasBone(human, kBoneNeck) && HasBone(human, kBoneLeftShoulder) && HasBone(human, kBoneRightShoulder))
            return 0.25f * (p(kBoneChest) + p(kBoneNeck) + p(kBoneLeftShoulder) + p(kBoneRightShoulder));
        return kThird * (p(kBoneChest) + p(kBoneLeftUpperArm) + p(kBoneRightUpperArm));
    case kBoneNeck:
        return mid(kBoneNeck, kBoneHead);
    case kBoneLeftShoulder:
        return mid(kBoneLeftShoulder, kBoneLeftUpperArm);
    case kBoneRightShoulder:
        return mid(kBoneRightShoulder, kBoneRightUpperArm);
    case kBoneLeftUpperArm:
        return mid(kBoneLeftUpperArm, kBoneLeftLowerArm);
    case kBoneRightUpperArm:
        return mid(kBoneRightUpperArm, kBoneRightLowerArm);
    case kBoneLeftLowerArm:
        // The upper-arm joint, not the lower-arm one, unlike the right side: existing avatars'
        // body frames depend on it.
        return mid(kBoneLeftUpperArm, kBoneLeftHand);
    case kBoneRightLowerArm:
        return mid(kBoneRightLowerArm, kBoneRightHand);
    default:
        return p(bone);
    }
}

float4 HumanComputeBodyOrientation(const Human& human, const SkeletonPose& global)
{
    const float4 hips = Midpoint(human, global, kBoneLeftUpperLeg, kBoneRightUpperLeg);
    const float4 shoulders = Midpoint(human, global, kBoneLeftUpperArm, kBoneRightUpperArm);
    const float4 up = Normalize3(shoulders - hips);
    const float4 right =
        Normalize3((BonePosition(human, global, kBoneRightUpperLeg) - BonePosition(human, global, kBoneLeftUpperLeg)) +
                   (BonePosition(human, global, kBoneRightUpperArm) - BonePosition(human, global, kBoneLeftUpperArm)));
    const float4 forward = Cross3(right, up);
    const float4 basis = QuatFromBasis(Cross3(up, forward), up, forward);
    return QuaternionNormalize(QuaternionMultiply(basis, QuaternionConjugate(human.rootX.q)));
}

void HumanComputeBodyX(xform& result, const Human& human, const SkeletonPose& global)
{
    float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!HasBone(human, bone))
            continue;
        sum = sum + human.boneMass[bone] * HumanBoneCenter(human, global, bone);
        total += human.boneMass[bone];
    }
    assert(total > 0.0f && "FindHumanError refuses a human whose bones have no mass");
    result.t = sum / float4{total, total, total, total};
    result.q = HumanComputeBodyOrientation(human, global);
    result.s = {1.0f, 1.0f, 1.0f, 1.0f};
}
