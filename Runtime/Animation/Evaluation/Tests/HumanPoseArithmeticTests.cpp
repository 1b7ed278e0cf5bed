#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Animation/Evaluation/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
uint32_t MuscleNamed(const char* name)
{
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        if (std::string(GetMuscleName(i)) == name)
            return i;
    ADD_FAILURE() << "no muscle " << name;
    return 0;
}

const xform& PoseTransform(const HumanPose& pose, int i)
{
    return i == 0 ? pose.m_RootX : pose.m_GoalArray[i - 1].m_X;
}
} // namespace

TEST(HumanPoseArithmetic, DifferenceOfAPoseWithItselfIsNeutralAndAddsBackToAnyPose)
{
    const HumanPose a = RandomHumanPose(1);
    const HumanPose b = RandomHumanPose(2);
    HumanPose difference = RandomHumanPose(3);
    HumanPoseSub(difference, a, a);
    HumanPose neutral;
    HumanPoseInit(neutral);
    ExpectPoseNear(difference, neutral, 1e-6f);
    for (float dof : difference.m_DoFArray)
        EXPECT_EQ(dof, 0.0f);

    HumanPose sum;
    HumanPoseAdd(sum, b, difference);
    ExpectPoseNear(sum, b, 1e-6f);
}

TEST(HumanPoseArithmetic, AddAndSubMatchTheCompositionInDoublePrecisionAndMayWriteAnInput)
{
    const HumanPose a = RandomHumanPose(4);
    const HumanPose b = RandomHumanPose(5);
    HumanPose sum, difference;
    HumanPoseAdd(sum, a, b);
    HumanPoseSub(difference, a, b);
    for (int i = 0; i < 1 + kHumanGoalCount; ++i)
    {
        SCOPED_TRACE(i);
        const DoubleXform x = ToDouble(PoseTransform(a, i)), y = ToDouble(PoseTransform(b, i));
        ExpectNear(PoseTransform(sum, i), Compose(x, y), 1e-5);
        const DoubleXform relative = {
            Rotate(Conjugate(y.q), x.t - y.t), Normalized(Mul(Conjugate(y.q), x.q)), {1, 1, 1}};
        ExpectNear(PoseTransform(difference, i), relative, 1e-5);
    }
    EXPECT_FLOAT_EQ(sum.m_DoFArray[7], a.m_DoFArray[7] + b.m_DoFArray[7]);
    EXPECT_FLOAT_EQ(difference.m_RightHandPose.m_DoFArray[19],
                    a.m_RightHandPose.m_DoFArray[19] - b.m_RightHandPose.m_DoFArray[19]);
    EXPECT_FLOAT_EQ(difference.m_TDoFArray[6].z, a.m_TDoFArray[6].z - b.m_TDoFArray[6].z);

    // Adding the difference back onto b restores a's transforms when b's scales are 1 (the
    // difference ignores them).
    HumanPose unitB = b;
    unitB.m_RootX.s = {1, 1, 1, 1};
    for (HumanGoal& goal : unitB.m_GoalArray)
        goal.m_X.s = {1, 1, 1, 1};
    HumanPose restored;
    HumanPoseSub(restored, a, unitB);
    HumanPoseAdd(restored, unitB, restored);
    for (int i = 0; i < 1 + kHumanGoalCount; ++i)
    {
        ExpectNear(PoseTransform(restored, i).t, PoseTransform(a, i).t, 1e-5f);
        ExpectNear(PoseTransform(restored, i).q, AlignQuaternion(PoseTransform(a, i).q, PoseTransform(restored, i).q),
                   1e-5f);
    }

    HumanPose inPlace = a;
    HumanPoseAdd(inPlace, inPlace, b);
    ExpectPoseNear(inPlace, sum, 0.0f);
    inPlace = b;
    HumanPoseSub(inPlace, a, inPlace);
    ExpectPoseNear(inPlace, difference, 0.0f);
}

TEST(HumanPoseArithmetic, AddAndSubLeaveTheSideFieldsOfTheResult)
{
    const HumanPose a = RandomHumanPose(6);
    const HumanPose b = RandomHumanPose(7);
    HumanPose result = RandomHumanPose(8);
    const HumanPose before = result;
    HumanPoseAdd(result, a, b);
    ExpectSideFieldsEqual(result, before);
    HumanPoseSub(result, a, b);
    ExpectSideFieldsEqual(result, before);
    HumanPoseWeight(result, a, 0.3f);
    ExpectSideFieldsEqual(result, before);
}

