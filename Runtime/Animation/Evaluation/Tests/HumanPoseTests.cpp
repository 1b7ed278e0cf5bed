#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "Runtime/Animation/Evaluation/HumanPose.h"

namespace
{
void ExpectIdentity(const xform& x)
{
    EXPECT_EQ(x.t.x, 0.0f);
    EXPECT_EQ(x.t.y, 0.0f);
    EXPECT_EQ(x.t.z, 0.0f);
    EXPECT_EQ(x.q.x, 0.0f);
    EXPECT_EQ(x.q.y, 0.0f);
    EXPECT_EQ(x.q.z, 0.0f);
    EXPECT_EQ(x.q.w, 1.0f);
    EXPECT_EQ(x.s.x, 1.0f);
    EXPECT_EQ(x.s.y, 1.0f);
    EXPECT_EQ(x.s.z, 1.0f);
}
} // namespace

// The pose operations address fields by these positions and vectors load whole.
static_assert(offsetof(xform, q) == 16 && offsetof(xform, s) == 32 && sizeof(xform) == 48);
static_assert(offsetof(HumanGoal, m_WeightT) == 48 && offsetof(HumanGoal, m_WeightR) == 52 &&
              offsetof(HumanGoal, m_HintT) == 64 && offsetof(HumanGoal, m_HintWeightT) == 80);
static_assert(offsetof(HandPose, m_DoFArray) == 48 && offsetof(HandPose, m_Override) == 128 &&
              offsetof(HandPose, m_Grab) == 140);
static_assert(offsetof(HumanPose, m_LookAtPosition) == 48 && offsetof(HumanPose, m_LookAtWeight) == 64 &&
              offsetof(HumanPose, m_GoalArray) == 80);
static_assert(offsetof(HumanPose, m_LeftHandPose) < offsetof(HumanPose, m_RightHandPose) &&
              offsetof(HumanPose, m_RightHandPose) < offsetof(HumanPose, m_DoFArray) &&
              offsetof(HumanPose, m_DoFArray) < offsetof(HumanPose, m_TDoFArray));
static_assert(offsetof(HumanPose, m_TDoFArray) % 16 == 0 && alignof(HumanPose) == 16);

TEST(HumanPose, InitGivesTheNeutralPose)
{
    HumanPose pose;
    std::memset(static_cast<void*>(&pose), 0x7F, sizeof(pose));
    EXPECT_EQ(&HumanPoseInit(pose), &pose);
    ExpectIdentity(pose.m_RootX);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.0f);
    EXPECT_EQ(pose.m_LookAtPosition.w, 0.0f);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        ExpectIdentity(goal.m_X);
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        EXPECT_EQ(goal.m_WeightR, 0.0f);
        EXPECT_EQ(goal.m_HintT.z, 0.0f);
        EXPECT_EQ(goal.m_HintWeightT, 0.0f);
    }
    for (const HandPose* hand : {&pose.m_LeftHandPose, &pose.m_RightHandPose})
    {
        ExpectIdentity(hand->m_GrabX);
        for (float dof : hand->m_DoFArray)
            EXPECT_EQ(dof, 0.0f);
        EXPECT_EQ(hand->m_Grab, 0.0f);
    }
    for (float dof : pose.m_DoFArray)
        EXPECT_EQ(dof, 0.0f);
    for (const float4& tdof : pose.m_TDoFArray)
        EXPECT_EQ(tdof.y, 0.0f);
}

TEST(HumanPose, HandCopyTakesTheFingerMusclesOnly)
{
    HandPose source, destination;
    HandPoseInit(source);
    HandPoseInit(destination);
    for (int i = 0; i < kHandDoFCount; ++i)
        source.m_DoFArray[i] = float(i + 1);
    source.m_Grab = 9.0f;
    source.m_GrabX.t.x = 3.0f;
    HandPoseCopyDoF(source, destination);
    EXPECT_EQ(destination.m_DoFArray[0], 1.0f);
    EXPECT_EQ(destination.m_DoFArray[19], 20.0f);
    EXPECT_EQ(destination.m_Grab, 0.0f);
    EXPECT_EQ(destination.m_GrabX.t.x, 0.0f);
}

TEST(HumanPoseMask, SetAllAndTheFootGoals)
{
    HumanPoseMask mask = {{0, 0, 0xFFFFFFFFu}};
    EXPECT_EQ(HumanPoseMaskGoal0(mask), 0u);
    HumanPoseMaskSetAll(mask);
    EXPECT_EQ(mask.m_Words[0], 0xFFFFFFFFu);
    EXPECT_EQ(mask.m_Words[1], 0xFFFFFFFFu);
    EXPECT_EQ(mask.m_Words[2], 3u);
    EXPECT_EQ(HumanPoseMaskGoal0(mask), 1u);
    EXPECT_EQ(HumanPoseMaskGoal1(mask), 1u);
    mask.m_Words[1] &= ~(1u << (53 - 32));
    EXPECT_EQ(HumanPoseMaskGoal0(mask), 0u);
    EXPECT_EQ(HumanPoseMaskGoal1(mask), 1u);
}
