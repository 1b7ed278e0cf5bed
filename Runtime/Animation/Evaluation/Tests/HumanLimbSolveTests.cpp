#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/HumanLimbSolve.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"

namespace
{
struct LimbNodes
{
    int32_t top, mid, end;
};

LimbNodes LimbOf(const HumanoidPoses& poses, uint32_t goal)
{
    return {poses.Node(uint32_t(HumanGoalBoneTable[goal][kGoalTopBone])),
            poses.Node(uint32_t(HumanGoalBoneTable[goal][kGoalMiddleBone])),
            poses.Node(uint32_t(HumanGoalBoneTable[goal][kGoalEndBone]))};
}

// A point at `fraction` of the limb's reach from its top joint, in a direction set by the angles.
DoubleVec TargetFrom(const SkeletonPose& global, const LimbNodes& limb, double fraction, double yaw, double pitch)
{
    const DoubleVec direction = {std::cos(pitch) * std::sin(yaw), -std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
    return ToDouble(global.x[limb.top].t) + (fraction * LimbLength(global, limb.top, limb.mid, limb.end)) * direction;
}

void Solve(HumanoidPoses& poses, const LimbNodes& limb, const DoubleVec& target, float w)
{
    xform goal = XFormIdentity();
    goal.t = ToFloat4(target);
    HumanSolveLimb(poses.GetSkeleton(), limb.top, limb.mid, limb.end, goal, w, poses.Local(), poses.Global());
}
} // namespace

TEST(HumanLimbGoals, TheTableNamesEachGoalsLimbAndTheHintSitsAtTheElbowOrBeforeTheKnee)
{
    HumanoidPoses poses;
    const Skeleton& skeleton = poses.GetSkeleton();
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const LimbNodes limb = LimbOf(poses, goal);
        EXPECT_EQ(skeleton.nodes[limb.end].parentId, limb.mid) << goal;
        EXPECT_EQ(skeleton.nodes[limb.mid].parentId, limb.top) << goal;
        EXPECT_EQ(HumanGoalBoneTable[goal][kGoalEndBoneAgain], HumanGoalBoneTable[goal][kGoalEndBone]);
    }

    // The elbow's own position, whatever the hand does.
    poses.Bend(3);
    for (uint32_t goal : {2u, 3u})
    {
        const LimbNodes limb = LimbOf(poses, goal);
        const float4 elbow = poses.Global().x[limb.mid].t;
        poses.Global().x[limb.end].q = QuaternionNormalize({0.3f, -0.7f, 0.2f, 0.4f});
        ExpectNear(HumanComputeGoalHint(poses.GetHuman(), poses.Global(), goal), elbow, 0.0f);
    }

    // A foot whose joint frame lines up with the root frame: the hint is straight below the knee.
    struct Case
    {
        float scale;
        double drop;
    };
    for (const Case& c : {Case{1.0f, 0.25}, Case{1.7f, 0.425}, Case{0.0f, 0.0}})
        for (uint32_t goal : {0u, 1u})
        {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale << " goal " << goal);
            const LimbNodes limb = LimbOf(poses, goal);
            poses.GetHuman().scale = c.scale;
            poses.Global().x[limb.end].q = QuaternionConjugate(poses.NodeAxes(limb.end).postQ);
            const float4 hint = HumanComputeGoalHint(poses.GetHuman(), poses.Global(), goal);
            ExpectNear(hint, ToDouble(poses.Global().x[limb.mid].t) - DoubleVec{0.0, c.drop, 0.0}, 1e-6);
        }
}

