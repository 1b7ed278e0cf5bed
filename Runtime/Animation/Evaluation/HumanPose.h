#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/HumanNames.h"

// One limb goal: where the hand or foot should be, how strongly, and the hint for its middle joint.
struct HumanGoal
{
    xform m_X;
    float m_WeightT;
    float m_WeightR;
    float4 m_HintT;
    float m_HintWeightT;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

struct HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount]; // finger × 4 + finger muscle
    float m_Override;
    float m_CloseOpen;
    float m_InOut;
    float m_Grab;
};

// A humanoid pose in muscle space.
struct HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount]; // left foot, right foot, left hand, right hand
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount];
    float4 m_TDoFArray[kHumanTDoFCount];
};

// Which parts of a pose an operation touches: bit 0 the root, 1-52 the muscles, 53-56 the goals,
// 57 and 58 the hands' finger muscles, 59-65 the translation degrees of freedom.
struct HumanPoseMask
{
    uint32_t m_Words[3];
};

enum
{
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,
    kMaskGoalStartIndex = kMaskDoFStartIndex + kMuscleCount,
    kMaskLeftHandIndex = kMaskGoalStartIndex + kHumanGoalCount,
    kMaskRightHandIndex = kMaskLeftHandIndex + 1,
    kMaskTDoFStartIndex = kMaskRightHandIndex + 1,
    kMaskBitCount = kMaskTDoFStartIndex + kHumanTDoFCount,
};

inline uint32_t HumanPoseMaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return (mask.m_Words[bit / 32] >> (bit % 32)) & 1u;
}

void HumanPoseMaskSetAll(HumanPoseMask& mask);
uint32_t HumanPoseMaskGoal0(const HumanPoseMask& mask);
uint32_t HumanPoseMaskGoal1(const HumanPoseMask& mask);

HumanPose& HumanPoseInit(HumanPose& pose);
HandPose& HandPoseInit(HandPose& pose);
void HandPoseCopyDoF(const HandPose& source, HandPose& destination);
