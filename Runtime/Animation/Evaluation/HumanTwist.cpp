#include "Runtime/Animation/Evaluation/HumanTwist.h"

#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

void HumanTwistSolve(const Human& human, SkeletonPose& local, SkeletonPose& global, uint32_t boneA, uint32_t boneB,
                     float factor)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t a = human.boneIndex[boneA];
    const int32_t b = human.boneIndex[boneB];
    if (a == -1 || b == -1 || SkeletonNodeAxes(skeleton, a) == nullptr)
        return;
    const Axes& axes = *SkeletonNodeAxes(skeleton, a);
    global.x[skeleton.nodes[a].parentId].q = {0.0f, 0.0f, 0.0f, 1.0f};
    SkeletonPoseComputeGlobalRotationChain(skeleton, local, global, b, a);
    const float4 oldA = local.x[a].q;
    const float4 keptB = global.x[b].q;

    float4 muscle = RotationToMuscles(axes, oldA);
    muscle.x *= factor;
    SkeletonPoseApplyMuscles(skeleton, local, muscle, a);
    // Only the twist may change: the bend of the rebuilt rotation is turned back onto the old one.
    SkeletonAlignNodeAxis(skeleton, oldA, local.x[a].q, a);

    SkeletonPoseComputeGlobalRotationChain(skeleton, local, global, b, a);
    global.x[b].q = keptB;
    SkeletonPoseComputeLocalRotationChain(skeleton, global, local, b, b);
}

void HumanTwistDistribute(const Human& human, SkeletonPose& local, SkeletonPose& global)
{
    struct Pair
    {
        HumanBone a, b;
        float Human::*factor;
    };
    static const Pair kPairs[] = {
        {kBoneLeftLowerArm, kBoneLeftHand, &Human::foreArmTwist},
        {kBoneLeftUpperArm, kBoneLeftLowerArm, &Human::armTwist},
        {kBoneRightLowerArm, kBoneRightHand, &Human::foreArmTwist},
        {kBoneRightUpperArm, kBoneRightLowerArm, &Human::armTwist},
        {kBoneLeftLowerLeg, kBoneLeftFoot, &Human::legTwist},
        {kBoneLeftUpperLeg, kBoneLeftLowerLeg, &Human::upperLegTwist},
        {kBoneRightLowerLeg, kBoneRightFoot, &Human::legTwist},
        {kBoneRightUpperLeg, kBoneRightLowerLeg, &Human::upperLegTwist},
    };
    for (const Pair& pair : kPairs)
        HumanTwistSolve(human, local, global, pair.a, pair.b, human.*pair.factor);
}
