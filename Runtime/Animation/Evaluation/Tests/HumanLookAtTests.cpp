#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanLookAt.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"

namespace
{
DoubleVec Unit(const DoubleVec& v)
{
    return (1.0 / Length(v)) * v;
}

double DegreesBetween(const DoubleVec& a, const DoubleVec& b)
{
    return std::acos(std::fmin(1.0, Dot(Unit(a), Unit(b)))) * 180.0 / M_PI;
}

// The head's joint frame and the point between the eyes, worked out from the local pose.
struct HeadView
{
    DoubleQuat frame;
    DoubleVec eyes;
    DoubleVec Look() const { return Rotate(frame, {0.0, -1.0, 0.0}); }
};

HeadView ViewOf(const HumanoidPoses& poses)
{
    const DoubleXform head = poses.GlobalOf(poses.Node(kBoneHead));
    const Axes& axes = poses.NodeAxes(poses.Node(kBoneHead));
    DoubleVec eyes = head.t;
    if (poses.Node(kBoneLeftEye) != -1 && poses.Node(kBoneRightEye) != -1)
    {
        const SkeletonPose& rest = *poses.GetHuman().skeletonPose;
        const DoubleVec center = 0.5 * (ToDouble(rest.x[poses.Node(kBoneLeftEye)].t) +
                                        ToDouble(rest.x[poses.Node(kBoneRightEye)].t));
        eyes = head.t + Rotate(head.q, Scale(head.s, center));
    }
    return {Mul(head.q, ToDoubleQuat(axes.postQ)), eyes};
}

// The look direction turned by yaw about the frame's z and lifted by pitch.
DoubleVec AroundLook(const HeadView& view, double degrees, double distance)
{
    const double a = degrees * M_PI / 180.0;
    return view.eyes + distance * Rotate(view.frame, {std::sin(a), -std::cos(a), 0.0});
}
} // namespace

TEST(HumanLookAt, TheRotationSwingsTheLookDirectionTowardsTheTarget)
{
    const float4 a = {1, 2, 3, 0};
    const float4 identity = {0, 0, 0, 1};
    const float4 eyeAxis = {-1, 0, 0, 0};
    const float4 full = {1, 1, 1, 1}, half = {0.5f, 0.5f, 0.5f, 0.5f};
    const double s = std::sqrt(0.5);
    // An eye looking along +x at a target along +y: a quarter turn about z, or its weighted part.
    ExpectSameRotation(HumanLookAtRotation(a, a, identity, eyeAxis, a + float4{0, 2, 0, 0}, full), {0, 0, s, s}, 1e-6);
    ExpectSameRotation(HumanLookAtRotation(a, a, identity, eyeAxis, a + float4{0, 2, 0, 0}, half),
                       Normalized({0, 0, 0.5 * s, s}), 1e-6);

    // A head whose look starts above the joint: the turn about the joint that brings the look
    // point, as far out as the target, onto the line to the target.
    const float4 q = QuaternionNormalize({0.2f, -0.4f, 0.1f, 0.9f});
    const float4 b = a + float4{0, 0.3f, 0.05f, 0};
    const float4 target = a + float4{0.9f, -0.2f, 1.1f, 0};
    const double d = Length(ToDouble(target) - ToDouble(b));
    const DoubleVec p = ToDouble(b) - d * Rotate(ToDoubleQuat(q), {0, 1, 0});
    ExpectSameRotation(HumanLookAtRotation(a, b, q, {0, 1, 0, 0}, target, {0.7f, 0, 0, 0}),
                       Weighted(FromTo(p - ToDouble(a), ToDouble(target) - ToDouble(a)), 0.7), 1e-6);

    // A target at the joint turns nothing; one straight behind turns half round, finitely.
    ExpectNear(HumanLookAtRotation(a, a, identity, eyeAxis, a, full), identity, 0.0f);
    const float4 behind = HumanLookAtRotation(a, a, identity, eyeAxis, a - float4{2, 0, 0, 0}, full);
    EXPECT_NEAR(Dot4(behind, behind), 1.0f, 1e-6f);
    ExpectNear(QuaternionRotate(behind, {1, 0, 0, 0}), DoubleVec{-1, 0, 0}, 1e-6);
}

TEST(HumanLookAt, TheClampPullsTargetsOutsideTheConeTowardsTheLook)
{
    HumanoidPoses poses;
    poses.Bend(61, 0.3f);
    const HeadView view = ViewOf(poses);

    struct Case
    {
        float c;
        double degrees; // off the head's look direction
        bool moved;
    };
    // c = 0.5 leaves a 90-degree cone: straight ahead and 45 degrees off stay, 120 degrees off moves.
    for (const Case& k : {Case{0.5f, 0.0, false}, Case{0.5f, 44.0, false}, Case{0.5f, 120.0, true}})
    {
        SCOPED_TRACE(testing::Message() << "c " << k.c << " at " << k.degrees << " degrees");
        const DoubleVec target = AroundLook(view, k.degrees, 0.8);
        const float4 clamped = HumanLookAtClamp(poses.GetHuman(), poses.Global(), ToFloat4(target), k.c);
        if (k.moved)
            EXPECT_LT(DegreesBetween(ToDouble(clamped) - view.eyes, view.Look()), k.degrees - 1.0);
        else
            ExpectNear(clamped, target, 1e-5);
    }

    // c = 1: no cone at all, so the turn r becomes (r.w · r.xyz, 1), unnormalised, and the target
    // moves towards the look without reaching it.
    const DoubleVec target = AroundLook(view, 70.0, 0.6) + DoubleVec{0.0, 0.1, 0.2};
    const DoubleVec toTarget = target - view.eyes;
    const DoubleVec v = Length(toTarget) * view.Look();
    const DoubleQuat r = FromTo(v, toTarget);
    const DoubleVec pulled = {r.w * r.x, r.w * r.y, r.w * r.z};
    const DoubleVec s = 2.0 * Cross(pulled, v);
    const DoubleVec expected = view.eyes + v + s + Cross(pulled, s);
    const float4 clamped = HumanLookAtClamp(poses.GetHuman(), poses.Global(), ToFloat4(target), 1.0f);
    ExpectNear(clamped, expected, 1e-5);
    EXPECT_GT(DegreesBetween(ToDouble(clamped) - view.eyes, view.Look()), 1.0);
    EXPECT_LT(DegreesBetween(ToDouble(clamped) - view.eyes, view.Look()), DegreesBetween(toTarget, view.Look()) - 1.0);
}

