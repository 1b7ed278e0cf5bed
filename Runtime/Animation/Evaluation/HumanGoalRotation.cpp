#include "Runtime/Animation/Evaluation/HumanGoalRotation.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

namespace
{
struct EndTwist
{
    float degrees; // |twist angle|
    float hy, hz;  // the half-angle tangents of the bend left without it
};

// The twist of a local rotation in its joint frame, split as a bend-after-twist joint splits it,
// whatever the node's own joint type.
EndTwist MeasureTwist(const Axes& axes, const float4& q)
{
    const float4 joint = QuaternionNormalize(
        QuaternionMultiply(QuaternionMultiply(QuaternionConjugate(axes.preQ), q), axes.postQ));
    const float w = joint.w == 0.0f ? 1e-6f : joint.w;
    const float a = joint.x / w, b = joint.y / w, c = joint.z / w;
    const float norm = 1.0f + a * a;
    return {std::fabs(2.0f * std::atan(a)) * 57.2957802f, (b - a * c) / norm, (c + a * b) / norm};
}

float4 ZeroMuscleRotation(const Axes& axes)
{
    return QuaternionNormalize(QuaternionMultiply(axes.preQ, QuaternionConjugate(axes.postQ)));
}
} // namespace

void HumanSetGoalRotation(const Human& human, const float4& g, uint32_t goal, SkeletonPose& local,
                          const SkeletonPose& global, SkeletonPose& work)
{
    const Skeleton& skeleton = *human.skeleton;
    const uint32_t endBone = uint32_t(HumanGoalBoneTable[goal][kGoalEndBone]);
    const int32_t end = human.boneIndex[endBone];
    const int32_t parent = skeleton.nodes[end].parentId;
    local.x[end].q = QuaternionNormalize(QuaternionMultiply(QuaternionConjugate(global.x[parent].q), g));
    HumanGoalTwistTransfer(human, local, work, uint32_t(HumanGoalBoneTable[goal][kGoalMiddleBone]), endBone, 0.05f, 1);
}

void HumanGoalTwistTransfer(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                            uint32_t endBone, float tolerance, int32_t passes)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t mid = human.boneIndex[midBone], end = human.boneIndex[endBone];
    if (mid == -1 || end == -1)
        return;
    const Axes* midAxes = SkeletonNodeAxes(skeleton, mid);
    const Axes* endAxes = SkeletonNodeAxes(skeleton, end);
    if (midAxes == nullptr || endAxes == nullptr)
        return;

    work.x[skeleton.nodes[mid].parentId].q = {0.0f, 0.0f, 0.0f, 1.0f};
    SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, end, mid);
    const float4 kept = work.x[end].q;
    const float4 midAxisRef = local.x[mid].q;
    float previous = 360.0f;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const EndTwist twist = MeasureTwist(*endAxes, local.x[end].q);
        if (twist.degrees < tolerance || (pass >= 2 && twist.degrees > previous))
            break;
        if (pass == 0)
        {
            local.x[mid].q = ZeroMuscleRotation(*midAxes);
            local.x[end].q = ZeroMuscleRotation(*endAxes);
        }
        else
        {
            const float4 bend = QuaternionNormalize({0.0f, twist.hy, twist.hz, 1.0f});
            local.x[end].q = QuaternionNormalize(
                QuaternionMultiply(QuaternionMultiply(endAxes->preQ, bend), QuaternionConjugate(endAxes->postQ)));
        }
        SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, end, mid);
        const float4 reached = work.x[end].q;
        local.x[mid].q = QuaternionNormalize(
            QuaternionMultiply(QuaternionMultiply(kept, QuaternionConjugate(reached)), local.x[mid].q));
        SkeletonAlignNodeAxis(skeleton, midAxisRef, local.x[mid].q, mid);
        SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, end, mid);
        work.x[end].q = kept;
        SkeletonPoseComputeLocalRotationChain(skeleton, work, local, end, end);
        previous = twist.degrees;
    }
}
