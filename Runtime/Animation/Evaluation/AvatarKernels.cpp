#include "Runtime/Animation/Evaluation/AvatarKernels.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/HumanIK.h"
#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"
#include "Runtime/Animation/Evaluation/HumanPoseToSkeletonPose.h"
#include "Runtime/Animation/Evaluation/HumanTwist.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

namespace
{
const Human* AvatarKernelHuman(const AvatarConstant& constant, const AvatarOutput& output)
{
    const Human* human = AvatarHumanWithSkeleton(constant);
    return human != nullptr && output.m_MotionOutput != nullptr && output.m_HumanPose != nullptr ? human : nullptr;
}

float4 ApplyXform(const xform& x, const float4& p)
{
    return x.t + QuaternionRotate(x.q, x.s * p);
}

float4 Lerp3(const float4& a, const float4& b, float t)
{
    return a + t * (b - a);
}

// Per component 2·atan(v / w), w = 0 read as 1e-6.
float4 AngleVector(const float4& q)
{
    const float w = q.w == 0.0f ? 0.000001f : q.w;
    return {2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

// Zero unless above the threshold; doubled above ten times it.
float FootLimit(float limit, float threshold)
{
    if (!(limit > threshold)) return 0.0f;
    return limit > 10.0f * threshold ? 2.0f * limit : limit;
}

void ClearGoalWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = {0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace

void AvatarHumanRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                           AvatarWorkspace& workspace, AvatarOutput& output)
{
    const Human* human = AvatarKernelHuman(constant, output);
    if (human == nullptr) return;
    MotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPose;
    xform delta = MotionDeltaTransform(motion);

    float speed[2] = {0.0f, 0.0f};
    const xform* feet[2] = {&motion.m_LeftFootX, &motion.m_RightFootX};
    if (motion.m_DeltaTime != 0.0f)
        for (int i = 0; i < 2; ++i)
        {
            const float4 p = ApplyXform(delta, pose.m_GoalArray[i].m_X.t);
            const float4 local =
                QuaternionRotate(QuaternionConjugate(feet[i]->q), p - feet[i]->t) / feet[i]->s;
            speed[i] = Length3(local) / motion.m_DeltaTime;
        }

    if (!memory.m_FirstEval)
    {
        const float4 pivot = Lerp3(motion.m_LeftFootX.t, motion.m_RightFootX.t, memory.m_PivotWeight);
        float4 correction = memory.m_Pivot - pivot;
        const float k = input.m_PivotCorrection * motion.m_Weight;
        correction.x *= k;
        correction.z *= k;
        correction.y = 0.0f;
        delta.t = delta.t + QuaternionRotate(delta.q, delta.s * correction);
        SetMotionLinearVelocity(motion, delta.t);
    }

    const float sum = speed[0] + speed[1];
    const float r = sum > 0.0f ? std::clamp(speed[0] / sum, 0.0f, 1.0f) - 0.5f : 0.0f;
    memory.m_PivotWeight = 0.5f + r * motion.m_Weight;
    memory.m_Pivot = Lerp3(pose.m_GoalArray[0].m_X.t, pose.m_GoalArray[1].m_X.t, memory.m_PivotWeight);

    delta.t = human->scale * delta.t;
    workspace.m_RootX = XformMul(memory.m_AvatarX, delta);
}

void AvatarRootUpdate(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output,
                      AvatarMemory& memory)
{
    if (output.m_MotionOutput == nullptr) return;
    xform delta = MotionDeltaTransform(*output.m_MotionOutput);
    if (const Human* human = AvatarHumanWithSkeleton(constant)) delta.t = human->scale * delta.t;
    memory.m_AvatarX = XformMul(memory.m_AvatarX, delta);
}

void AvatarRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, int32_t keepBase)
{
    const Human* human = AvatarKernelHuman(constant, output);
    if (human == nullptr || output.m_HumanPoseBase == nullptr || workspace.m_BodySkeletonPose[0] == nullptr) return;
    const xform root = memory.m_AvatarX;
    HumanPose& pose = *output.m_HumanPose;
    HumanPose overridePose;
    HumanPoseInit(overridePose);
    HumanPoseCopy(keepBase == 1 ? *output.m_HumanPoseBase : overridePose, pose, 0);
    HumanPoseToSkeletonPose(*human, *output.m_HumanPoseBase, keepBase == 1 ? nullptr : &overridePose, root, pose,
                            *workspace.m_BodySkeletonPose[0], *workspace.m_BodySkeletonPose[1]);
    ClearGoalWeights(pose);
    if (input.m_SolveFeet)
    {
        AvatarFootSolver(1, constant, input, memory, workspace, output);
        AvatarFootSolver(0, constant, input, memory, workspace, output);
    }
}

void AvatarFootSolver(int32_t left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                      AvatarWorkspace& workspace, AvatarOutput& output)
{
    const Human* human = AvatarKernelHuman(constant, output);
    if (human == nullptr) return;
    HumanGoal& goal = output.m_HumanPose->m_GoalArray[left == 1 ? 0 : 1];
    xform& foot = left == 1 ? memory.m_LeftFootX : memory.m_RightFootX;
    const float4& allowance = output.m_MotionOutput->m_MaximumVector;
    const float dt = input.m_DeltaTime;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    const xform& avatar = memory.m_AvatarX;
    const float4 rootTranslation = QuaternionRotate(QuaternionConjugate(avatar.q), workspace.m_RootX.t - avatar.t);
    const float4 rootRotation = QuaternionNormalize(QuaternionMultiply(QuaternionConjugate(avatar.q), workspace.m_RootX.q));

    // Without elapsed time no speed can be measured: the foot stays where it was last frame rather
    // than dividing by zero.
    if (input.m_LimitFootMotion && !memory.m_FirstEval)
    {
        float4 d = {0.0f, 0.0f, 0.0f, 0.0f};
        float4 r = {0.0f, 0.0f, 0.0f, 1.0f};
        if (dt != 0.0f)
        {
            const float rootSpeed = Length3(rootTranslation) / dt;
            const float rootAngularSpeed = Length3(AngleVector(rootRotation)) / dt;

            d = QuaternionRotate(QuaternionConjugate(foot.q), goal.m_X.t - foot.t);
            const float distance = Length3(d);
            if (distance > 0.0f)
            {
                const float footSpeed = distance / dt;
                const float limit = FootLimit(rootSpeed + (left == 1 ? allowance.x : allowance.z), 0.1f);
                d = (std::min(footSpeed, limit) / footSpeed) * d;
            }

            r = QuaternionNormalize(QuaternionMultiply(QuaternionConjugate(foot.q), goal.m_X.q));
            float4 a = AngleVector(r);
            const float angle = Length3(a);
            if (angle > 0.0f)
            {
                const float footAngularSpeed = angle / dt;
                const float limit = FootLimit(rootAngularSpeed + (left == 1 ? allowance.y : allowance.w), 0.17453292f);
                a = (std::min(footAngularSpeed, limit) / footAngularSpeed) * a;
                const float4 half = TanHalfAngle(a);
                r = QuaternionNormalize({half.x, half.y, half.z, 1.0f});
            }
        }
        const xform moved = XformMul(foot, {d, r, {1.0f, 1.0f, 1.0f, 1.0f}});
        foot.t = moved.t;
        foot.q = moved.q;
        goal.m_X = {moved.t, moved.q, foot.s};
    }

    const float offset = human->scale * human->feetSpacing;
    float4 v = QuaternionRotate(goal.m_X.q, {0.0f, 0.0f, left == 1 ? -offset : offset, 0.0f});
    v.y = 0.0f;
    goal.m_X.t = goal.m_X.t + avatar.s * v;
}

void AvatarSkeletonIK(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace, int32_t firstIKPass)
{
    const Human* human = AvatarKernelHuman(constant, output);
    if (human == nullptr || workspace.m_BodySkeletonPose[0] == nullptr) return;
    HumanIKPass(human, *output.m_HumanPose, *workspace.m_BodySkeletonPose[0], *workspace.m_BodySkeletonPose[1],
                *workspace.m_BodySkeletonPose[2], firstIKPass, memory.m_LeftFootX, memory.m_RightFootX);
}

namespace
{
// Node n of the avatar skeleton is where the human skeleton's root sits. The workspace's hips
// (node 1) are re-expressed under that node's global transform, and the whole human pose is then
// scattered into the avatar pose.
template <class Pose, class ToEntry, class FromEntry>
void PlaceHumanSkeleton(const Skeleton& avatarSkeleton, Pose& out, SkeletonPose& body, const int32_t* humanIndex,
                        uint32_t humanCount, ToEntry toEntry, FromEntry fromEntry,
                        void (*globalChain)(const Skeleton&, const Pose&, Pose&, int32_t, int32_t),
                        void (*localChain)(const Skeleton&, const Pose&, Pose&, int32_t, int32_t))
{
    const int32_t n = humanIndex[0];
    if (n < 0 || uint32_t(n) >= out.count) return;
    if (body.count > 1) body.x[1] = XformMul(body.x[0], body.x[1]);
    globalChain(avatarSkeleton, out, out, n, 0);
    body.x[0] = fromEntry(out.x[n]);
    localChain(avatarSkeleton, out, out, n, 0);
    if (body.count > 1) body.x[1] = XformInvMul(body.x[0], body.x[1]);
    body.x[0] = fromEntry(out.x[n]);
    for (uint32_t i = 0; i < humanCount && i < body.count; ++i)
        if (humanIndex[i] >= 0 && uint32_t(humanIndex[i]) < out.count) out.x[humanIndex[i]] = toEntry(body.x[i]);
}
} // namespace

void AvatarSkeletonOutput(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output,
                          AvatarMemory& memory, AvatarWorkspace& workspace)
{
    const Human* human = AvatarKernelHuman(constant, output);
    const Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const SkeletonPose* avatarPose = constant.m_AvatarSkeletonPose.Get();
    if (human == nullptr || workspace.m_BodySkeletonPose[0] == nullptr || avatarSkeleton == nullptr ||
        avatarPose == nullptr || constant.m_HumanSkeletonIndexCount == 0)
        return;
    SkeletonPose& body = *workspace.m_BodySkeletonPose[1];
    SkeletonPoseCopy(*workspace.m_BodySkeletonPose[0], body);
    HumanTwistDistribute(*human, body, *workspace.m_BodySkeletonPose[2]);

    const int32_t* humanIndex = constant.m_HumanSkeletonIndexArray.Get();
    const uint32_t humanCount = constant.m_HumanSkeletonIndexCount;
    if (SkeletonPose* out = output.m_SkeletonPose)
    {
        SkeletonPoseCopy(*avatarPose, *out);
        out->x[0] = memory.m_AvatarX;
        PlaceHumanSkeleton(
            *avatarSkeleton, *out, body, humanIndex, humanCount, [](const xform& x) { return x; },
            [](const xform& x) { return x; }, &SkeletonPoseComputeGlobalChain, &SkeletonPoseComputeLocalChain);
    }
    else if (SkeletonMatrixPose* matrices = output.m_SkeletonMatrixPose)
    {
        SkeletonPoseToMatrixPose(*avatarPose, *matrices);
        matrices->x[0] = XformToMatrix(memory.m_AvatarX);
        PlaceHumanSkeleton(*avatarSkeleton, *matrices, body, humanIndex, humanCount, &XformToMatrix, &MatrixToXform,
                           &SkeletonMatrixPoseComputeGlobalChain, &SkeletonMatrixPoseComputeLocalChain);
    }
}
