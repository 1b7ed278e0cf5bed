#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanGoalRotation.h"
#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"

namespace
{
// |twist| in degrees of a local rotation, measured in its joint frame as bend after twist.
double TwistDegrees(const Axes& axes, const float4& q)
{
    const DoubleQuat joint = Mul(Mul(Conjugate(ToDoubleQuat(axes.preQ)), ToDoubleQuat(q)), ToDoubleQuat(axes.postQ));
    return std::fabs(2.0 * std::atan(joint.x / joint.w)) * 180.0 / M_PI;
}

// A local rotation with the given twist and a fixed bend: in the joint frame (0, b, c, 1) ⊗
// (tan(twist / 2), 0, 0, 1), whose split gives back exactly that twist.
float4 TwistedLocal(const Axes& axes, double twistDegrees)
{
    const double a = std::tan(0.5 * twistDegrees * M_PI / 180.0);
    const DoubleQuat joint = Normalized(Mul({0.0, 0.2, -0.1, 1.0}, {a, 0.0, 0.0, 1.0}));
    const DoubleQuat q = Normalized(Mul(Mul(ToDoubleQuat(axes.preQ), joint), Conjugate(ToDoubleQuat(axes.postQ))));
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

struct EndJoints
{
    int32_t mid, end;
};

EndJoints EndJointsOf(const HumanoidPoses& poses, uint32_t goal)
{
    return {poses.Node(uint32_t(HumanGoalBoneTable[goal][kGoalMiddleBone])),
            poses.Node(uint32_t(HumanGoalBoneTable[goal][kGoalEndBone]))};
}
} // namespace

TEST(HumanGoalRotation, ATwistBelowTheToleranceIsLeftAsSet)
{
    struct Case
    {
        double twist;
        bool moves;
    };
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
        for (const Case& c : {Case{0.0, false}, Case{0.04, false}, Case{0.1, true}, Case{30.0, true}})
        {
            SCOPED_TRACE(testing::Message() << "goal " << goal << " twist " << c.twist);
            HumanoidPoses poses;
            poses.Bend(31);
            const EndJoints nodes = EndJointsOf(poses, goal);
            const float4 wanted = TwistedLocal(poses.NodeAxes(nodes.end), c.twist);
            const float4 midBefore = poses.Local().x[nodes.mid].q;
            const float4 g = ToFloat4(Mul(poses.GlobalOf(nodes.mid).q, ToDoubleQuat(wanted)));

            HumanSetGoalRotation(poses.GetHuman(), g, goal, poses.Local(), poses.Global(), poses.Work());

            if (c.moves)
            {
                EXPECT_GT(1.0 - std::fabs(double(Dot4(poses.Local().x[nodes.mid].q, midBefore))), 1e-6);
            }
            else
            {
                ExpectNear(poses.Local().x[nodes.mid].q, midBefore, 0.0f);
                ExpectSameRotation(poses.Local().x[nodes.end].q, ToDoubleQuat(wanted), 1e-6);
            }
            // Whether or not the twist moved, the hand or foot ends up at g.
            ExpectSameRotation(ToFloat4(poses.GlobalOf(nodes.end).q), ToDoubleQuat(g), 1e-5);
        }
}

TEST(HumanGoalRotation, OnePassMovesTheTwistIntoTheMiddleBoneAndKeepsItsAxis)
{
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
        for (uint32_t seed : {1u, 2u, 3u})
        {
            SCOPED_TRACE(testing::Message() << "goal " << goal << " seed " << seed);
            HumanoidPoses poses;
            poses.Bend(40 + seed, 0.7f);
            const EndJoints nodes = EndJointsOf(poses, goal);
            const Axes& midAxes = poses.NodeAxes(nodes.mid);
            const int32_t midParent = poses.GetSkeleton().nodes[nodes.mid].parentId;
            const DoubleQuat M0 = ToDoubleQuat(poses.Local().x[nodes.mid].q);
            const float4 g = QuaternionNormalize({0.4f * float(seed), -0.3f, 0.8f, 0.5f - 0.2f * float(seed)});
            // What the end must face relative to the middle bone's parent.
            const DoubleQuat W = Normalized(Mul(Conjugate(poses.GlobalOf(midParent).q), ToDoubleQuat(g)));

            HumanSetGoalRotation(poses.GetHuman(), g, goal, poses.Local(), poses.Global(), poses.Work());

            ExpectSameRotation(poses.ChainFrom(nodes.mid, nodes.end).q, W, 1e-5);
            const DoubleQuat post = ToDoubleQuat(midAxes.postQ);
            ExpectNear(Rotate(Mul(ToDoubleQuat(poses.Local().x[nodes.mid].q), post), DoubleVec{1, 0, 0}),
                       Rotate(Mul(M0, post), DoubleVec{1, 0, 0}), 1e-5);
        }
}

TEST(HumanGoalRotation, MorePassesDrainTheEndBonesTwist)
{
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        SCOPED_TRACE(testing::Message() << "goal " << goal);
        double twist[4];
        for (int32_t passes = 1; passes <= 4; ++passes)
        {
            HumanoidPoses poses;
            poses.Bend(50, 0.6f);
            const EndJoints nodes = EndJointsOf(poses, goal);
            poses.Local().x[nodes.end].q = TwistedLocal(poses.NodeAxes(nodes.end), 40.0);
            const uint32_t midBone = uint32_t(HumanGoalBoneTable[goal][kGoalMiddleBone]);
            const uint32_t endBone = uint32_t(HumanGoalBoneTable[goal][kGoalEndBone]);
            const DoubleQuat kept = poses.ChainFrom(nodes.mid, nodes.end).q;
            HumanGoalTwistTransfer(poses.GetHuman(), poses.Local(), poses.Work(), midBone, endBone, 0.05f, passes);
            ExpectSameRotation(poses.ChainFrom(nodes.mid, nodes.end).q, kept, 1e-5);
            twist[passes - 1] = TwistDegrees(poses.NodeAxes(nodes.end), poses.Local().x[nodes.end].q);
        }
        for (int k = 1; k < 4; ++k)
            EXPECT_LT(twist[k], twist[k - 1]) << k + 1 << " passes";
        EXPECT_LT(twist[3], 0.1 * twist[0]);
    }
}
