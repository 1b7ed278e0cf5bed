#pragma once
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Animation/Evaluation/HumanPose.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"

// A pose with every field set from the seed: unit rotations, scales away from 1, muscles in
// [-1, 1], and look-at, goal weights and hints and the hands' other fields too, so that a kernel
// that must leave them alone shows it when it does not.
inline HumanPose RandomHumanPose(uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.6f, 1.5f);
    const auto vector = [&] { return float4{lane(random), lane(random), lane(random), 0.0f}; };
    const auto transform = [&] {
        return xform{vector(),
                     QuaternionNormalize({lane(random), lane(random), lane(random), lane(random)}),
                     {scale(random), scale(random), scale(random), 1.0f}};
    };
    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_RootX = transform();
    pose.m_LookAtPosition = vector();
    pose.m_LookAtWeight = vector();
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = transform();
        goal.m_WeightT = lane(random);
        goal.m_WeightR = lane(random);
        goal.m_HintT = vector();
        goal.m_HintWeightT = lane(random);
    }
    for (HandPose* hand : {&pose.m_LeftHandPose, &pose.m_RightHandPose})
    {
        hand->m_GrabX = transform();
        for (float& dof : hand->m_DoFArray)
            dof = lane(random);
        hand->m_Override = lane(random);
        hand->m_CloseOpen = lane(random);
        hand->m_InOut = lane(random);
        hand->m_Grab = lane(random);
    }
    for (float& dof : pose.m_DoFArray)
        dof = lane(random);
    for (float4& tdof : pose.m_TDoFArray)
        tdof = vector();
    return pose;
}

inline void ExpectNear(const float4& actual, const float4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// t, s and q (q up to sign, since q and -q turn alike).
inline void ExpectXformNear(const xform& actual, const xform& expected, float tolerance)
{
    ExpectNear(actual.t, expected.t, tolerance);
    ExpectNear(actual.s, expected.s, tolerance);
    ExpectNear(actual.q, AlignQuaternion(expected.q, actual.q), tolerance);
}

// The root and goal transforms and every muscle value: what the pose kernels compute.
inline void ExpectPoseNear(const HumanPose& actual, const HumanPose& expected, float tolerance)
{
    {
        SCOPED_TRACE("root");
        ExpectXformNear(actual.m_RootX, expected.m_RootX, tolerance);
    }
    for (int k = 0; k < kHumanGoalCount; ++k)
    {
        SCOPED_TRACE(testing::Message() << "goal " << k);
        ExpectXformNear(actual.m_GoalArray[k].m_X, expected.m_GoalArray[k].m_X, tolerance);
    }
    for (int i = 0; i < kMuscleCount; ++i)
        EXPECT_NEAR(actual.m_DoFArray[i], expected.m_DoFArray[i], tolerance) << "muscle " << i;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(actual.m_LeftHandPose.m_DoFArray[i], expected.m_LeftHandPose.m_DoFArray[i], tolerance)
            << "left finger muscle " << i;
        EXPECT_NEAR(actual.m_RightHandPose.m_DoFArray[i], expected.m_RightHandPose.m_DoFArray[i], tolerance)
            << "right finger muscle " << i;
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        SCOPED_TRACE(testing::Message() << "translation entry " << k);
        ExpectNear(actual.m_TDoFArray[k], expected.m_TDoFArray[k], tolerance);
    }
}

// What the pose kernels never touch: look-at, goal weights and hints, the hands' grab fields.
inline void ExpectSideFieldsEqual(const HumanPose& actual, const HumanPose& expected)
{
    ExpectNear(actual.m_LookAtPosition, expected.m_LookAtPosition, 0.0f);
    ExpectNear(actual.m_LookAtWeight, expected.m_LookAtWeight, 0.0f);
    for (int k = 0; k < kHumanGoalCount; ++k)
    {
        const HumanGoal& a = actual.m_GoalArray[k];
        const HumanGoal& e = expected.m_GoalArray[k];
        EXPECT_EQ(a.m_WeightT, e.m_WeightT) << "goal " << k;
        EXPECT_EQ(a.m_WeightR, e.m_WeightR) << "goal " << k;
        EXPECT_EQ(a.m_HintWeightT, e.m_HintWeightT) << "goal " << k;
        ExpectNear(a.m_HintT, e.m_HintT, 0.0f);
    }
    for (const auto hand : {&HumanPose::m_LeftHandPose, &HumanPose::m_RightHandPose})
    {
        ExpectXformNear((actual.*hand).m_GrabX, (expected.*hand).m_GrabX, 0.0f);
        EXPECT_EQ((actual.*hand).m_Override, (expected.*hand).m_Override);
        EXPECT_EQ((actual.*hand).m_CloseOpen, (expected.*hand).m_CloseOpen);
        EXPECT_EQ((actual.*hand).m_InOut, (expected.*hand).m_InOut);
        EXPECT_EQ((actual.*hand).m_Grab, (expected.*hand).m_Grab);
    }
}
