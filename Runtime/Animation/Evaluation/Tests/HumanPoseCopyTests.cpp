#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

TEST(HumanPoseCopy, ClearAndCopiesLeaveTheSideFields)
{
    const HumanPose source = RandomHumanPose(60);
    const HumanPose before = RandomHumanPose(61);

    HumanPose pose = before;
    HumanPoseClear(pose);
    HumanPose neutral;
    HumanPoseInit(neutral);
    ExpectPoseNear(pose, neutral, 0.0f);
    ExpectSideFieldsEqual(pose, before);

    pose = before;
    HumanPoseCopy(pose, source, 0);
    ExpectPoseNear(pose, source, 0.0f);
    ExpectSideFieldsEqual(pose, before);

    // Muscles only: the destination keeps its own root and goals.
    pose = before;
    HumanPoseCopy(pose, source, 1);
    HumanPose expected = source;
    expected.m_RootX = before.m_RootX;
    for (int k = 0; k < kHumanGoalCount; ++k)
        expected.m_GoalArray[k].m_X = before.m_GoalArray[k].m_X;
    ExpectPoseNear(pose, expected, 0.0f);
    ExpectSideFieldsEqual(pose, before);
}

TEST(HumanPoseCopy, MaskedCopyTakesTheSelectedPartsAndNeutralValuesElsewhere)
{
    const HumanPose source = RandomHumanPose(62);
    const HumanPose before = RandomHumanPose(63);
    HumanPose neutral;
    HumanPoseInit(neutral);
    struct Case
    {
        const char* name;
        HumanPoseMask mask;
        const HumanPose* expected;
    };
    const Case cases[] = {
        {"all 66 bits", {{0xFFFFFFFFu, 0xFFFFFFFFu, 3u}}, &source},
        {"all 66 bits and bit 66 (per-bit path)", {{0xFFFFFFFFu, 0xFFFFFFFFu, 7u}}, &source},
        {"all bits of the three words", {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}}, &source},
        {"empty", {{0, 0, 0}}, &neutral},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanPose pose = before;
        HumanPoseMaskedCopy(pose, source, c.mask);
        ExpectPoseNear(pose, *c.expected, 0.0f);
        ExpectSideFieldsEqual(pose, before);
    }

    // Root, muscle 0, goal 1, the right fingers and translation entry 6 only.
    HumanPoseMask some = {{0, 0, 0}};
    for (uint32_t bit : {0u, 1u, 54u, 58u, 65u})
        some.m_Words[bit / 32] |= 1u << (bit % 32);
    HumanPose pose = before;
    HumanPoseMaskedCopy(pose, source, some);
    HumanPose expected = neutral;
    expected.m_RootX = source.m_RootX;
    expected.m_DoFArray[0] = source.m_DoFArray[0];
    expected.m_GoalArray[1].m_X = source.m_GoalArray[1].m_X;
    HandPoseCopyDoF(source.m_RightHandPose, expected.m_RightHandPose);
    expected.m_TDoFArray[6] = source.m_TDoFArray[6];
    ExpectPoseNear(pose, expected, 0.0f);
}

TEST(HumanPoseCopy, MissingBonesPassTheirMusclesOn)
{
    SyntheticHumanoidOptions noNeck, noChest, noShoulders;
    noNeck.neck = false;
    noChest.chest = false;
    noShoulders.shoulders = false;

    HumanPose pose;
    HumanPoseInit(pose);
    // Neck (0.2, 0, 0) onto head (0.1, 0, 0).
    {
        SyntheticHumanoid humanoid(noNeck);
        pose.m_DoFArray[6] = 0.2f;
        pose.m_DoFArray[9] = 0.1f;
        pose.m_DoFArray[10] = -0.3f;
        pose.m_DoFArray[7] = 0.5f;
        HumanFoldMissingBones(humanoid.GetHuman(), pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[9], 0.3f);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[10], 0.2f);
        for (int i : {6, 7, 8})
            EXPECT_EQ(pose.m_DoFArray[i], 0.0f);
    }
    // Chest onto spine.
    {
        SyntheticHumanoid humanoid(noChest);
        HumanPoseInit(pose);
        const float chest[3] = {0.1f, -0.2f, 0.4f}, spine[3] = {0.3f, 0.3f, -0.1f};
        for (int i = 0; i < 3; ++i)
        {
            pose.m_DoFArray[i] = spine[i];
            pose.m_DoFArray[3 + i] = chest[i];
        }
        pose.m_DoFArray[9] = 0.7f;
        HumanFoldMissingBones(humanoid.GetHuman(), pose);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(pose.m_DoFArray[i], spine[i] + chest[i]);
            EXPECT_EQ(pose.m_DoFArray[3 + i], 0.0f);
        }
        EXPECT_EQ(pose.m_DoFArray[9], 0.7f); // the neck is there: the head keeps its own
    }
    // Shoulders (1, 1) onto arms (0, 0): 0.15 and 0.28125 of them; right side from its own.
    {
        SyntheticHumanoid humanoid(noShoulders);
        HumanPoseInit(pose);
        pose.m_DoFArray[34] = 1.0f;
        pose.m_DoFArray[35] = 1.0f;
        pose.m_DoFArray[43] = -2.0f;
        pose.m_DoFArray[44] = 4.0f;
        pose.m_DoFArray[46] = 0.5f;
        HumanFoldMissingBones(humanoid.GetHuman(), pose);
        const float expected[][2] = {{34, 0}, {35, 0}, {36, 0.15f}, {37, 0.28125f}, {38, 0},
                                     {43, 0}, {44, 0}, {45, -0.3f}, {46, 1.625f}};
        for (const auto& e : expected)
            EXPECT_FLOAT_EQ(pose.m_DoFArray[int(e[0])], e[1]) << GetMuscleName(uint32_t(e[0]));
    }
    // Every bone present: nothing moves.
    {
        SyntheticHumanoid humanoid;
        const HumanPose random = RandomHumanPose(64);
        pose = random;
        HumanFoldMissingBones(humanoid.GetHuman(), pose);
        ExpectPoseNear(pose, random, 0.0f);
    }
}
