#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"
#include "Runtime/Animation/Evaluation/HumanPoseToSkeletonPose.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// A humanoid with the caller's two work poses and an output pose.
class Retarget
{
public:
    explicit Retarget(const SyntheticHumanoidOptions& options = {}) : m_Poses(options) { HumanPoseInit(m_Out); }

    void Run(const HumanPose& source, const HumanPose* override = nullptr, const xform& X = XFormIdentity())
    {
        HumanPoseToSkeletonPose(GetHuman(), source, override, X, m_Out, m_Poses.Local(), m_Poses.Global());
    }
    // The global pose of the output's local pose, made apart from the work pose.
    const SkeletonPose& Global() { return m_Poses.Recomputed(); }

    SyntheticHumanoid& Humanoid() { return m_Poses.Humanoid(); }
    Human& GetHuman() { return m_Poses.GetHuman(); }
    const HumanPose& Out() const { return m_Out; }
    HumanPose& Out() { return m_Out; }
    const xform& Local(int32_t node) const { return m_Poses.Local().x[node]; }
    const SkeletonPose& LocalPose() const { return m_Poses.Local(); }

private:
    HumanoidPoses m_Poses;
    HumanPose m_Out;
};

HumanPose Neutral()
{
    HumanPose pose;
    HumanPoseInit(pose);
    return pose;
}

DoubleQuat RestRotation(const Axes& axes)
{
    return Normalized(Mul(ToDoubleQuat(axes.preQ), Conjugate(ToDoubleQuat(axes.postQ))));
}
} // namespace

TEST(HumanPoseToSkeletonPose, TheNeutralPoseTurnsEveryBoneToItsJointFrameAndCentresTheBodyOnTheRoot)
{
    Retarget retarget;
    Human& human = retarget.GetHuman();
    const Skeleton& skeleton = retarget.Humanoid().GetSkeleton();
    retarget.Run(Neutral());
    const SkeletonPose& rest = retarget.Humanoid().GetPose();
    ExpectXformNear(retarget.Local(0), XFormIdentity(), 0.0f);
    const int32_t hips = human.boneIndex[kBoneHips];
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
    {
        if (int32_t(node) == hips)
            continue;
        SCOPED_TRACE(node);
        ExpectNear(retarget.Local(int32_t(node)).t, rest.x[node].t, 0.0f);
        ExpectSameRotation(retarget.Local(int32_t(node)).q, RestRotation(*SkeletonNodeAxes(skeleton, int32_t(node))),
                           1e-6);
    }
    // The hips are placed so that the body frame sits on the pose's root (here the identity). The
    // orientation's basis columns are not unit length, so it follows the bones to about 1e-4 only.
    xform body;
    HumanComputeBodyX(body, human, retarget.Global());
    ExpectNear(body.t, float4{0, 0, 0, 0}, 1e-6f);
    ExpectNear(AlignQuaternion(body.q, {0, 0, 0, 1}), {0, 0, 0, 1}, 1e-4f);
}

TEST(HumanPoseToSkeletonPose, RootAndGoalsGoIntoTheWorldWithTheirPositionsScaled)
{
    Retarget retarget;
    retarget.GetHuman().scale = 1.3f;
    const HumanPose source = RandomHumanPose(70);
    const xform X = {{1.0f, -0.5f, 2.0f, 0}, QuaternionNormalize({0.1f, 0.7f, -0.2f, 0.6f}), {1.2f, 0.9f, 1.1f, 1}};
    retarget.Run(source, nullptr, X);
    const HumanPose& out = retarget.Out();
    const auto scaled = [](const xform& x) {
        DoubleXform d = ToDouble(x);
        d.t = 1.3 * d.t;
        return d;
    };
    ExpectNear(out.m_RootX, Compose(ToDouble(X), scaled(source.m_RootX)), 1e-5);
    ExpectXformNear(retarget.Local(0), out.m_RootX, 0.0f);
    for (int k : {2, 3})
    {
        SCOPED_TRACE(k);
        ExpectNear(out.m_GoalArray[k].m_X, Compose(ToDouble(X), scaled(source.m_GoalArray[k].m_X)), 1e-5);
    }
    for (int i = 0; i < kMuscleCount; ++i)
        EXPECT_EQ(out.m_DoFArray[i], source.m_DoFArray[i]);
}

