#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/HumanPoseBlend.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"

namespace
{
xform& TransformOf(HumanPose& pose, int i)
{
    return i == 0 ? pose.m_RootX : pose.m_GoalArray[i - 1].m_X;
}

const xform& TransformOf(const HumanPose& pose, int i)
{
    return i == 0 ? pose.m_RootX : pose.m_GoalArray[i - 1].m_X;
}

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    HumanPoseMaskSetAll(mask);
    return mask;
}

void ClearBit(HumanPoseMask& mask, uint32_t bit)
{
    mask.m_Words[bit / 32] &= ~(1u << (bit % 32));
}

// Leaves out the root, goal 2, muscle 10, the left fingers and translation entry 4.
HumanPoseMask PartialMask()
{
    HumanPoseMask mask = FullMask();
    for (uint32_t bit : {0u, 1u + 10u, 53u + 2u, 57u, 59u + 4u})
        ClearBit(mask, bit);
    return mask;
}

void ExpectUnmaskedPartsKept(const HumanPose& output, const HumanPose& before)
{
    ExpectXformNear(output.m_RootX, before.m_RootX, 0.0f);
    ExpectXformNear(output.m_GoalArray[2].m_X, before.m_GoalArray[2].m_X, 0.0f);
    EXPECT_EQ(output.m_DoFArray[10], before.m_DoFArray[10]);
    for (int i = 0; i < kHandDoFCount; ++i)
        EXPECT_EQ(output.m_LeftHandPose.m_DoFArray[i], before.m_LeftHandPose.m_DoFArray[i]);
    ExpectNear(output.m_TDoFArray[4], before.m_TDoFArray[4], 0.0f);
}

// The transforms PartialMask keeps (goals 0, 1 and 3) against the blend written out in
// double precision from the output's and the layer's values before.
template <class Expected>
void ExpectMaskedTransforms(const HumanPose& output, const HumanPose& before, const HumanPose& layer, Expected expected)
{
    for (int i : {1, 2, 4})
    {
        SCOPED_TRACE(i);
        ExpectNear(TransformOf(output, i), expected(ToDouble(TransformOf(before, i)), ToDouble(TransformOf(layer, i))),
                   1e-6);
    }
}

HumanPose Mix(const HumanPose* inputs, const float* weights, int count)
{
    HumanPose mixed = RandomHumanPose(99);
    HumanPoseZeroForBlend(mixed);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        HumanPoseAccumulate(mixed, inputs[i], weights[i]);
        sum += weights[i];
    }
    HumanPoseCompleteBlend(mixed, &sum);
    return mixed;
}
} // namespace

TEST(HumanPoseMixer, OneInputOfWeightOneComesBackWithUnitScales)
{
    const HumanPose input = RandomHumanPose(20);
    const float weight = 1.0f;
    const HumanPose mixed = Mix(&input, &weight, 1);
    HumanPose expected = input;
    expected.m_RootX.s = {1, 1, 1, 1};
    for (HumanGoal& goal : expected.m_GoalArray)
        goal.m_X.s = {1, 1, 1, 1};
    ExpectPoseNear(mixed, expected, 1e-6f);
}

TEST(HumanPoseMixer, MissingWeightCompletesRotationsOnlyAndOppositeSignsAddUp)
{
    HumanPose inputs[2] = {RandomHumanPose(21), RandomHumanPose(21)};
    // The second input holds every rotation with the other sign: the same turns.
    for (int i = 0; i < 1 + kHumanGoalCount; ++i)
        TransformOf(inputs[1], i).q = -1.0f * TransformOf(inputs[1], i).q;
    const float weights[2] = {0.3f, 0.3f};
    HumanPose mixed = Mix(inputs, weights, 2);
    for (int i = 0; i < 1 + kHumanGoalCount; ++i)
    {
        SCOPED_TRACE(i);
        const xform& x = TransformOf(inputs[0], i);
        const DoubleQuat q = ToDoubleQuat(x.q);
        const DoubleQuat completed = Normalized({0.6 * q.x, 0.6 * q.y, 0.6 * q.z, 0.6 * q.w + 0.4});
        ExpectNear(TransformOf(mixed, i), DoubleXform{0.6 * ToDouble(x.t), completed, {1, 1, 1}}, 1e-6);
    }
    EXPECT_NEAR(mixed.m_DoFArray[5], 0.6f * inputs[0].m_DoFArray[5], 1e-6f);
    EXPECT_NEAR(mixed.m_RightHandPose.m_DoFArray[11], 0.6f * inputs[0].m_RightHandPose.m_DoFArray[11], 1e-6f);
    EXPECT_NEAR(mixed.m_TDoFArray[3].x, 0.6f * inputs[0].m_TDoFArray[3].x, 1e-6f);
}