TEST(HumanLimbStretch, GrowsBothSegmentsQuadraticallyNearAndBeyondReach)
{
    struct Case
    {
        float p;
        double r;      // the target's distance over the limb's reach
        double factor; // 1 + p t², t = clamp((r − (1 − p)) / 2p, 0, 1)
    };
    const Case cases[] = {
        {0.0f, 1.3, 1.0},    {0.1f, 1.0, 1.025}, {0.1f, 0.85, 1.0},
        {0.1f, 0.95, 1.00625}, {0.1f, 1.2, 1.1}, {0.05f, 2.0, 1.05},
    };
    for (const Case& c : cases)
        for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
        {
            SCOPED_TRACE(testing::Message() << "p " << c.p << " r " << c.r << " goal " << goal);
            HumanoidPoses poses;
            poses.Bend(11);
            const LimbNodes limb = LimbOf(poses, goal);
            const std::vector<xform> saved = poses.LocalEntries();
            const DoubleVec target = TargetFrom(poses.Global(), limb, c.r, 0.4, 0.3);

            HumanLimbStretch(limb.top, limb.mid, limb.end, ToFloat4(target), c.p, poses.Local(), poses.Global());

            for (uint32_t i = 0; i < poses.Local().count; ++i)
            {
                const bool stretched = int32_t(i) == limb.mid || int32_t(i) == limb.end;
                const float4 t = saved[i].t;
                const double f = stretched ? c.factor : 1.0;
                EXPECT_NEAR(poses.Local().x[i].t.x, f * t.x, 1e-6);
                EXPECT_NEAR(poses.Local().x[i].t.y, f * t.y, 1e-6);
                EXPECT_NEAR(poses.Local().x[i].t.z, f * t.z, 1e-6);
                ExpectNear(poses.Local().x[i].q, saved[i].q, 0.0f);
            }
        }
}

TEST(HumanSolveLimb, ReachesTargetsWithinReachAndStretchesOutTowardsTargetsBeyond)
{
    struct Case
    {
        double fraction, yaw, pitch;
    };
    const Case cases[] = {
        {0.5, 0.0, 0.0}, {0.7, 0.8, -0.3}, {0.9, -1.2, 0.6}, {0.95, 2.5, 0.2}, {0.35, 0.3, 1.1},
    };
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "goal " << goal << " fraction " << c.fraction << " yaw " << c.yaw);
            HumanoidPoses poses;
            poses.Bend(5 + goal);
            const LimbNodes limb = LimbOf(poses, goal);
            const double length = LimbLength(poses.Global(), limb.top, limb.mid, limb.end);
            const DoubleVec target = TargetFrom(poses.Global(), limb, c.fraction, c.yaw, c.pitch);
            Solve(poses, limb, target, 1.0f);
            const SkeletonPose& global = poses.Recomputed();
            ExpectNear(global.x[limb.end].t, target, 1e-3 * length);
            // Bending and aiming turn joints; they never move them.
            ExpectNear(global.x[limb.top].t, ToDouble(poses.Global().x[limb.top].t), 1e-6);
            EXPECT_NEAR(LimbLength(global, limb.top, limb.mid, limb.end), length, 1e-5);
        }

    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        SCOPED_TRACE(testing::Message() << "out of reach, goal " << goal);
        HumanoidPoses poses;
        poses.Bend(9);
        const LimbNodes limb = LimbOf(poses, goal);
        const double length = LimbLength(poses.Global(), limb.top, limb.mid, limb.end);
        const DoubleVec top = ToDouble(poses.Global().x[limb.top].t);
        const DoubleVec target = TargetFrom(poses.Global(), limb, 1.6, 0.5, -0.2);
        Solve(poses, limb, target, 1.0f);
        const SkeletonPose& global = poses.Recomputed();
        const DoubleVec reached = ToDouble(global.x[limb.end].t) - top;
        // Straight (the polynomial arc cosine of -1 is 0.0003 short of π) and aimed at the target.
        EXPECT_NEAR(Length(reached), length, 1e-4 * length);
        ExpectNear((1.0 / Length(reached)) * reached, (1.0 / Length(target - top)) * (target - top), 1e-4);
    }
}

