#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/RotationVector.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
enum
{
    kLeftFootBit = 53,
    kRightFootBit = 54,
};

HumanPoseMask MaskOf(std::initializer_list<uint32_t> bits)
{
    HumanPoseMask mask = {{0, 0, 0}};
    for (uint32_t bit : bits)
        mask.m_Words[bit / 32] |= 1u << (bit % 32);
    return mask;
}

float4 Unit(const float4& q)
{
    return (1.0f / std::sqrt(Dot4(q, q))) * q;
}

// A record whose every field differs from every other record's made with another seed.
MotionOutput MakeRecord(float seed)
{
    MotionOutput m;
    int k = 0;
    const auto next = [&]() { return seed + 0.125f * float(++k); };
    const auto vector = [&]() { return float4{next(), next(), next(), 0.0f}; };
    const auto transform = [&]() {
        return xform{vector(), Unit({next(), next(), next(), next() + 4.0f}), {next(), next(), next(), 1.0f}};
    };
    m.m_DeltaTime = next();
    m.m_LinearVelocity = vector();
    m.m_AngularVelocity = vector();
    for (xform* x : {&m.m_MotionX, &m.m_MotionX1, &m.m_MotionX2, &m.m_MotionX3, &m.m_RootX, &m.m_LeftFootX,
                     &m.m_RightFootX, &m.m_RootX2})
        *x = transform();
    m.m_GravityWeight = next();
    m.m_Weight = next();
    m.m_MaximumVector = vector();
    return m;
}

bool Same(const float4& a, const float4& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool Same(const xform& a, const xform& b)
{
    return Same(a.t, b.t) && Same(a.q, b.q) && Same(a.s, b.s);
}

// Which parts of a record changed, in the order velocity, motion 1-3, root, left, right, human.
struct Parts
{
    bool velocity, motion, root, left, right, human;
    bool operator==(const Parts&) const = default;
};

Parts Changed(const MotionOutput& before, const MotionOutput& after)
{
    return {!Same(before.m_LinearVelocity, after.m_LinearVelocity),
            !Same(before.m_MotionX1, after.m_MotionX1) && !Same(before.m_MotionX2, after.m_MotionX2) &&
                !Same(before.m_MotionX3, after.m_MotionX3),
            !Same(before.m_RootX, after.m_RootX) && !Same(before.m_RootX2, after.m_RootX2),
            !Same(before.m_LeftFootX, after.m_LeftFootX), !Same(before.m_RightFootX, after.m_RightFootX),
            before.m_Weight != after.m_Weight};
}

void ExpectUnchangedOutsideParts(const MotionOutput& before, const MotionOutput& after, const Parts& parts)
{
    EXPECT_EQ(before.m_DeltaTime, after.m_DeltaTime);
    EXPECT_TRUE(Same(before.m_MotionX, after.m_MotionX));
    EXPECT_EQ(parts.velocity, before.m_GravityWeight != after.m_GravityWeight);
    EXPECT_EQ(parts.velocity, !Same(before.m_AngularVelocity, after.m_AngularVelocity));
    EXPECT_EQ(parts.human, !Same(before.m_MaximumVector, after.m_MaximumVector));
}
} // namespace

TEST(MotionOutput, FlagsAndMaskBitsSelectThePartsOfEveryOperation)
{
    struct Case
    {
        bool hasRootMotion, isHuman;
        HumanPoseMask mask;
        Parts parts;
    };
    const Case cases[] = {
        {false, false, MaskOf({0, kLeftFootBit, kRightFootBit}), {false, false, false, false, false, false}},
        {true, false, MaskOf({0, kLeftFootBit, kRightFootBit}), {true, true, false, false, false, false}},
        {false, true, MaskOf({}), {false, false, false, false, false, true}},
        {false, true, MaskOf({0}), {true, false, true, false, false, true}},
        {false, true, MaskOf({kLeftFootBit}), {false, false, false, true, false, true}},
        {true, true, MaskOf({kRightFootBit}), {true, true, false, false, true, true}},
    };
    const MotionOutput a = MakeRecord(1.0f), b = MakeRecord(7.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        MotionOutput copied = a, added = a, blended = a, normalised = a;
        MotionOutputCopy(copied, b, c.hasRootMotion, c.isHuman, c.mask);
        MotionOutputAdd(added, b, 0.5f, c.hasRootMotion, c.isHuman, c.mask);
        MotionOutputBlend(blended, b, 0.5f, c.hasRootMotion, c.isHuman, c.mask);
        MotionOutputNormalize(normalised, c.hasRootMotion, c.isHuman, c.mask, 0.5f);
        for (const MotionOutput* after : {&copied, &added, &blended})
        {
            EXPECT_EQ(Changed(a, *after), c.parts) << "case " << i;
            ExpectUnchangedOutsideParts(a, *after, c.parts);
        }
        // Normalising touches rotations, the gravity weight and the weight only.
        const Parts rotations = Changed(a, normalised);
        EXPECT_EQ(rotations.motion, c.parts.motion) << "case " << i;
        EXPECT_EQ(rotations.root, c.parts.root) << "case " << i;
        EXPECT_EQ(rotations.left, c.parts.left) << "case " << i;
        EXPECT_EQ(rotations.human, c.parts.human) << "case " << i;
        EXPECT_TRUE(Same(a.m_LinearVelocity, normalised.m_LinearVelocity));
        EXPECT_TRUE(Same(a.m_RootX.t, normalised.m_RootX.t));
    }
}

