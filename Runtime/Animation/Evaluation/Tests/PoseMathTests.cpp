#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/PoseMath.h"

namespace
{
float4 RandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
    return QuaternionNormalize({lane(random), lane(random), lane(random), lane(random)});
}

// Scales away from zero, about half of them negative.
float4 RandomScale(std::mt19937& random)
{
    std::uniform_real_distribution<float> magnitude(0.3f, 2.0f);
    std::bernoulli_distribution negative(0.5);
    auto pick = [&] { return negative(random) ? -magnitude(random) : magnitude(random); };
    return {pick(), pick(), pick(), 1.0f};
}

xform RandomXform(std::mt19937& random, bool negativeScales)
{
    std::uniform_real_distribution<float> position(-3.0f, 3.0f);
    xform x;
    x.t = {position(random), position(random), position(random), 0.0f};
    x.q = RandomRotation(random);
    x.s = negativeScales ? RandomScale(random) : float4{1.0f, 1.0f, 1.0f, 1.0f};
    return x;
}

void ExpectNear3(const float4& actual, const float4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectSameRotation(const float4& actual, const float4& expected, float tolerance)
{
    const float4 aligned = Dot4(actual, expected) < 0.0f ? -1.0f * actual : actual;
    ExpectNear3(aligned, expected, tolerance);
    EXPECT_NEAR(aligned.w, expected.w, tolerance);
}

const float kHalfSqrt2 = 0.70710678f;
} // namespace

