#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Animation/Evaluation/HumanIK.h"
#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"

namespace
{
// An animated pose of the humanoid with every IK weight 0 and its root off the origin.
HumanPose IdlePose()
{
    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_RootX = {{0.2f, 0.9f, -0.1f, 0}, QuaternionNormalize({0, 0.2f, 0, 1}), {1, 1, 1, 1}};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XFormIdentity();
    return pose;
}

// The local pose the pass leaves when it solves nothing: the animation with the pose's root.
std::vector<xform> Unsolved(HumanoidPoses& poses, const HumanPose& pose)
{
    std::vector<xform> entries = poses.LocalEntries();
    entries[0] = pose.m_RootX;
    return entries;
}

void RunPass(HumanoidPoses& poses, HumanPose& pose, int32_t refreshHints = 0)
{
    xform left, right;
    HumanIKPass(&poses.GetHuman(), pose, poses.Local(), poses.Global(), poses.Work(), refreshHints, left, right);
}

void ExpectLocalEquals(HumanoidPoses& poses, const std::vector<xform>& expected)
{
    for (uint32_t i = 0; i < poses.Local().count; ++i)
    {
        SCOPED_TRACE(testing::Message() << "node " << i);
        ExpectNear(poses.Local().x[i].t, expected[i].t, 0.0f);
        ExpectNear(poses.Local().x[i].q, expected[i].q, 0.0f);
        ExpectNear(poses.Local().x[i].s, expected[i].s, 0.0f);
    }
}

int32_t GoalNode(const HumanoidPoses& poses, uint32_t goal, HumanGoalBoneField field)
{
    return poses.Node(uint32_t(HumanGoalBoneTable[goal][field]));
}
} // namespace

TEST(HumanIKPass, WithoutWeightsItOnlyPlacesTheRootAndResetsNothingButWeights)
{
    HumanoidPoses poses;
    poses.Bend(71);
    HumanPose pose = IdlePose();
    pose.m_GoalArray[0].m_X.t = {0.1f, 0.2f, 0.3f, 0};
    pose.m_GoalArray[1].m_X.t = {-0.1f, 0.2f, 0.3f, 0};
    const std::vector<xform> expected = Unsolved(poses, pose);
    const std::vector<xform> globalBefore(poses.Global().x.Get(), poses.Global().x.Get() + poses.Global().count);
    EXPECT_FALSE(HumanIKIsActive(pose));

    xform left = XFormIdentity(), right = XFormIdentity();
    HumanIKPass(&poses.GetHuman(), pose, poses.Local(), poses.Global(), poses.Work(), 0, left, right);

    ExpectLocalEquals(poses, expected);
    for (uint32_t i = 0; i < poses.Global().count; ++i)
        ExpectNear(poses.Global().x[i].t, globalBefore[i].t, 0.0f);
    ExpectXformNear(left, pose.m_GoalArray[0].m_X, 0.0f);
    ExpectXformNear(right, pose.m_GoalArray[1].m_X, 0.0f);
}

TEST(HumanIKPass, HandsOutTheFootGoalsRefreshesHintsOnAskingAndClearsEveryWeight)
{
    for (int32_t refresh : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "refresh " << refresh);
        HumanoidPoses poses;
        poses.Bend(72);
        HumanPose pose = RandomHumanPose(5);
        const HumanPose before = pose;
        xform left = XFormIdentity(), right = XFormIdentity();
        HumanIKPass(&poses.GetHuman(), pose, poses.Local(), poses.Global(), poses.Work(), refresh, left, right);

        ExpectXformNear(left, before.m_GoalArray[0].m_X, 0.0f);
        ExpectXformNear(right, before.m_GoalArray[1].m_X, 0.0f);
        ExpectNear(pose.m_LookAtWeight, {0, 0, 0, 0}, 0.0f);
        for (uint32_t k = 0; k < kHumanGoalCount; ++k)
        {
            const HumanGoal& goal = pose.m_GoalArray[k];
            EXPECT_EQ(goal.m_WeightT, 0.0f);
            EXPECT_EQ(goal.m_WeightR, 0.0f);
            EXPECT_EQ(goal.m_HintWeightT, 0.0f);
            ExpectXformNear(goal.m_X, before.m_GoalArray[k].m_X, 0.0f);
        }
        // The hints come from the pose as animated, before any solving, with the pose's root.
        HumanoidPoses reference;
        reference.Bend(72);
        reference.Local().x[0] = before.m_RootX;
        for (uint32_t k = 0; k < kHumanGoalCount; ++k)
        {
            const float4 hint = pose.m_GoalArray[k].m_HintT;
            if (refresh == 0)
            {
                ExpectNear(hint, before.m_GoalArray[k].m_HintT, 0.0f);
                continue;
            }
            const DoubleVec joint = reference.GlobalOf(GoalNode(reference, k, kGoalMiddleBone)).t;
            if (IsLegGoal(k))
                EXPECT_NEAR(Length(ToDouble(hint) - joint), 0.25, 1e-5) << k;
            else
                ExpectNear(hint, joint, 1e-5);
        }
    }
}