TEST(HumanSolveLimb, WeightsTheBendLinearlyAndTheAimByOneLessTheFourthPower)
{
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        SCOPED_TRACE(testing::Message() << "goal " << goal);
        HumanoidPoses poses;
        poses.Bend(13);
        const LimbNodes limb = LimbOf(poses, goal);
        const std::vector<xform> saved = poses.LocalEntries();
        const DoubleVec target = TargetFrom(poses.Global(), limb, 0.6, -0.7, 0.4);

        // w = 0 restores both joints, although the relaxing step rewrote the middle one.
        Solve(poses, limb, target, 0.0f);
        ExpectSameRotation(poses.Local().x[limb.mid].q, ToDoubleQuat(saved[limb.mid].q), 1e-6);
        ExpectSameRotation(poses.Local().x[limb.top].q, ToDoubleQuat(saved[limb.top].q), 1e-6);

        // The full bend does not depend on w; w = 1 shows it.
        poses.SetLocal(saved);
        Solve(poses, limb, target, 1.0f);
        const DoubleQuat fullBend = ToDoubleQuat(poses.Local().x[limb.mid].q);

        poses.SetLocal(saved);
        Solve(poses, limb, target, 0.5f);
        const DoubleQuat B = ToDoubleQuat(saved[limb.mid].q);
        const double sign = B.x * fullBend.x + B.y * fullBend.y + B.z * fullBend.z + B.w * fullBend.w < 0 ? -1 : 1;
        const DoubleQuat halfBend = Normalized({B.x + 0.5 * (sign * fullBend.x - B.x), B.y + 0.5 * (sign * fullBend.y - B.y),
                                                B.z + 0.5 * (sign * fullBend.z - B.z), B.w + 0.5 * (sign * fullBend.w - B.w)});
        ExpectSameRotation(poses.Local().x[limb.mid].q, halfBend, 1e-5);

        // The aim the top joint would take in full, worked out from the half-bent limb: the turn
        // from where the end lies with the old top rotation onto the target.
        const int32_t parent = poses.GetSkeleton().nodes[limb.top].parentId;
        const DoubleXform parentX = poses.GlobalOf(parent);
        DoubleXform topX = Compose(parentX, ToDouble(saved[limb.top]));
        const DoubleXform endX = Compose(Compose(topX, ToDouble(poses.Local().x[limb.mid])), ToDouble(poses.Local().x[limb.end]));
        const DoubleQuat aim = FromTo(endX.t - topX.t, target - topX.t);
        const DoubleQuat aimed = Normalized(Mul(Conjugate(parentX.q), Mul(aim, topX.q)));
        const DoubleQuat A = ToDoubleQuat(saved[limb.top].q);
        const double k = 0.0625; // (1 − 0.5)⁴: the top moves 93.75 % of the way
        const double s = aimed.x * A.x + aimed.y * A.y + aimed.z * A.z + aimed.w * A.w < 0 ? -1 : 1;
        const DoubleQuat expectedTop = Normalized({aimed.x + k * (s * A.x - aimed.x), aimed.y + k * (s * A.y - aimed.y),
                                                   aimed.z + k * (s * A.z - aimed.z), aimed.w + k * (s * A.w - aimed.w)});
        ExpectSameRotation(poses.Local().x[limb.top].q, expectedTop, 2e-4);
    }
}

