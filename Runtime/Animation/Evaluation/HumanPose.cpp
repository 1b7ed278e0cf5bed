#include "Runtime/Animation/Evaluation/HumanPose.h"

#include <cstring>

static_assert(kMaskBitCount == 66, "a pose mask selects 66 parts");

void HumanPoseMaskSetAll(HumanPoseMask& mask)
{
    mask.m_Words[0] = 0xFFFFFFFFu;
    mask.m_Words[1] = 0xFFFFFFFFu;
    mask.m_Words[2] = (1u << (kMaskBitCount - 64)) - 1u;
}

uint32_t HumanPoseMaskGoal0(const HumanPoseMask& mask)
{
    return HumanPoseMaskBit(mask, kMaskGoalStartIndex);
}

uint32_t HumanPoseMaskGoal1(const HumanPoseMask& mask)
{
    return HumanPoseMaskBit(mask, kMaskGoalStartIndex + 1);
}

HandPose& HandPoseInit(HandPose& pose)
{
    pose.m_GrabX = XFormIdentity();
    for (float& dof : pose.m_DoFArray)
        dof = 0.0f;
    pose.m_Override = 0.0f;
    pose.m_CloseOpen = 0.0f;
    pose.m_InOut = 0.0f;
    pose.m_Grab = 0.0f;
    return pose;
}

HumanPose& HumanPoseInit(HumanPose& pose)
{
    const float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    pose.m_RootX = XFormIdentity();
    pose.m_LookAtPosition = zero;
    pose.m_LookAtWeight = zero;
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = XFormIdentity();
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintT = zero;
        goal.m_HintWeightT = 0.0f;
    }
    HandPoseInit(pose.m_LeftHandPose);
    HandPoseInit(pose.m_RightHandPose);
    for (float& dof : pose.m_DoFArray)
        dof = 0.0f;
    for (float4& tdof : pose.m_TDoFArray)
        tdof = zero;
    return pose;
}

void HandPoseCopyDoF(const HandPose& source, HandPose& destination)
{
    std::memcpy(destination.m_DoFArray, source.m_DoFArray, sizeof(destination.m_DoFArray));
}