TEST(HumanIKPass, AWeightAboveOneActsAsOneAndAHintAloneSwingsTheLimbAboutItsEnd)
{
    HumanoidPoses once, twice;
    for (HumanoidPoses* poses : {&once, &twice})
    {
        poses->Bend(73);
        HumanPose pose = IdlePose();
        HumanGoal& goal = pose.m_GoalArray[2];
        goal.m_X.t = ToFloat4(poses->GlobalOf(GoalNode(*poses, 2, kGoalTopBone)).t + DoubleVec{0.2, -0.3, 0.1});
        goal.m_WeightT = poses == &once ? 1.0f : 2.0f;
        RunPass(*poses, pose);
    }
    for (uint32_t i = 0; i < once.Local().count; ++i)
    {
        ExpectNear(twice.Local().x[i].q, once.Local().x[i].q, 0.0f);
        ExpectNear(twice.Local().x[i].t, once.Local().x[i].t, 0.0f);
    }

    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
    {
        SCOPED_TRACE(testing::Message() << "hint only, goal " << k);
        HumanoidPoses poses;
        poses.Bend(74);
        HumanPose pose = IdlePose();
        const int32_t mid = GoalNode(poses, k, kGoalMiddleBone), end = GoalNode(poses, k, kGoalEndBone);
        // A well bent knee or elbow, so the swing is not ramped away.
        SkeletonPoseApplyMuscles(poses.GetSkeleton(), poses.Local(), {0, 0, 1, 0}, mid);
        poses.Local().x[0] = pose.m_RootX;
        const DoubleVec midBefore = poses.GlobalOf(mid).t, endBefore = poses.GlobalOf(end).t;
        pose.m_GoalArray[k].m_HintT = ToFloat4(midBefore + DoubleVec{0.0, 0.0, 0.5});
        pose.m_GoalArray[k].m_HintWeightT = 1.0f;
        RunPass(poses, pose);
        ExpectNear(poses.RecomputedAt(uint32_t(HumanGoalBoneTable[k][kGoalEndBone])).t, endBefore, 1e-5);
        EXPECT_GT(Length(ToDouble(poses.Recomputed().x[mid].t) - midBefore), 1e-3);
    }
}

TEST(HumanIKPass, NonFiniteGoalsHintsAndWeightsLeaveTheAnimatedPose)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::function<void(HumanPose&)> spoil;
    };
    const Case cases[] = {
        {"a goal position", [&](HumanPose& p) { p.m_GoalArray[2].m_X.t.y = nan, p.m_GoalArray[2].m_WeightT = 1; }},
        {"a position weight", [&](HumanPose& p) { p.m_GoalArray[0].m_WeightT = nan; }},
        {"an infinite position weight", [&](HumanPose& p) { p.m_GoalArray[0].m_WeightT = inf; }},
        {"a goal rotation", [&](HumanPose& p) { p.m_GoalArray[1].m_X.q.w = nan, p.m_GoalArray[1].m_WeightR = 1; }},
        {"a hint", [&](HumanPose& p) { p.m_GoalArray[3].m_HintT.x = inf, p.m_GoalArray[3].m_HintWeightT = 1; }},
        {"a hint weight", [&](HumanPose& p) { p.m_GoalArray[3].m_HintWeightT = inf; }},
        {"the look-at target", [&](HumanPose& p) { p.m_LookAtPosition.z = nan, p.m_LookAtWeight = {1, 1, 1, 1}; }},
        {"a look-at weight", [&](HumanPose& p) { p.m_LookAtWeight = {0, nan, inf, 0}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanoidPoses poses;
        poses.Bend(75);
        HumanPose pose = IdlePose();
        pose.m_LookAtPosition = {0, 1.6f, 1, 0};
        c.spoil(pose);
        const std::vector<xform> expected = Unsolved(poses, pose);
        RunPass(poses, pose);
        ExpectLocalEquals(poses, expected);
    }
}

TEST(HumanIKPass, NothingHappensWithoutAHumanOrItsNodes)
{
    HumanoidPoses poses;
    poses.Bend(76);
    HumanPose pose = RandomHumanPose(9);
    const HumanPose before = pose;
    const std::vector<xform> local = poses.LocalEntries();
    xform left = XFormIdentity(), right = XFormIdentity();
    HumanIKPass(nullptr, pose, poses.Local(), poses.Global(), poses.Work(), 1, left, right);
    Human empty = poses.GetHuman();
    Skeleton noNodes = poses.GetSkeleton();
    noNodes.nodeCount = 0;
    empty.skeleton = &noNodes;
    HumanIKPass(&empty, pose, poses.Local(), poses.Global(), poses.Work(), 1, left, right);
    ExpectLocalEquals(poses, local);
    ExpectSideFieldsEqual(pose, before);
    ExpectXformNear(left, XFormIdentity(), 0.0f);
}
