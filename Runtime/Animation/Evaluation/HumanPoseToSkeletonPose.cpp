#include "Runtime/Animation/Evaluation/HumanPoseToSkeletonPose.h"

#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"
#include "Runtime/Animation/Evaluation/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

const uint32_t HumanTDoFFrameBone[kHumanTDoFCount] = {kBoneHips, kBoneSpine, kBoneChest, kBoneHips,
                                                      kBoneHips, kBoneChest, kBoneChest};

namespace
{
xform ScaledIntoWorld(const xform& X, xform x, float scale)
{
    x.t = scale * x.t;
    return XformMul(X, x);
}
} // namespace

void HumanApplyTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    for (uint32_t k = 0; k < kHumanTDoFCount; ++k)
    {
        const int32_t moved = human.boneIndex[GetTDoFBone(k)];
        const int32_t frame = human.boneIndex[HumanTDoFFrameBone[k]];
        if (moved == -1 || frame == -1)
            continue;
        // The chain from the frame bone down, relative to the frame bone's parent.
        global.x[skeleton.nodes[frame].parentId] = XFormIdentity();
        SkeletonPoseComputeGlobalChain(skeleton, local, global, moved, frame);
        const xform& frameX = global.x[frame];
        const float4 r = QuaternionNormalize(QuaternionMultiply(frameX.q, SkeletonNodeAxes(skeleton, frame)->postQ));
        const float4 offset = QuaternionRotate(r, frameX.s * (human.scale * pose.m_TDoFArray[k]));
        float4& t = global.x[moved].t;
        t = {t.x + offset.x, t.y + offset.y, t.z + offset.z, t.w};
        SkeletonPoseComputeLocalChain(skeleton, global, local, moved, frame);
    }
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* overridePose, const xform& X,
                             HumanPose& out, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    HumanPoseCopy(out, source, 0);
    out.m_RootX = ScaledIntoWorld(X, out.m_RootX, human.scale);
    const HumanPose& goals = overridePose != nullptr ? *overridePose : source;
    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
    {
        xform& goal = out.m_GoalArray[k].m_X;
        goal = ScaledIntoWorld(X, goals.m_GoalArray[k].m_X, human.scale);
        if (k > 1)
            continue;
        // The leg reaches for the ankle, a foot's length behind the foot goal.
        const float length = SkeletonNodeAxes(skeleton, human.boneIndex[kBoneLeftFoot + k])->length;
        goal.t = goal.t + QuaternionRotate(goal.q, {-length * goal.s.x, 0.0f, 0.0f, 0.0f});
    }

    SkeletonPoseCopy(*human.skeletonPose, local);
    HumanFoldMissingBones(human, out);
    HumanApplyMuscles(human, out, local);
    SkeletonPoseComputeGlobal(skeleton, local, global);

    xform body;
    HumanComputeBodyX(body, human, global);
    const int32_t hips = human.boneIndex[kBoneHips];
    const xform hipsInBody = XformInvMul(body, global.x[hips]);
    local.x[hips] = {hipsInBody.t, hipsInBody.q, global.x[hips].s};

    if (overridePose != nullptr)
    {
        HumanPoseCopy(out, *overridePose, 1);
        HumanFoldMissingBones(human, out);
        HumanApplyMuscles(human, out, local);
    }
    if (human.hasTDoF)
        HumanApplyTDoF(human, out, local, global);
    local.x[0] = out.m_RootX;
}