TEST(HumanPoseToSkeletonPose, FootGoalsMoveBackByTheFootLength)
{
    struct Case
    {
        const char* name;
        xform X;
        DoubleVec expectedLeft; // goal (0.2, 0, 0.3) with foot length 0.1
    };
    const float4 halfTurnY = {0, 1, 0, 0};
    const Case cases[] = {
        {"identity", XFormIdentity(), {0.1, 0, 0.3}},
        {"scale 1.5", {{0, 0, 0, 0}, {0, 0, 0, 1}, {1.5f, 1.5f, 1.5f, 1}}, {0.3 - 0.15, 0, 0.45}},
        {"a half turn about y and a shift", {{1, 2, 3, 0}, halfTurnY, {1, 1, 1, 1}}, {1 - 0.2 + 0.1, 2, 3 - 0.3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Retarget retarget;
        retarget.Humanoid().BoneAxes(kBoneLeftFoot).length = 0.1f;
        retarget.Humanoid().BoneAxes(kBoneRightFoot).length = 0.25f;
        HumanPose source = Neutral();
        source.m_GoalArray[0].m_X.t = {0.2f, 0, 0.3f, 0};
        source.m_GoalArray[1].m_X.t = {0.2f, 0, 0.3f, 0};
        source.m_GoalArray[2].m_X.t = {0.2f, 0, 0.3f, 0};
        retarget.Run(source, nullptr, c.X);
        ExpectNear(retarget.Out().m_GoalArray[0].m_X.t, c.expectedLeft, 1e-6);
        // The right foot moves back by its own length; a hand goal not at all.
        const DoubleVec back = Rotate(ToDoubleQuat(c.X.q), {-(0.25 - 0.1) * c.X.s.x, 0, 0});
        ExpectNear(retarget.Out().m_GoalArray[1].m_X.t, c.expectedLeft + back, 1e-6);
        const DoubleVec hand = ToDouble(c.X.t) + Rotate(ToDoubleQuat(c.X.q), {0.2 * c.X.s.x, 0, 0.3 * c.X.s.z});
        ExpectNear(retarget.Out().m_GoalArray[2].m_X.t, hand, 1e-6);
    }
}

TEST(HumanPoseToSkeletonPose, AnOverrideSuppliesGoalsAndMusclesWhileTheSourcePlacesTheHips)
{
    const HumanPose source = RandomHumanPose(71);
    const HumanPose override = RandomHumanPose(72);
    Retarget both, sourceOnly, overrideOnly;
    both.Run(source, &override);
    sourceOnly.Run(source);
    overrideOnly.Run(override);

    ExpectXformNear(both.Out().m_RootX, sourceOnly.Out().m_RootX, 0.0f);
    for (int k = 0; k < kHumanGoalCount; ++k)
        ExpectXformNear(both.Out().m_GoalArray[k].m_X, overrideOnly.Out().m_GoalArray[k].m_X, 0.0f);
    for (int i = 0; i < kMuscleCount; ++i)
        EXPECT_EQ(both.Out().m_DoFArray[i], override.m_DoFArray[i]);
    EXPECT_EQ(both.Out().m_LeftHandPose.m_DoFArray[3], override.m_LeftHandPose.m_DoFArray[3]);
    ExpectNear(both.Out().m_TDoFArray[2], override.m_TDoFArray[2], 0.0f);

    const int32_t hips = both.GetHuman().boneIndex[kBoneHips];
    ExpectXformNear(both.Local(hips), sourceOnly.Local(hips), 0.0f);
    const Skeleton& skeleton = both.Humanoid().GetSkeleton();
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
        if (int32_t(node) != hips)
            ExpectXformNear(both.Local(int32_t(node)), overrideOnly.Local(int32_t(node)), 0.0f);
}

TEST(HumanPoseToSkeletonPose, OutputKeepsItsGoalWeightsHintsAndLookAt)
{
    Retarget retarget;
    const HumanPose requests = RandomHumanPose(73);
    retarget.Out() = requests;
    retarget.Run(RandomHumanPose(74));
    ExpectSideFieldsEqual(retarget.Out(), requests);
}

TEST(HumanPoseToSkeletonPose, TranslationEntriesMoveTheirBoneAlongTheFrameBonesAxes)
{
    // Entry k moves its bone by entry × scale along the post-rotated axes of its frame bone. The
    // root keeps unit scale, so that those axes are the world's turned by the frame bone.
    const uint32_t frames[kHumanTDoFCount] = {kBoneHips, kBoneSpine, kBoneChest, kBoneHips,
                                              kBoneHips, kBoneChest, kBoneChest};
    HumanPose muscles = RandomHumanPose(75);
    muscles.m_RootX.s = {1, 1, 1, 1};
    for (uint32_t k = 0; k < kHumanTDoFCount; ++k)
    {
        SCOPED_TRACE(k);
        Retarget plain, moved;
        for (Retarget* r : {&plain, &moved})
        {
            r->GetHuman().scale = 1.3f;
            r->GetHuman().hasTDoF = 1;
        }
        HumanPose source = muscles;
        for (float4& tdof : source.m_TDoFArray)
            tdof = {0, 0, 0, 0};
        plain.Run(source);
        source.m_TDoFArray[k] = {0.1f, -0.05f, 0.02f, 0};
        moved.Run(source);

        const SkeletonPose& before = plain.Global();
        const SkeletonPose& after = moved.Global();
        const Human& human = moved.GetHuman();
        const int32_t bone = human.boneIndex[GetTDoFBone(k)];
        const int32_t frame = human.boneIndex[frames[k]];
        const DoubleQuat axes =
            Mul(ToDoubleQuat(before.x[frame].q), ToDoubleQuat(moved.Humanoid().BoneAxes(frames[k]).postQ));
        const DoubleVec shift = Rotate(axes, {0.13, -0.065, 0.026});
        ExpectNear(after.x[bone].t, ToDouble(before.x[bone].t) + shift, 1e-5);
        ExpectSameRotation(after.x[bone].q, ToDoubleQuat(before.x[bone].q), 1e-6);
        // Nothing above the moved bone moves.
        ExpectXformNear(after.x[frame], before.x[frame], 1e-6f);
    }

    // With the flag clear the entries change nothing.
    Retarget plain, ignored;
    HumanPose source = muscles;
    plain.Run(source);
    source.m_TDoFArray[0] = {0.5f, 0.5f, 0.5f, 0};
    ignored.Run(source);
    const SkeletonPose& a = plain.Global();
    const SkeletonPose& b = ignored.Global();
    for (uint32_t node = 0; node < a.count; ++node)
        ExpectXformNear(b.x[node], a.x[node], 0.0f);
}

TEST(HumanPoseToSkeletonPose, MissingBonesKeepTheirRestRotationAndPassTheirMusclesOn)
{
    Retarget retarget;
    Human& human = retarget.GetHuman();
    const int32_t eye = human.boneIndex[kBoneLeftEye];
    retarget.Humanoid().GetPose().x[eye].q = QuaternionNormalize({0.2f, 0.1f, 0.0f, 0.9f});
    human.boneIndex[kBoneLeftEye] = -1; // the node stays, unmapped
    retarget.Run(RandomHumanPose(76));
    EXPECT_EQ(std::memcmp(&retarget.Local(eye), &retarget.Humanoid().GetPose().x[eye], sizeof(xform)), 0);

    SyntheticHumanoidOptions options;
    options.neck = false;
    Retarget noNeck(options);
    HumanPose source = Neutral();
    source.m_DoFArray[kMuscleNeck] = 0.2f;
    source.m_DoFArray[kMuscleHead] = 0.1f;
    source.m_DoFArray[kMuscleHead + 2] = -0.3f;
    noNeck.Run(source);
    const float4 head = SkeletonPoseRotationToMuscles(noNeck.Humanoid().GetSkeleton(), noNeck.LocalPose(),
                                                      noNeck.GetHuman().boneIndex[kBoneHead]);
    // The head's x is its twist (Turn), y its Tilt, z its Nod.
    EXPECT_NEAR(head.x, -0.3f, 1e-3f);
    EXPECT_NEAR(head.y, 0.0f, 1e-3f);
    EXPECT_NEAR(head.z, 0.3f, 1e-3f);
}
