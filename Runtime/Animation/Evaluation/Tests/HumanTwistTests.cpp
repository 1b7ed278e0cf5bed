#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/HumanTwist.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"

namespace
{
const DoubleVec kBoneAxis = {1.0, 0.0, 0.0};

// Where a node's bone points in the frame its rotation q is relative to.
DoubleVec BoneDirection(const DoubleQuat& q, const Axes& axes)
{
    return Rotate(Mul(q, ToDoubleQuat(axes.postQ)), kBoneAxis);
}
} // namespace

TEST(HumanTwist, KeepsTheFactorOfTheTwistOnTheUpperBoneAndTheChildsOrientation)
{
    struct Case
    {
        HumanBone a, b;
    };
    const Case pairs[] = {
        {kBoneLeftUpperArm, kBoneLeftLowerArm},   // bend after twist
        {kBoneRightUpperLeg, kBoneRightLowerLeg}, // the same, on the mirrored side
        {kBoneLeftLowerArm, kBoneLeftHand},       // twist after bend
        {kBoneRightLowerLeg, kBoneRightFoot},
    };
    for (const Case& pair : pairs)
        for (float factor : {0.0f, 0.3f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << GetBoneName(pair.a) << " factor " << factor);
            HumanoidPoses poses;
            poses.Bend(7);
            const int32_t a = poses.Node(pair.a), b = poses.Node(pair.b);
            const Axes& axes = poses.NodeAxes(a);
            const std::vector<xform> saved = poses.LocalEntries();
            const DoubleQuat childBefore = poses.ChainFrom(a, b).q;
            const float4 musclesBefore = RotationToMuscles(axes, saved[a].q);

            HumanTwistSolve(poses.GetHuman(), poses.Local(), poses.Global(), pair.a, pair.b, factor);

            const SkeletonPose& local = poses.Local();
            ExpectSameRotation(poses.ChainFrom(a, b).q, childBefore, 1e-5);
            // Seen from the parent the bone still points where it did: only its twist changed.
            ExpectNear(BoneDirection(ToDoubleQuat(local.x[a].q), axes), BoneDirection(ToDoubleQuat(saved[a].q), axes), 1e-5);
            if (factor == 1.0f)
                ExpectSameRotation(local.x[a].q, ToDoubleQuat(saved[a].q), 1e-3);
            if (axes.type == 1)
            {
                const float4 muscles = RotationToMuscles(axes, local.x[a].q);
                EXPECT_NEAR(muscles.x, factor * musclesBefore.x, 2e-3);
                EXPECT_NEAR(muscles.y, musclesBefore.y, 2e-3);
                EXPECT_NEAR(muscles.z, musclesBefore.z, 2e-3);
            }
            for (uint32_t i = 0; i < local.count; ++i)
            {
                ExpectNear(local.x[i].t, saved[i].t, 0.0f);
                ExpectNear(local.x[i].s, saved[i].s, 0.0f);
                if (int32_t(i) != a && int32_t(i) != b)
                    ExpectNear(local.x[i].q, saved[i].q, 0.0f);
            }
        }
}

TEST(HumanTwist, TheWholePassKeepsHandsFeetAndWhereEveryLimbBonePoints)
{
    for (bool bare : {false, true})
    {
        SCOPED_TRACE(bare ? "bare humanoid" : "full humanoid");
        SyntheticHumanoidOptions options;
        options.chest = options.neck = options.shoulders = options.eyes = options.hands = !bare;
        HumanoidPoses poses(options);
        poses.Bend(21, 0.8f);
        const HumanBone ends[] = {kBoneLeftHand, kBoneRightHand, kBoneLeftFoot, kBoneRightFoot};
        const HumanBone segments[] = {kBoneLeftUpperArm, kBoneLeftLowerArm,  kBoneRightUpperArm, kBoneRightLowerArm,
                                      kBoneLeftUpperLeg, kBoneLeftLowerLeg,  kBoneRightUpperLeg, kBoneRightLowerLeg};
        DoubleQuat endsBefore[4];
        for (int k = 0; k < 4; ++k)
            endsBefore[k] = poses.GlobalOf(poses.Node(ends[k])).q;
        DoubleVec directionsBefore[8];
        for (int k = 0; k < 8; ++k)
        {
            const int32_t node = poses.Node(segments[k]);
            directionsBefore[k] = BoneDirection(poses.GlobalOf(node).q, poses.NodeAxes(node));
        }
        const float4 forearmBefore = RotationToMuscles(poses.NodeAxes(poses.Node(kBoneLeftLowerArm)),
                                                        poses.Local().x[poses.Node(kBoneLeftLowerArm)].q);

        HumanTwistDistribute(poses.GetHuman(), poses.Local(), poses.Global());

        for (int k = 0; k < 4; ++k)
            ExpectSameRotation(poses.GlobalOf(poses.Node(ends[k])).q, endsBefore[k], 1e-5);
        for (int k = 0; k < 8; ++k)
        {
            const int32_t node = poses.Node(segments[k]);
            ExpectNear(BoneDirection(poses.GlobalOf(node).q, poses.NodeAxes(node)), directionsBefore[k], 1e-5);
        }
        // The forearm's twist really moved (factor 0.5), so the pass was not a no-op.
        const float4 forearm = RotationToMuscles(poses.NodeAxes(poses.Node(kBoneLeftLowerArm)),
                                                 poses.Local().x[poses.Node(kBoneLeftLowerArm)].q);
        EXPECT_GT(std::fabs(forearm.x - forearmBefore.x), 1e-2f);
    }
}