TEST(PoseMath, XformMulComposesAndInvMulUndoesItWithNegativeScales)
{
    // a: at (1, 2, 3), a quarter turn about z, scale 2; b one unit along x: a's scale, then its
    // turn put b at (0, 2, 0) from a.
    const xform a = {{1, 2, 3, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {2, 2, 2, 1}};
    const xform b = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    const xform ab = XformMul(a, b);
    ExpectNear3(ab.t, {1, 4, 3, 0}, 1e-6f);
    ExpectSameRotation(ab.q, a.q, 1e-6f);
    ExpectNear3(ab.s, {2, 2, 2, 0}, 0.0f);

    std::mt19937 random(141);
    for (int i = 0; i < 200; ++i)
    {
        const xform parent = RandomXform(random, true);
        const xform child = RandomXform(random, true);
        const xform back = XformMul(parent, XformInvMul(parent, child));
        ExpectNear3(back.t, child.t, 1e-4f);
        ExpectSameRotation(back.q, child.q, 1e-5f);
        ExpectNear3(back.s, child.s, 1e-5f);
    }
}

TEST(PoseMath, XformToMatrixColumnsAreTheScaledRotatedAxes)
{
    const xform x = {{5, 6, 7, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {2, 3, 4, 1}};
    const AffineMatrix m = XformToMatrix(x);
    ExpectNear3(m.c[0], {0, 2, 0, 0}, 1e-6f);
    ExpectNear3(m.c[1], {-3, 0, 0, 0}, 1e-6f);
    ExpectNear3(m.c[2], {0, 0, 4, 0}, 1e-6f);
    ExpectNear3(m.c[3], {5, 6, 7, 0}, 0.0f);

    // The matrix formula against the quaternion sandwich, for any rotation.
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i)
    {
        const xform r = RandomXform(random, true);
        const AffineMatrix rm = XformToMatrix(r);
        ExpectNear3(rm.c[0], QuaternionRotate(r.q, {r.s.x, 0, 0, 0}), 1e-5f);
        ExpectNear3(rm.c[1], QuaternionRotate(r.q, {0, r.s.y, 0, 0}), 1e-5f);
        ExpectNear3(rm.c[2], QuaternionRotate(r.q, {0, 0, r.s.z, 0}), 1e-5f);
        for (const float4& column : rm.c)
            EXPECT_EQ(column.w, 0.0f);
    }
}

TEST(PoseMath, AffineInverseRelatesAChildToItsParent)
{
    std::mt19937 random(3);
    for (int i = 0; i < 50; ++i)
    {
        const AffineMatrix parent = XformToMatrix(RandomXform(random, true));
        const AffineMatrix child = XformToMatrix(RandomXform(random, true));
        const AffineMatrix back = AffineMul(parent, AffineMul(AffineInverse(parent), child));
        for (int c = 0; c < 4; ++c)
            ExpectNear3(back.c[c], child.c[c], 1e-4f);
    }

    // Uniform scale 0.0102 has det 1.06e-6, just above the guard: still a true inverse.
    const AffineMatrix small = XformToMatrix({{1, 2, 3, 0}, {0, 0, 0, 1}, {0.0102f, 0.0102f, 0.0102f, 1}});
    const AffineMatrix inverse = AffineInverse(small);
    ExpectNear3(inverse.c[0], {1.0f / 0.0102f, 0, 0, 0}, 1e-2f);
    ExpectNear3(inverse.c[3], {-1.0f / 0.0102f, -2.0f / 0.0102f, -3.0f / 0.0102f, 0}, 1e-1f);
}

TEST(PoseMath, NearSingularParentKeepsTheChildColumnsAndSubtractsTranslations)
{
    // det = 0.001³ = 1e-9, below the guard.
    const AffineMatrix parent = {{{0.001f, 0, 0, 0}, {0, 0.001f, 0, 0}, {0, 0, 0.001f, 0}, {1, 2, 3, 0}}};
    const AffineMatrix child = {{{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {5, 7, 9, 0}}};
    const AffineMatrix relative = AffineMul(AffineInverse(parent), child);
    for (int c = 0; c < 3; ++c)
        ExpectNear3(relative.c[c], child.c[c], 0.0f);
    ExpectNear3(relative.c[3], {4, 5, 6, 0}, 0.0f);
}

TEST(PoseMath, QuatFromBasisRecoversTheRotationOnEveryBranch)
{
    ExpectSameRotation(QuatFromBasis({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}), {0, 0, 0, 1}, 0.0f);
    // Half turns about x, y and z reach the three branches other than the trace one.
    const float4 rotations[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, -0.5f, 0.5f, 0.5f},
                                {0, 0, kHalfSqrt2, kHalfSqrt2}};
    for (const float4& q : rotations)
    {
        const AffineMatrix m = XformToMatrix({{0, 0, 0, 0}, q, {1, 1, 1, 1}});
        ExpectSameRotation(QuatFromBasis(m.c[0], m.c[1], m.c[2]), q, 1e-6f);
    }
    std::mt19937 random(11);
    for (int i = 0; i < 100; ++i)
    {
        const float4 q = RandomRotation(random);
        const AffineMatrix m = XformToMatrix({{0, 0, 0, 0}, q, {1, 1, 1, 1}});
        ExpectSameRotation(QuatFromBasis(m.c[0], m.c[1], m.c[2]), q, 1e-5f);
    }
}

TEST(PoseMath, QuatFromToTurnsOneDirectionOntoTheOther)
{
    ExpectSameRotation(QuatFromTo({2, 0, 0, 0}, {0, 3, 0, 0}), {0, 0, kHalfSqrt2, kHalfSqrt2}, 1e-6f);
    ExpectSameRotation(QuatFromTo({0, 1, 1, 0}, {0, 2, 2, 0}), {0, 0, 0, 1}, 1e-6f);
    // Opposite directions: a half turn (w = 0) about an axis perpendicular to a.
    const float4 opposites[][2] = {{{1, 0, 0, 0}, {-1, 0, 0, 0}}, {{0, 0, 2, 0}, {0, 0, -5, 0}},
                                   {{0.3f, -0.4f, 0.5f, 0}, {-0.3f, 0.4f, -0.5f, 0}}};
    for (const auto& pair : opposites)
    {
        const float4 q = QuatFromTo(pair[0], pair[1]);
        EXPECT_NEAR(Dot4(q, q), 1.0f, 1e-6f);
        EXPECT_NEAR(q.w, 0.0f, 1e-6f);
        EXPECT_NEAR(Dot3(q, pair[0]), 0.0f, 1e-6f);
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> lane(-2.0f, 2.0f);
    for (int i = 0; i < 100; ++i)
    {
        const float4 a = {lane(random), lane(random), lane(random), 0};
        const float4 b = {lane(random), lane(random), lane(random), 0};
        const float4 turned = QuaternionRotate(QuatFromTo(a, b), a);
        ExpectNear3((1.0f / std::sqrt(Dot3(turned, turned))) * turned, (1.0f / std::sqrt(Dot3(b, b))) * b, 1e-5f);
    }
}

TEST(PoseMath, TanHalfAngleWrapsClampsAndKeepsItsAccuracy)
{
    const float kTwoPi = 6.2831855f;
    struct Case
    {
        float angle;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {0.5f, 0.25545f, 2e-5f},          // tan 0.25 = 0.25534, within the polynomial's 0.05 %
        {-0.5f, -0.25545f, 2e-5f},        // odd
        {kTwoPi + 0.5f, 0.25545f, 2e-5f}, // wrapped
        {4.0f, -2.1844f, 1e-3f},          // 4 wraps to 4 - 2π: tan(-1.1416)
        {-4.0f, 2.1844f, 1e-3f},
        {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TanHalfAngle(c.angle), c.expected, c.tolerance) << c.angle;

    // π wraps to -π and the half angle clamps just inside -π/2: large, finite, negative.
    const float atPi = TanHalfAngle(3.1415927f);
    EXPECT_TRUE(std::isfinite(atPi));
    EXPECT_LT(atPi, -1e6f);

    for (float a = -3.0f; a <= 3.0f; a += 0.01f)
    {
        const double exact = std::tan(0.5 * double(a));
        EXPECT_NEAR(TanHalfAngle(a), exact, 5e-4 * std::fabs(exact) + 1e-7) << a;
    }
    const float4 lanes = TanHalfAngle(float4{0.5f, -0.5f, 4.0f, 0.0f});
    EXPECT_EQ(lanes.x, TanHalfAngle(0.5f));
    EXPECT_EQ(lanes.y, TanHalfAngle(-0.5f));
    EXPECT_EQ(lanes.z, TanHalfAngle(4.0f));
    EXPECT_EQ(lanes.w, 0.0f);
}

TEST(PoseMath, EulerToQuatTurnsAboutXThenYThenZ)
{
    const float angles[][3] = {{0, 0, 0}, {1, 0, 0}, {0, -1.2f, 0}, {0, 0, 2.5f}, {0.3f, 0.7f, -0.4f},
                               {-2.0f, 1.4f, 3.0f}, {3.1f, -1.5f, -3.1f}};
    for (const auto& a : angles)
    {
        // qz(c) ⊗ qy(b) ⊗ qx(a) with the exact half-angle sines and cosines.
        const double sx = std::sin(0.5 * a[0]), cx = std::cos(0.5 * a[0]);
        const double sy = std::sin(0.5 * a[1]), cy = std::cos(0.5 * a[1]);
        const double sz = std::sin(0.5 * a[2]), cz = std::cos(0.5 * a[2]);
        const float4 qx = {float(sx), 0, 0, float(cx)}, qy = {0, float(sy), 0, float(cy)}, qz = {0, 0, float(sz), float(cz)};
        const float4 expected = QuaternionMultiply(QuaternionMultiply(qz, qy), qx);
        // The sine polynomial is within 3.9e-4 of the sine; each lane sums two products of three.
        const float4 actual = EulerToQuat({a[0], a[1], a[2], 0});
        ExpectNear3(actual, expected, 2.4e-3f);
        EXPECT_NEAR(actual.w, expected.w, 2.4e-3f);
    }
}
