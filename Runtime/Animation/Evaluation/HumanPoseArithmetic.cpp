#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"

#include <utility>

#include "Runtime/Animation/Evaluation/HumanPoseParts.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"

namespace
{
const float4 kUnitScale = {1.0f, 1.0f, 1.0f, 1.0f};

// The signs that mirror the spine and chest muscles, then neck, head, eyes and jaw: the
// left-right and twist muscles turn the other way.
const float kTrunkMirror[kMuscleNeck - kMuscleSpine] = {1, -1, -1, 1, -1, -1};
const float kHeadMirror[kMuscleLeftLeg - kMuscleNeck] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

// Keeps a mirrored goal's own axes: a half turn about y for the feet, about z for the hands.
const float4 kGoalMirrorCorrection[kHumanGoalCount] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};

} // namespace

xform MirrorXform(const xform& x)
{
    return {{-x.t.x, x.t.y, x.t.z, x.t.w}, {x.q.x, -x.q.y, -x.q.z, x.q.w}, x.s};
}

xform MirrorGoalXform(const xform& x, uint32_t goal)
{
    xform mirrored = MirrorXform(x);
    mirrored.q = QuaternionNormalize(QuaternionMultiply(mirrored.q, kGoalMirrorCorrection[goal]));
    return mirrored;
}

void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachHumanPoseTransform([](uint32_t, xform& r, const xform& x, const xform& y) { r = XformMul(x, y); }, result, a,
                              b);
    ForEachHumanPoseMuscle([](uint32_t, float& r, float x, float y) { r = x + y; }, result, a, b);
}

void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachHumanPoseTransform(
        [](uint32_t, xform& r, const xform& x, const xform& y) {
            const float4 inverseQ = QuaternionConjugate(y.q);
            r = {QuaternionRotate(inverseQ, x.t - y.t), QuaternionNormalize(QuaternionMultiply(inverseQ, x.q)),
                 kUnitScale};
        },
        result, a, b);
    ForEachHumanPoseMuscle([](uint32_t, float& r, float x, float y) { r = x - y; }, result, a, b);
}

void HumanPoseWeight(HumanPose& result, const HumanPose& source, float w)
{
    ForEachHumanPoseTransform(
        [w](uint32_t, xform& r, const xform& x) {
            r = {w * x.t, QuaternionWeight(x.q, w), kUnitScale};
        },
        result, source);
    ForEachHumanPoseMuscle([w](uint32_t, float& r, float x) { r = w * x; }, result, source);
}

void HumanPoseMirror(HumanPose& pose)
{
    for (uint32_t i = 0; i < kMuscleNeck - kMuscleSpine; ++i)
        pose.m_DoFArray[kMuscleSpine + i] *= kTrunkMirror[i];
    for (uint32_t i = 0; i < kMuscleLeftLeg - kMuscleNeck; ++i)
        pose.m_DoFArray[kMuscleNeck + i] *= kHeadMirror[i];
    for (uint32_t i = 0; i < kArmMuscleCount; ++i)
        std::swap(pose.m_DoFArray[kMuscleLeftArm + i], pose.m_DoFArray[kMuscleRightArm + i]);
    for (uint32_t i = 0; i < kLegMuscleCount; ++i)
        std::swap(pose.m_DoFArray[kMuscleLeftLeg + i], pose.m_DoFArray[kMuscleRightLeg + i]);

    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
        pose.m_GoalArray[k].m_X = MirrorGoalXform(pose.m_GoalArray[k].m_X, k);
    pose.m_RootX = MirrorXform(pose.m_RootX);

    for (uint32_t i = 0; i < kHandDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);

    for (float4& tdof : pose.m_TDoFArray)
        tdof.x = -tdof.x;
    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
}