TEST(MotionOutput, AccumulationIsAWeightedSumFilledWithTheIdentity)
{
    const HumanPoseMask mask = MaskOf({0, kLeftFootBit, kRightFootBit});
    const MotionOutput a = MakeRecord(1.0f), b = MakeRecord(3.0f);
    struct Case
    {
        float wa, wb;
    };
    for (const Case c : {Case{0.25f, 0.75f}, Case{0.25f, 0.25f}})
    {
        const float sum = c.wa + c.wb;
        MotionOutput acc = MakeRecord(-20.0f);
        const MotionOutput before = acc;
        MotionOutputClear(acc);
        EXPECT_EQ(acc.m_DeltaTime, before.m_DeltaTime);
        EXPECT_TRUE(Same(acc.m_MotionX, before.m_MotionX));
        ExpectFloat4Near(acc.m_RootX.q, {0, 0, 0, 0}, 0.0f);
        MotionOutputAdd(acc, a, c.wa, true, true, mask);
        MotionOutputAdd(acc, b, c.wb, true, true, mask);
        MotionOutputNormalize(acc, true, true, mask, sum);

        const float fill = std::fmax(0.0f, 1.0f - sum);
        for (auto member : {&MotionOutput::m_MotionX1, &MotionOutput::m_MotionX3, &MotionOutput::m_RootX,
                            &MotionOutput::m_LeftFootX, &MotionOutput::m_RightFootX, &MotionOutput::m_RootX2})
        {
            ExpectFloat4Near((acc.*member).t, c.wa * (a.*member).t + c.wb * (b.*member).t, 1e-5f);
            ExpectFloat4Near((acc.*member).q,
                             Unit(c.wa * (a.*member).q + c.wb * (b.*member).q + float4{0, 0, 0, fill}), 1e-6f);
            ExpectFloat4Near((acc.*member).s, {1, 1, 1, 1}, 0.0f); // scales are not accumulated
        }
        ExpectFloat4Near(acc.m_LinearVelocity, c.wa * a.m_LinearVelocity + c.wb * b.m_LinearVelocity, 1e-5f);
        EXPECT_NEAR(acc.m_GravityWeight, (c.wa * a.m_GravityWeight + c.wb * b.m_GravityWeight) / sum, 1e-5f);
        EXPECT_NEAR(acc.m_Weight, (c.wa * a.m_Weight + c.wb * b.m_Weight) / sum, 1e-5f);
        ExpectFloat4Near(acc.m_MaximumVector, b.m_MaximumVector, 0.0f); // b's lanes are the larger
    }

    // A rotation on the other hemisphere of the sum is taken as its negation.
    MotionOutput acc, flipped = a;
    MotionOutputClear(acc);
    MotionOutputAdd(acc, a, 1.0f, false, true, mask);
    flipped.m_RootX.q = -1.0f * a.m_RootX.q;
    MotionOutputAdd(acc, flipped, 0.5f, false, true, mask);
    ExpectFloat4Near(acc.m_RootX.q, 1.5f * a.m_RootX.q, 1e-6f);
}

TEST(MotionOutput, BlendMovesTowardTheSourceAndCopiesFromWeightOne)
{
    const HumanPoseMask mask = MaskOf({0, kLeftFootBit, kRightFootBit});
    const MotionOutput a = MakeRecord(1.0f);
    MotionOutput b = MakeRecord(2.0f);
    b.m_MaximumVector = {0.0f, 100.0f, 0.0f, 0.0f};
    for (float w : {1.0f, 2.5f})
    {
        MotionOutput copy = a, blended = a;
        MotionOutputCopy(copy, b, true, true, mask);
        MotionOutputBlend(blended, b, w, true, true, mask);
        EXPECT_EQ(std::memcmp(&copy, &blended, sizeof(copy)), 0) << w;
    }

    const float w = 0.25f;
    MotionOutput blended = a, opposite = a, negated = b;
    negated.m_RootX.q = -1.0f * b.m_RootX.q;
    MotionOutputBlend(blended, b, w, true, true, mask);
    MotionOutputBlend(opposite, negated, w, true, true, mask);
    ExpectFloat4Near(blended.m_RootX.t, a.m_RootX.t + w * (b.m_RootX.t - a.m_RootX.t), 1e-6f);
    ExpectFloat4Near(blended.m_RootX.s, a.m_RootX.s + w * (b.m_RootX.s - a.m_RootX.s), 1e-6f);
    ExpectFloat4Near(blended.m_RootX.q, Unit(a.m_RootX.q + w * (b.m_RootX.q - a.m_RootX.q)), 1e-6f);
    ExpectFloat4Near(opposite.m_RootX.q, blended.m_RootX.q, 1e-6f);
    ExpectFloat4Near(blended.m_AngularVelocity, a.m_AngularVelocity + w * (b.m_AngularVelocity - a.m_AngularVelocity),
                     1e-6f);
    EXPECT_NEAR(blended.m_Weight, a.m_Weight + w * (b.m_Weight - a.m_Weight), 1e-6f);
    ExpectFloat4Near(blended.m_MaximumVector, {a.m_MaximumVector.x, 100.0f, a.m_MaximumVector.z, 0.0f}, 0.0f);
}