TEST(HumanPoseArithmetic, WeightScalesTranslationsAndMusclesAndTurnsRotationsTowardsTheIdentity)
{
    HumanPose source = RandomHumanPose(9);
    source.m_GoalArray[1].m_X.q = QuaternionNormalize({0.3f, -0.2f, 0.5f, -0.7f}); // negative scalar part
    for (float w : {0.0f, 1.0f, 0.35f, -0.5f})
    {
        SCOPED_TRACE(w);
        HumanPose weighted;
        HumanPoseWeight(weighted, source, w);
        for (int i = 0; i < 1 + kHumanGoalCount; ++i)
        {
            const xform& x = PoseTransform(source, i);
            const DoubleQuat q = w == 0.0f
                                     ? DoubleQuat{0, 0, 0, x.q.w < 0 ? -1.0 : 1.0}
                                     : Normalized({double(w) * x.q.x, double(w) * x.q.y, double(w) * x.q.z, x.q.w});
            const DoubleVec t = double(w) * ToDouble(x.t);
            ExpectNear(PoseTransform(weighted, i), DoubleXform{t, q, {1, 1, 1}}, 1e-6);
            // The scalar part keeps its sign: no flip to the other hemisphere.
            EXPECT_EQ(std::signbit(PoseTransform(weighted, i).q.w), std::signbit(x.q.w));
        }
        EXPECT_FLOAT_EQ(weighted.m_DoFArray[30], w * source.m_DoFArray[30]);
        EXPECT_FLOAT_EQ(weighted.m_LeftHandPose.m_DoFArray[4], w * source.m_LeftHandPose.m_DoFArray[4]);
        EXPECT_FLOAT_EQ(weighted.m_TDoFArray[2].y, w * source.m_TDoFArray[2].y);
    }
}

TEST(HumanPoseArithmetic, MirrorExchangesTheSidesAndNegatesTheSidewaysMuscles)
{
    HumanPose pose;
    HumanPoseInit(pose);
    const uint32_t leftLeg = MuscleNamed("Left Upper Leg Front-Back");
    const uint32_t rightLeg = MuscleNamed("Right Upper Leg Front-Back");
    const uint32_t leftArmTwist = MuscleNamed("Left Arm Twist In-Out");
    const uint32_t rightHand = MuscleNamed("Right Hand In-Out");
    pose.m_DoFArray[leftLeg] = 0.25f;
    pose.m_DoFArray[rightLeg] = -0.5f;
    pose.m_DoFArray[leftArmTwist] = 0.75f;
    pose.m_DoFArray[rightHand] = 0.125f;
    pose.m_DoFArray[MuscleNamed("Spine Left-Right")] = 0.3f;
    pose.m_DoFArray[MuscleNamed("Spine Front-Back")] = 0.4f;
    pose.m_DoFArray[MuscleNamed("Left Eye In-Out")] = 0.6f;
    pose.m_DoFArray[MuscleNamed("Jaw Close")] = 0.2f;
    pose.m_LeftHandPose.m_DoFArray[3] = 0.9f;
    pose.m_LeftHandPose.m_Grab = 0.7f;
    pose.m_GoalArray[0].m_X.t = {1, 2, 3, 0};
    pose.m_GoalArray[0].m_WeightT = 0.8f;
    pose.m_GoalArray[2].m_X.q = QuaternionNormalize({0.1f, 0.2f, 0.3f, 0.9f});
    pose.m_RootX = {{0.5f, 1, -2, 0}, QuaternionNormalize({0.2f, 0.4f, -0.1f, 0.8f}), {1, 1, 1, 1}};
    pose.m_TDoFArray[3] = {0.5f, 1, 0, 0};
    pose.m_TDoFArray[0] = {0.25f, 0.5f, 0, 0};
    const HumanPose before = pose;

    HumanPoseMirror(pose);
    EXPECT_EQ(pose.m_DoFArray[leftLeg], -0.5f);
    EXPECT_EQ(pose.m_DoFArray[rightLeg], 0.25f);
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Right Arm Twist In-Out")], 0.75f);
    EXPECT_EQ(pose.m_DoFArray[leftArmTwist], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Left Hand In-Out")], 0.125f);
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Spine Left-Right")], -0.3f);
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Spine Front-Back")], 0.4f);
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Left Eye In-Out")], -0.6f); // eyes keep their slots
    EXPECT_EQ(pose.m_DoFArray[MuscleNamed("Jaw Close")], 0.2f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[3], 0.9f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.7f); // only the finger muscles swap

    // The left foot goal lands on the right foot, x mirrored and turned a half turn about y; its
    // weight stays with goal 0.
    ExpectNear(pose.m_GoalArray[1].m_X.t, float4{-1, 2, 3, 0}, 0.0f);
    ExpectNear(pose.m_GoalArray[1].m_X.q, float4{0, 1, 0, 0}, 1e-7f);
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, 0.8f);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.0f);
    // The left hand goal's rotation (x, y, z, w) mirrors to (x, -y, -z, w) ⊗ (0, 0, 1, 0).
    const DoubleQuat hand = ToDoubleQuat(before.m_GoalArray[2].m_X.q);
    ExpectSameRotation(pose.m_GoalArray[3].m_X.q, Mul({hand.x, -hand.y, -hand.z, hand.w}, {0, 0, 1, 0}), 1e-6);
    ExpectNear(pose.m_RootX.t, float4{-0.5f, 1, -2, 0}, 0.0f);
    const float4 rootQ = before.m_RootX.q;
    ExpectNear(pose.m_RootX.q, float4{rootQ.x, -rootQ.y, -rootQ.z, rootQ.w}, 0.0f);
    ExpectNear(pose.m_TDoFArray[4], float4{-0.5f, 1, 0, 0}, 0.0f);
    ExpectNear(pose.m_TDoFArray[3], float4{-0.0f, 0, 0, 0}, 0.0f);
    ExpectNear(pose.m_TDoFArray[0], float4{-0.25f, 0.5f, 0, 0}, 0.0f);
}

