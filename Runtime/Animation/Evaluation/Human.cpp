#include "Runtime/Animation/Evaluation/Human.h"

#include "Runtime/Animation/Evaluation/HumanPoseToSkeletonPose.h"

namespace
{
// The bones every body-frame and retargeting pass reads without asking.
const HumanBone kRequiredBones[] = {
    kBoneHips,          kBoneLeftUpperLeg, kBoneRightUpperLeg, kBoneLeftLowerLeg, kBoneRightLowerLeg,
    kBoneLeftFoot,      kBoneRightFoot,    kBoneSpine,         kBoneHead,         kBoneLeftUpperArm,
    kBoneRightUpperArm, kBoneLeftLowerArm, kBoneRightLowerArm, kBoneLeftHand,     kBoneRightHand,
};

// The bones whose joint frames the retargeting and the limb and look-at solves read; the eyes
// only when present.
const HumanBone kFramedBones[] = {
    kBoneLeftUpperLeg,  kBoneRightUpperLeg, kBoneLeftLowerLeg, kBoneRightLowerLeg, kBoneLeftFoot,
    kBoneRightFoot,     kBoneHead,          kBoneLeftUpperArm, kBoneRightUpperArm, kBoneLeftLowerArm,
    kBoneRightLowerArm, kBoneLeftHand,      kBoneRightHand,    kBoneLeftEye,       kBoneRightEye,
};

bool IsNodeOrMissing(const Skeleton& skeleton, int32_t node)
{
    return node == -1 || (node >= 0 && uint32_t(node) < skeleton.nodeCount);
}

bool HasAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t k = skeleton.nodes[node].axesId;
    return k >= 0 && uint32_t(k) < skeleton.axesCount;
}

bool IsHandInSkeleton(const Hand* hand, const Skeleton& skeleton)
{
    if (hand == nullptr)
        return false;
    for (int32_t node : hand->boneIndex)
        if (!IsNodeOrMissing(skeleton, node))
            return false;
    return true;
}
} // namespace

const char* FindHumanError(const Human& human)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const SkeletonPose* pose = human.skeletonPose.Get();
    if (skeleton == nullptr || pose == nullptr || pose->count != skeleton->nodeCount || skeleton->nodeCount == 0)
        return "the human has no skeleton or no default pose for it";
    for (int32_t node : human.boneIndex)
        if (!IsNodeOrMissing(*skeleton, node))
            return "a human bone names a node outside the human skeleton";
    for (HumanBone bone : kRequiredBones)
        if (human.boneIndex[bone] == -1)
            return "the human lacks a required bone";
    if (skeleton->nodes[human.boneIndex[kBoneHips]].parentId != 0)
        return "the human's hips are not a child of its root node";
    if ((human.hasLeftHand && !IsHandInSkeleton(human.leftHand.Get(), *skeleton)) ||
        (human.hasRightHand && !IsHandInSkeleton(human.rightHand.Get(), *skeleton)))
        return "a hand of the human names a node outside the human skeleton";
    for (HumanBone bone : kFramedBones)
        if (human.boneIndex[bone] != -1 && !HasAxes(*skeleton, human.boneIndex[bone]))
            return "a limb, head or eye bone of the human has no joint frame";
    for (uint32_t k = 0; human.hasTDoF && k < kHumanTDoFCount; ++k)
    {
        const int32_t frame = human.boneIndex[HumanTDoFFrameBone[k]];
        if (human.boneIndex[GetTDoFBone(k)] != -1 && frame != -1 && !HasAxes(*skeleton, frame))
            return "a bone the translation entries move along has no joint frame";
    }
    float total = 0.0f;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        if (human.boneIndex[bone] != -1)
            total += human.boneMass[bone];
    if (!(total > 0.0f))
        return "the human's bones have no mass";
    return nullptr;
}