TEST(MotionOutput, ResetLeavesTheMotionTransformAndTheMaximum)
{
    const MotionOutput before = MakeRecord(5.0f);
    MotionOutput m = before;
    MotionOutputReset(m);
    EXPECT_EQ(m.m_DeltaTime, 0.0f);
    ExpectFloat4Near(m.m_LinearVelocity, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(m.m_AngularVelocity, {0, 0, 0, 0}, 0.0f);
    for (const xform* x : {&m.m_MotionX1, &m.m_MotionX2, &m.m_MotionX3, &m.m_RootX, &m.m_LeftFootX, &m.m_RightFootX,
                           &m.m_RootX2})
        ExpectXformNear(*x, XFormIdentity(), 0.0f);
    EXPECT_EQ(m.m_GravityWeight, 0.0f);
    EXPECT_EQ(m.m_Weight, 0.0f);
    EXPECT_TRUE(Same(m.m_MotionX, before.m_MotionX));
    EXPECT_TRUE(Same(m.m_MaximumVector, before.m_MaximumVector));
}

TEST(MotionOutput, RotationVectorsAndQuaternionsConvertBothWays)
{
    ExpectFloat4Near(RotationVectorFromQuaternion({std::sin(0.5f), 0.0f, 0.0f, std::cos(0.5f)}), {1, 0, 0, 0}, 1e-6f);
    ExpectFloat4Near(RotationVectorFromQuaternion({0, 0, 0, 1}), {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(RotationVectorFromQuaternion({0, 0, 0, -3}), {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(QuaternionFromRotationVector({0, 0, 0, 5}), {0, 0, 0, 1}, 0.0f); // w lane ignored

    const float4 vectors[] = {{0.001f, 0, 0, 0}, {0, 0.026f, 0, 0}, {0.3f, -0.4f, 0.5f, 0}, {0, 0, -1.5f, 0},
                              {2.0f, 1.0f, -1.0f, 0}, {0, 3.1f, 0, 0}};
    for (const float4& v : vectors)
    {
        const float angle = std::sqrt(Dot4(v, v));
        const float s = std::sin(0.5f * angle) / angle;
        const float4 q = QuaternionFromRotationVector(v);
        ExpectFloat4Near(q, {v.x * s, v.y * s, v.z * s, std::cos(0.5f * angle)}, 2e-5f);
        // Back from any length and from the other hemisphere.
        ExpectFloat4Near(RotationVectorFromQuaternion(q), v, 5e-5f * std::fmax(1.0f, angle));
        ExpectFloat4Near(RotationVectorFromQuaternion(-2.0f * q), v, 5e-5f * std::fmax(1.0f, angle));
    }
}

TEST(MotionOutput, VelocitiesComeFromTheDeltaOverTheDeltaTime)
{
    const float angle = 0.3f;
    const xform delta = {{0.5f, 0.0f, -1.0f, 0.0f}, {0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)},
                         {1, 1, 1, 1}};
    MotionOutput m = MakeRecord(1.0f);
    m.m_DeltaTime = 0.25f;
    SetMotionVelocities(m, delta);
    ExpectFloat4Near(m.m_LinearVelocity, {2.0f, 0.0f, -4.0f, 0.0f}, 1e-6f);
    ExpectFloat4Near(m.m_AngularVelocity, {0.0f, angle / 0.25f, 0.0f, 0.0f}, 1e-5f);
    ExpectFloat4Near(MotionTranslationDelta(m), delta.t, 1e-6f);
    ExpectXformNear(MotionDeltaTransform(m), delta, 1e-5f);

    SetMotionLinearVelocity(m, {1.0f, 2.0f, 3.0f, 0.0f});
    ExpectFloat4Near(m.m_LinearVelocity, {4.0f, 8.0f, 12.0f, 0.0f}, 0.0f);

    m.m_DeltaTime = 0.0f;
    SetMotionVelocities(m, delta);
    ExpectFloat4Near(m.m_LinearVelocity, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(m.m_AngularVelocity, {0, 0, 0, 0}, 0.0f);

    m.m_DeltaTime = 0.5f;
    m.m_AngularVelocity = {0, 0, 0, 0};
    ExpectFloat4Near(MotionDeltaTransform(m).q, {0, 0, 0, 1}, 0.0f);
}