TEST(HumanSolveLimb, StraightLimbsAndZeroSegmentsStayFinite)
{
    // The synthetic arm at rest runs straight along x; relaxing the elbow keeps it straight once
    // its rotation has no muscles, so the bend needs its own axis.
    for (uint32_t goal : {2u, 3u})
    {
        SCOPED_TRACE(testing::Message() << "straight, goal " << goal);
        HumanoidPoses poses;
        const LimbNodes limb = LimbOf(poses, goal);
        const Axes& midAxes = poses.NodeAxes(limb.mid);
        SkeletonPose& local = poses.Local();
        local.x[limb.mid].q = QuaternionNormalize(QuaternionMultiply(midAxes.preQ, QuaternionConjugate(midAxes.postQ)));
        SkeletonPoseComputeGlobal(poses.GetSkeleton(), local, poses.Global());
        const float4 upper = poses.Global().x[limb.mid].t - poses.Global().x[limb.top].t;
        const float lower = Length3(local.x[limb.end].t);
        local.x[limb.end].t = lower * QuaternionRotate(QuaternionConjugate(poses.Global().x[limb.mid].q), Normalize3(upper));
        SkeletonPoseComputeGlobal(poses.GetSkeleton(), local, poses.Global());
        const double length = LimbLength(poses.Global(), limb.top, limb.mid, limb.end);
        const DoubleVec target = TargetFrom(poses.Global(), limb, 0.6, 0.2, 0.1);
        Solve(poses, limb, target, 1.0f);
        ASSERT_TRUE(IsFinitePose(local));
        ExpectNear(poses.Recomputed().x[limb.end].t, target, 1e-3 * length);
    }

    struct Case
    {
        const char* name;
        bool upper; // the upper segment collapses, else the lower one
    };
    for (const Case& c : {Case{"upper segment of length 0", true}, Case{"lower segment of length 0", false}})
    {
        SCOPED_TRACE(c.name);
        HumanoidPoses poses;
        poses.Bend(17);
        const LimbNodes limb = LimbOf(poses, 0);
        poses.Local().x[c.upper ? limb.mid : limb.end].t = {0, 0, 0, 0};
        SkeletonPoseComputeGlobal(poses.GetSkeleton(), poses.Local(), poses.Global());
        const DoubleVec target = TargetFrom(poses.Global(), limb, 0.5, 0.1, 0.1);
        HumanLimbStretch(limb.top, limb.mid, limb.end, ToFloat4(target), 0.1f, poses.Local(), poses.Global());
        Solve(poses, limb, target, 1.0f);
        EXPECT_TRUE(IsFinitePose(poses.Local()));
    }

    // All three joints on one point: nothing to stretch, bend or aim.
    HumanoidPoses poses;
    const LimbNodes limb = LimbOf(poses, 1);
    poses.Local().x[limb.mid].t = {0, 0, 0, 0};
    poses.Local().x[limb.end].t = {0, 0, 0, 0};
    SkeletonPoseComputeGlobal(poses.GetSkeleton(), poses.Local(), poses.Global());
    HumanLimbStretch(limb.top, limb.mid, limb.end, {0.3f, 0.2f, 0.1f, 0}, 0.1f, poses.Local(), poses.Global());
    Solve(poses, limb, {0.3, 0.2, 0.1}, 1.0f);
    EXPECT_TRUE(IsFinitePose(poses.Local()));
}

TEST(HumanSolveLimb, ThePolynomialsAgreeWithTheExactFunctions)
{
    for (int i = -100; i <= 100; ++i)
    {
        const double c = i / 100.0;
        EXPECT_NEAR(HumanLimbArcCos(float(c)), std::acos(c), 1e-3) << c;
    }
    // The fast power is exact where 1 − w is a power of two and within half a percent elsewhere.
    EXPECT_EQ(HumanLimbAimKeep(0.0f), 1.0f);
    EXPECT_EQ(HumanLimbAimKeep(0.5f), 0.0625f);
    EXPECT_EQ(HumanLimbAimKeep(0.75f), 0.00390625f);
    // 1 − w = 0.9 = 1.8 × 2⁻¹: log2 ≈ −1 + 1.4379071·0.8 − 0.632288218·0.64 + 0.194381133·0.512 =
    // −0.1548125, y = −0.61925, 2⁻¹ × (1 + 0.68227011·0.38075 + 0.31772992·0.38075²) = 0.652912.
    EXPECT_NEAR(HumanLimbAimKeep(0.1f), 0.652912, 2e-6);
    for (int i = 0; i <= 100; ++i)
    {
        const double w = i / 100.0;
        EXPECT_NEAR(HumanLimbAimKeep(float(w)), std::pow(1.0 - w, 4.0), 5e-3) << w;
    }
    EXPECT_EQ(HumanLimbAimKeep(1.0f), 0.0f);
}