// Four different factors, so that a pair bound to another's factor shows: the pass equals the
// eight pairs solved one by one in the limb order, end inwards, each with its own factor, and
// each upper segment keeps its factor's share of its twist.
TEST(HumanTwist, ThePassGivesEachPairItsOwnFactor)
{
    const float arm = 0.15f, foreArm = 0.4f, upperLeg = 0.65f, leg = 0.9f;
    const struct
    {
        HumanBone a, b;
        float factor;
    } pairs[] = {
        {kBoneLeftLowerArm, kBoneLeftHand, foreArm},   {kBoneLeftUpperArm, kBoneLeftLowerArm, arm},
        {kBoneRightLowerArm, kBoneRightHand, foreArm}, {kBoneRightUpperArm, kBoneRightLowerArm, arm},
        {kBoneLeftLowerLeg, kBoneLeftFoot, leg},       {kBoneLeftUpperLeg, kBoneLeftLowerLeg, upperLeg},
        {kBoneRightLowerLeg, kBoneRightFoot, leg},     {kBoneRightUpperLeg, kBoneRightLowerLeg, upperLeg},
    };
    HumanoidPoses pass, byPairs;
    for (HumanoidPoses* poses : {&pass, &byPairs})
    {
        Human& human = poses->GetHuman();
        human.armTwist = arm;
        human.foreArmTwist = foreArm;
        human.upperLegTwist = upperLeg;
        human.legTwist = leg;
        poses->Bend(11);
    }
    struct Upper
    {
        HumanBone bone;
        float factor;
        float4 before;
    };
    Upper uppers[] = {{kBoneLeftUpperArm, arm, {}},
                      {kBoneRightUpperArm, arm, {}},
                      {kBoneLeftUpperLeg, upperLeg, {}},
                      {kBoneRightUpperLeg, upperLeg, {}}};
    for (Upper& upper : uppers)
    {
        const int32_t node = pass.Node(upper.bone);
        upper.before = RotationToMuscles(pass.NodeAxes(node), pass.Local().x[node].q);
    }

    HumanTwistDistribute(pass.GetHuman(), pass.Local(), pass.Global());
    for (const auto& pair : pairs)
        HumanTwistSolve(byPairs.GetHuman(), byPairs.Local(), byPairs.Global(), pair.a, pair.b, pair.factor);

    ExpectPosesNear(pass.Local(), byPairs.Local(), 1e-6);
    for (const Upper& upper : uppers)
    {
        SCOPED_TRACE(GetBoneName(upper.bone));
        const int32_t node = pass.Node(upper.bone);
        const Axes& axes = pass.NodeAxes(node);
        ASSERT_EQ(axes.type, 1);
        const float4 muscles = RotationToMuscles(axes, pass.Local().x[node].q);
        EXPECT_GT(std::fabs(upper.before.x), 0.05f);
        EXPECT_NEAR(muscles.x, upper.factor * upper.before.x, 2e-3);
        EXPECT_NEAR(muscles.y, upper.before.y, 2e-3);
        EXPECT_NEAR(muscles.z, upper.before.z, 2e-3);
    }
}