TEST(HumanPoseArithmetic, MirroringTwiceGivesThePoseBack)
{
    HumanPose pose = RandomHumanPose(10);
    const HumanPose before = pose;
    HumanPoseMirror(pose);
    HumanPoseMirror(pose);
    ExpectPoseNear(pose, before, 1e-6f);
    ExpectSideFieldsEqual(pose, before);
}

TEST(HumanPoseArithmetic, HandPoseSetsEachFingerBoneFromItsStretchAndTheProximalSpread)
{
    SyntheticHumanoid humanoid;
    Skeleton& skeleton = humanoid.GetSkeleton();
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPoseCopy(humanoid.GetPose(), *local);

    Hand hand = *humanoid.GetHuman().leftHand;
    const int32_t skippedProximal = hand.boneIndex[1 * kPhalanxCount + 0];
    hand.boneIndex[1 * kPhalanxCount + 0] = -1; // the index finger lacks its proximal bone
    HandPose pose;
    HandPoseInit(pose);
    for (int i = 0; i < kHandDoFCount; ++i)
        pose.m_DoFArray[i] = 0.04f * float(i + 1) - 0.4f;
    HandPoseApplyToSkeleton(hand, skeleton, pose, *local);

    EXPECT_EQ(std::memcmp(&local->x[skippedProximal], &humanoid.GetPose().x[skippedProximal], sizeof(xform)), 0);
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
        for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const int32_t node = hand.boneIndex[finger * kPhalanxCount + phalanx];
            if (node < 0)
                continue;
            SCOPED_TRACE(testing::Message() << GetFingerName(finger) << " " << GetPhalanxName(phalanx));
            const float* dof = pose.m_DoFArray + finger * kFingerDoFCount;
            // "1 Stretched" and "Spread" drive the proximal bone, "2 Stretched" and "3 Stretched"
            // the next two.
            const float stretch = dof[phalanx == 0 ? 0 : phalanx + 1];
            const float spread = phalanx == 0 ? dof[1] : 0.0f;
            const float4 read = SkeletonPoseRotationToMuscles(skeleton, *local, node);
            EXPECT_NEAR(read.x, 0.0f, 1e-3f);
            EXPECT_NEAR(read.y, spread, 1e-3f);
            EXPECT_NEAR(read.z, stretch, 1e-3f);
            ExpectNear(local->x[node].t, humanoid.GetPose().x[node].t, 0.0f);
        }
    DestroySkeletonPose(local, allocator);
}
