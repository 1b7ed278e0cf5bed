#include "Runtime/Animation/Evaluation/HumanIK.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanGoalRotation.h"
#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/HumanLimbSolve.h"
#include "Runtime/Animation/Evaluation/HumanLookAt.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

namespace
{
bool IsFinite3(const float4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite4(const float4& v)
{
    return IsFinite3(v) && std::isfinite(v.w);
}

// The weight as the solve may use it: 0 unless it and what it weighs are finite.
float Usable(float weight, bool finiteInput)
{
    return finiteInput && std::isfinite(weight) ? weight : 0.0f;
}

float Clamp01(float w)
{
    return w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
}

struct GoalWeights
{
    float t, r, hint;
};

GoalWeights UsableGoalWeights(const HumanGoal& goal)
{
    return {Usable(goal.m_WeightT, IsFinite3(goal.m_X.t)), Usable(goal.m_WeightR, IsFinite4(goal.m_X.q)),
            Usable(goal.m_HintWeightT, IsFinite3(goal.m_HintT))};
}

float4 UsableLookAtWeights(const HumanPose& pose)
{
    const bool target = IsFinite3(pose.m_LookAtPosition);
    const float4& w = pose.m_LookAtWeight;
    return {Usable(w.x, target), Usable(w.y, target), Usable(w.z, target), Usable(w.w, target)};
}

struct Limb
{
    int32_t top, mid, end;
};

Limb GoalLimb(const Human& human, uint32_t goal)
{
    const int32_t* bones = HumanGoalBoneTable[goal];
    return {human.boneIndex[bones[kGoalTopBone]], human.boneIndex[bones[kGoalMiddleBone]],
            human.boneIndex[bones[kGoalEndBone]]};
}
} // namespace

bool HumanIKIsActive(const HumanPose& pose)
{
    const float4 look = UsableLookAtWeights(pose);
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        return true;
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        const GoalWeights w = UsableGoalWeights(goal);
        if (w.t > 0.0f || w.r > 0.0f || w.hint > 0.0f)
            return true;
    }
    return false;
}

void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t hips = human.boneIndex[kBoneHips];
    const float4 look = UsableLookAtWeights(pose);
    const float4 lookWeights = {Clamp01(look.x), Clamp01(look.y), Clamp01(look.z), Clamp01(look.w)};
    HumanSolveLookAt(human, pose.m_LookAtPosition, lookWeights, local, global);

    for (uint32_t i = 0; i < kHumanGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        const GoalWeights w = UsableGoalWeights(goal);
        const Limb limb = GoalLimb(human, i);
        if (w.t > 0.0f)
        {
            SkeletonPoseComputeGlobalChain(skeleton, local, global, limb.end, hips);
            const float wT = Clamp01(w.t);
            const float4 end = global.x[limb.end].t;
            const float4 target = end + wT * (goal.m_X.t - end);
            const float stretch = wT * (IsLegGoal(i) ? human.legStretch : human.armStretch);
            HumanLimbStretch(limb.top, limb.mid, limb.end, target, stretch, local, global);
            SkeletonPoseComputeGlobalChain(skeleton, local, global, limb.end, limb.top);
            HumanSolveLimb(skeleton, limb.top, limb.mid, limb.end, goal.m_X, wT, local, global);
        }
        if (w.hint > 0.0f)
        {
            SkeletonPoseComputeGlobalChain(skeleton, local, global, limb.end, limb.top);
            HumanSolveLimbHint(skeleton, limb.top, limb.mid, limb.end, goal.m_HintT, Clamp01(w.hint), local, global,
                               0.05f);
        }
    }

    for (uint32_t i = 0; i < kHumanGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        const float wR = UsableGoalWeights(goal).r;
        if (!(wR > 0.0f))
            continue;
        const int32_t end = GoalLimb(human, i).end;
        SkeletonPoseComputeGlobalChain(skeleton, local, global, end, hips);
        // The goal's rotation is the end bone's joint frame, not the bone's own rotation.
        const float4 post = SkeletonNodeAxes(skeleton, end)->postQ;
        const float4 q = QuaternionNormalize(QuaternionMultiply(global.x[end].q, post));
        const float4 g = AlignQuaternion(goal.m_X.q, q);
        const float4 r = QuaternionNormalize(q + Clamp01(wR) * (g - q));
        HumanSetGoalRotation(human, QuaternionNormalize(QuaternionMultiply(r, QuaternionConjugate(post))), i, local,
                             global, work);
    }
}

void HumanIKPass(const Human* human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work,
                 int32_t refreshHints, xform& leftFootX, xform& rightFootX)
{
    if (human == nullptr || human->skeleton.Get() == nullptr || human->skeleton->nodeCount == 0)
        return;
    const bool active = HumanIKIsActive(pose);
    local.x[0] = pose.m_RootX;
    if (active || refreshHints == 1)
        SkeletonPoseComputeGlobal(*human->skeleton, local, global);
    if (refreshHints == 1)
        for (uint32_t i = 0; i < kHumanGoalCount; ++i)
            pose.m_GoalArray[i].m_HintT = HumanComputeGoalHint(*human, global, i);
    if (active)
        HumanSolveIK(*human, pose, local, global, work);
    leftFootX = pose.m_GoalArray[0].m_X;
    rightFootX = pose.m_GoalArray[1].m_X;
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = {0.0f, 0.0f, 0.0f, 0.0f};
}