TEST(HumanPoseMixer, KernelsLeaveTheSideFields)
{
    HumanPose pose = RandomHumanPose(22);
    const HumanPose before = pose;
    const HumanPose other = RandomHumanPose(23);
    const HumanPoseMask mask = FullMask();
    const float sum = 0.4f;
    HumanPoseZeroForBlend(pose);
    HumanPoseAccumulate(pose, other, 0.4f);
    HumanPoseCompleteBlend(pose, &sum);
    HumanPoseBlendLayer(pose, other, 0.5f, mask);
    HumanPoseAddLayer(pose, other, 0.5f, mask);
    HumanPoseApplyMask(pose, HumanPoseMask{{0, 0, 0}});
    ExpectSideFieldsEqual(pose, before);
}

TEST(HumanPoseLayer, OverrideCopiesAtFullWeightBlendsBelowAndSkipsNoWeight)
{
    const HumanPose layer = RandomHumanPose(30);
    const HumanPose before = RandomHumanPose(31);
    const HumanPoseMask mask = PartialMask();

    for (float w : {0.0f, -0.5f})
    {
        HumanPose output = before;
        HumanPoseBlendLayer(output, layer, w, mask);
        ExpectPoseNear(output, before, 0.0f);
    }

    HumanPose output = before;
    HumanPoseBlendLayer(output, layer, 1.0f, mask);
    ExpectUnmaskedPartsKept(output, before);
    ExpectXformNear(output.m_GoalArray[3].m_X, layer.m_GoalArray[3].m_X, 0.0f);
    EXPECT_EQ(output.m_DoFArray[11], layer.m_DoFArray[11]);
    EXPECT_EQ(output.m_RightHandPose.m_DoFArray[0], layer.m_RightHandPose.m_DoFArray[0]);
    ExpectNear(output.m_TDoFArray[5], layer.m_TDoFArray[5], 0.0f);

    const double w = 0.25;
    output = before;
    HumanPoseBlendLayer(output, layer, float(w), mask);
    ExpectUnmaskedPartsKept(output, before);
    ExpectMaskedTransforms(output, before, layer, [w](const DoubleXform& o, const DoubleXform& l) {
        const double dot = o.q.x * l.q.x + o.q.y * l.q.y + o.q.z * l.q.z + o.q.w * l.q.w;
        const double sign = dot < 0 ? -1.0 : 1.0;
        const DoubleQuat q = Normalized({o.q.x + w * (sign * l.q.x - o.q.x), o.q.y + w * (sign * l.q.y - o.q.y),
                                         o.q.z + w * (sign * l.q.z - o.q.z), o.q.w + w * (sign * l.q.w - o.q.w)});
        return DoubleXform{o.t + w * (l.t - o.t), q, o.s + w * (l.s - o.s)};
    });
    EXPECT_NEAR(output.m_DoFArray[40], 0.75 * before.m_DoFArray[40] + 0.25 * layer.m_DoFArray[40], 1e-6);
    EXPECT_NEAR(output.m_TDoFArray[0].y, 0.75 * before.m_TDoFArray[0].y + 0.25 * layer.m_TDoFArray[0].y, 1e-6);
}

TEST(HumanPoseLayer, AdditiveComposesTheWeightedLayerAfterTheOutput)
{
    const HumanPose before = RandomHumanPose(40);
    const HumanPoseMask mask = PartialMask();

    HumanPose identity;
    HumanPoseInit(identity);
    HumanPose output = before;
    HumanPoseAddLayer(output, identity, 0.7f, FullMask());
    ExpectPoseNear(output, before, 1e-6f);

    const HumanPose layer = RandomHumanPose(41);
    for (float w : {0.0f, -1.0f})
    {
        output = before;
        HumanPoseAddLayer(output, layer, w, mask);
        ExpectPoseNear(output, before, 0.0f);
    }

    const double w = 0.5;
    output = before;
    HumanPoseAddLayer(output, layer, float(w), mask);
    ExpectUnmaskedPartsKept(output, before);
    ExpectMaskedTransforms(output, before, layer, [w](const DoubleXform& o, const DoubleXform& l) {
        const DoubleQuat d = Normalized({w * l.q.x, w * l.q.y, w * l.q.z, l.q.w});
        return DoubleXform{o.t + Rotate(o.q, Scale(o.s, w * l.t)), Normalized(Mul(o.q, d)), o.s};
    });
    EXPECT_NEAR(output.m_DoFArray[0], before.m_DoFArray[0] + 0.5 * layer.m_DoFArray[0], 1e-6);
    EXPECT_NEAR(output.m_RightHandPose.m_DoFArray[7],
                before.m_RightHandPose.m_DoFArray[7] + 0.5 * layer.m_RightHandPose.m_DoFArray[7], 1e-6);
}

TEST(HumanPoseLayer, MaskResetsWhatItLeavesOut)
{
    const HumanPose before = RandomHumanPose(50);
    HumanPose pose = before;
    HumanPoseApplyMask(pose, FullMask());
    ExpectPoseNear(pose, before, 0.0f);

    HumanPoseApplyMask(pose, HumanPoseMask{{1u, 0, 0}});
    HumanPose expected;
    HumanPoseInit(expected);
    expected.m_RootX = before.m_RootX;
    ExpectPoseNear(pose, expected, 0.0f);
}
