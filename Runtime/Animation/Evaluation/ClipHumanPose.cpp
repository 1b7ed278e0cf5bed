#include "Runtime/Animation/Evaluation/ClipHumanPose.h"

#include <vector>


#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/ClipSampling.h"
#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"

namespace
{
// Where the muscle channels start among the human curve names, after the motion, root and goal
// transforms.
enum : uint32_t
{
    kMuscleChannel = 14 + 7 * kHumanGoalCount,
    kLeftHandChannel = kMuscleChannel + kMuscleCount,
    kRightHandChannel = kLeftHandChannel + kHandDoFCount,
    kTDoFChannel = kRightHandChannel + kHandDoFCount,
};
static_assert(kTDoFChannel + 3 * kHumanTDoFCount == kHumanCurveCount, "the human curve names end with the TDOFs");

// One value per curve: the clip's reference pose where it stores one, its start values elsewhere.
std::vector<float> ClipReferenceValues(const ClipMuscleConstant& constant)
{
    std::vector<float> values(ClipCurveCount(constant), 0.0f);
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const float* reference = constant.m_ValueArrayReferencePose.Get();
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (reference != nullptr && i < constant.m_ValueArrayReferencePoseCount)
            values[i] = reference[i];
        else if (deltas != nullptr && i < constant.m_ValueArrayDeltaCount)
            values[i] = deltas[i].m_Start;
    }
    return values;
}

float ChannelValue(const ClipMuscleConstant& constant, const float* values, uint32_t channel)
{
    const int32_t curve = constant.m_IndexArray[channel];
    return curve >= 0 ? values[curve] : 0.0f;
}
} // namespace

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const float* values, const xform& rootX, bool mirror,
                           HumanPose& pose)
{
    // Filled as the clip has it, then mirrored whole (the root back first, so that it ends as given).
    pose.m_RootX = mirror ? MirrorXform(rootX) : rootX;
    xform clipRoot;
    GetRootTransformFromValues(constant, values, clipRoot);
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        xform clipGoal;
        GetGoalTransformFromValues(constant, values, goal, clipGoal);
        pose.m_GoalArray[goal].m_X = XformMul(pose.m_RootX, XformInvMul(clipRoot, clipGoal));
    }
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = ChannelValue(constant, values, kMuscleChannel + i);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = ChannelValue(constant, values, kLeftHandChannel + i);
        pose.m_RightHandPose.m_DoFArray[i] = ChannelValue(constant, values, kRightHandChannel + i);
    }
    for (uint32_t i = 0; i < kHumanTDoFCount; ++i)
        pose.m_TDoFArray[i] = {ChannelValue(constant, values, kTDoFChannel + 3 * i),
                               ChannelValue(constant, values, kTDoFChannel + 3 * i + 1),
                               ChannelValue(constant, values, kTDoFChannel + 3 * i + 2), 0.0f};
    if (mirror)
        HumanPoseMirror(pose);
}

void EvaluateClipReferencePose(const ClipMuscleConstant& constant, HumanPose& pose)
{
    const std::vector<float> values = ClipReferenceValues(constant);
    xform root;
    GetRootTransformFromValues(constant, values.data(), root);
    HumanPoseInit(pose);
    EvaluateClipHumanPose(constant, values.data(), root, false, pose);
    if (constant.m_Mirror)
        HumanPoseMirror(pose);
}