TEST(HumanLookAt, TheBodyTurnsTheSpineByHalfTheWeightOnlyWhenAChestTakesTheRest)
{
    for (bool chest : {true, false})
    {
        SCOPED_TRACE(chest ? "with chest" : "without chest");
        SyntheticHumanoidOptions options;
        options.chest = chest;
        HumanoidPoses poses(options);
        poses.Bend(62, 0.3f);
        const std::vector<xform> before = poses.LocalEntries();
        const int32_t spine = poses.Node(kBoneSpine), head = poses.Node(kBoneHead);
        const HeadView view = ViewOf(poses);
        const DoubleVec target = AroundLook(view, 35.0, 1.5);
        const DoubleXform spineX = poses.GlobalOf(spine);
        const DoubleXform headX = poses.GlobalOf(head);
        const DoubleVec p = headX.t - Length(target - headX.t) * Rotate(view.frame, {0, 1, 0});
        const DoubleQuat turn = Weighted(FromTo(p - spineX.t, target - spineX.t), chest ? 0.4 : 0.8);

        HumanSolveLookAt(poses.GetHuman(), ToFloat4(target), {0, 0.8f, 0, 0}, poses.Local(), poses.Global());

        ExpectSameRotation(poses.GlobalOf(spine).q, Normalized(Mul(turn, spineX.q)), 1e-5);
        for (uint32_t i = 0; i < poses.Local().count; ++i)
        {
            const bool turned = int32_t(i) == spine || (chest && int32_t(i) == poses.Node(kBoneChest));
            if (!turned)
                ExpectNear(poses.Local().x[i].q, before[i].q, 0.0f);
            else
                EXPECT_LT(std::fabs(Dot4(poses.Local().x[i].q, before[i].q)), 0.99999f) << i;
        }
    }
}

TEST(HumanLookAt, TheHeadFacesTheTargetAndEachPresentEyeLooksAtIt)
{
    for (bool neck : {true, false})
    {
        SCOPED_TRACE(neck ? "with neck" : "without neck");
        SyntheticHumanoidOptions options;
        options.neck = neck;
        HumanoidPoses poses(options);
        poses.Bend(63, 0.3f);
        const DoubleVec target = AroundLook(ViewOf(poses), 40.0, 1.2) + DoubleVec{0, 0.3, 0};
        HumanSolveLookAt(poses.GetHuman(), ToFloat4(target), {0, 0, 1, 0}, poses.Local(), poses.Global());
        const HeadView view = ViewOf(poses);
        EXPECT_LT(DegreesBetween(view.Look(), target - view.eyes), 0.5);
    }

    struct Case
    {
        const char* name;
        bool left, right;
    };
    for (const Case& c : {Case{"both eyes", true, true}, Case{"the left eye alone", true, false},
                          Case{"the right eye alone", false, true}})
    {
        SCOPED_TRACE(c.name);
        HumanoidPoses poses;
        poses.Bend(64, 0.3f);
        if (!c.left)
            poses.GetHuman().boneIndex[kBoneLeftEye] = -1;
        if (!c.right)
            poses.GetHuman().boneIndex[kBoneRightEye] = -1;
        const std::vector<xform> before = poses.LocalEntries();
        const DoubleVec target = AroundLook(ViewOf(poses), -25.0, 0.9);
        HumanSolveLookAt(poses.GetHuman(), ToFloat4(target), {0, 0, 0, 1}, poses.Local(), poses.Global());
        for (uint32_t i = 0; i < poses.Local().count; ++i)
        {
            const bool isLeft = int32_t(i) == poses.Humanoid().BoneNode(kBoneLeftEye);
            const bool isRight = int32_t(i) == poses.Humanoid().BoneNode(kBoneRightEye);
            if ((isLeft && c.left) || (isRight && c.right))
            {
                const DoubleXform eye = poses.GlobalOf(int32_t(i));
                const DoubleVec look = Rotate(Mul(eye.q, ToDoubleQuat(poses.NodeAxes(int32_t(i)).postQ)), {1, 0, 0});
                EXPECT_LT(DegreesBetween(look, target - eye.t), 1e-3) << i;
            }
            else
                ExpectNear(poses.Local().x[i].q, before[i].q, 0.0f);
        }
    }
}

TEST(HumanLookAt, NoWeightChangesNothing)
{
    HumanoidPoses poses;
    poses.Bend(65);
    const std::vector<xform> before = poses.LocalEntries();
    HumanSolveLookAt(poses.GetHuman(), {0.3f, 1.5f, 2.0f, 0}, {0, 0, 0, 0}, poses.Local(), poses.Global());
    for (uint32_t i = 0; i < poses.Local().count; ++i)
    {
        ExpectNear(poses.Local().x[i].t, before[i].t, 0.0f);
        ExpectNear(poses.Local().x[i].q, before[i].q, 0.0f);
    }
}
