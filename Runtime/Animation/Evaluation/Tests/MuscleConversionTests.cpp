#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
Axes PlainAxes(int32_t type)
{
    Axes axes = {};
    axes.preQ = {0, 0, 0, 1};
    axes.postQ = {0, 0, 0, 1};
    axes.sgn = {1, 1, 1, 1};
    axes.limitMin = {-1, -1, -1, 0};
    axes.limitMax = {1, 1, 1, 0};
    axes.type = type;
    return axes;
}

// Tilted frames, uneven limits and a negative sign on y: what a real joint looks like.
Axes TiltedAxes(int32_t type)
{
    Axes axes = PlainAxes(type);
    axes.preQ = QuaternionNormalize({0.2f, -0.1f, 0.3f, 0.9f});
    axes.postQ = QuaternionNormalize({-0.3f, 0.25f, 0.1f, 0.85f});
    axes.sgn = {1, -1, 1, 1};
    axes.limitMin = {-0.6f, -1.1f, -0.7f, 0};
    axes.limitMax = {0.7f, 0.9f, 1.3f, 0};
    return axes;
}

// One joint node under a root: the pose of a single muscle-driven node.
class OneJoint
{
public:
    explicit OneJoint(const Axes* axes)
    {
        m_Skeleton.AddNode("root", -1);
        m_Skeleton.AddNode("joint", 0, axes);
        m_Skeleton.Finish();
        m_Pose = CreateSkeletonPose(m_Skeleton.Get(), m_Allocator);
    }
    ~OneJoint() { DestroySkeletonPose(m_Pose, m_Allocator); }

    float4 Apply(const float4& muscle)
    {
        SkeletonPoseApplyMuscles(m_Skeleton.Get(), *m_Pose, muscle, 1);
        return m_Pose->x[1].q;
    }
    float4 Read() { return SkeletonPoseRotationToMuscles(m_Skeleton.Get(), *m_Pose, 1); }
    void Set(const float4& q) { m_Pose->x[1].q = q; }
    Skeleton& GetSkeleton() { return m_Skeleton.Get(); }

private:
    TestSkeleton m_Skeleton;
    CountingAllocator m_Allocator;
    SkeletonPose* m_Pose = nullptr;
};

void ExpectQuat(const float4& actual, const float4& expected, float tolerance)
{
    const float sign = Dot4(actual, expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * actual.x, expected.x, tolerance);
    EXPECT_NEAR(sign * actual.y, expected.y, tolerance);
    EXPECT_NEAR(sign * actual.z, expected.z, tolerance);
    EXPECT_NEAR(sign * actual.w, expected.w, tolerance);
}

float4 AboutX(double angle)
{
    return {float(std::sin(0.5 * angle)), 0, 0, float(std::cos(0.5 * angle))};
}

float4 AboutY(double angle)
{
    return {0, float(std::sin(0.5 * angle)), 0, float(std::cos(0.5 * angle))};
}

float4 AboutZ(double angle)
{
    return {0, 0, float(std::sin(0.5 * angle)), float(std::cos(0.5 * angle))};
}

const int32_t kTypes[] = {0, 1, 2, 3, 5};
} // namespace

TEST(MuscleConversion, LimitsScaleEachSideAndPassOrZeroTheOddOnes)
{
    struct Case
    {
        float muscle, limitMin, limitMax, angle;
    };
    const Case cases[] = {
        {1.0f, -0.4f, 0.5f, 0.5f},   {-1.0f, -0.4f, 0.5f, -0.4f}, {0.5f, -0.4f, 0.5f, 0.25f},
        {-0.5f, 0.3f, 0.5f, -0.5f},  // a positive limitMin passes negative muscles through
        {-0.5f, 0.0f, 0.5f, 0.0f},   {0.7f, -0.4f, 0.0f, 0.0f}, // zero limits give zero angles
        {0.7f, -0.4f, -0.2f, 0.7f},  // a negative limitMax passes the muscle through as radians
        {0.0f, -0.4f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float4 limitMin = {c.limitMin, c.limitMin, c.limitMin, c.limitMin};
        const float4 limitMax = {c.limitMax, c.limitMax, c.limitMax, c.limitMax};
        const float4 angle = LimitUnproject({c.muscle, 0, -c.muscle, 0}, limitMin, limitMax);
        EXPECT_NEAR(angle.x, c.angle, 1e-7f) << c.muscle << " " << c.limitMin << " " << c.limitMax;
        // Wherever the angle keeps the muscle's information, projecting it back returns the muscle.
        if (c.angle != 0.0f || c.muscle == 0.0f)
        {
            EXPECT_NEAR(LimitProject(angle, limitMin, limitMax).x, c.muscle, 1e-6f);
        }
    }
}

TEST(MuscleConversion, ZeroMusclesGiveTheFrameDifferenceForEveryType)
{
    for (int32_t type : kTypes)
    {
        const Axes axes = TiltedAxes(type);
        OneJoint joint(&axes);
        const float4 expected = QuaternionNormalize(QuaternionMultiply(axes.preQ, QuaternionConjugate(axes.postQ)));
        SCOPED_TRACE(type);
        ExpectQuat(joint.Apply({0, 0, 0, 0}), expected, 1e-6f);
    }
}

TEST(MuscleConversion, OneAxisMusclesTurnByTheirLimitedAngle)
{
    // With identity frames a muscle on x alone is a turn about x, whatever the type.
    for (int32_t type : kTypes)
    {
        const Axes axes = PlainAxes(type);
        OneJoint joint(&axes);
        SCOPED_TRACE(type);
        ExpectQuat(joint.Apply({1, 0, 0, 0}), {0.47952f, 0, 0, 0.87753f}, 2e-4f);
        ExpectQuat(joint.Apply({0.5f, 0, 0, 0}), {0.2475f, 0, 0, 0.96889f}, 2e-4f);
    }

    struct Case
    {
        float muscle, sgn, angle;
    };
    const Case cases[] = {{1, 1, 0.5f}, {-1, 1, -0.4f}, {1, -1, -0.5f}, {-1, -1, 0.4f}, {1, -0.0f, -0.5f}};
    for (const Case& c : cases)
    {
        Axes axes = PlainAxes(1);
        axes.limitMin = {-0.4f, -1, -1, 0};
        axes.limitMax = {0.5f, 1, 1, 0};
        axes.sgn.x = c.sgn;
        OneJoint joint(&axes);
        const float4 q = joint.Apply({c.muscle, 0, 0, 0});
        EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), c.angle, 2e-4f) << c.muscle << " " << c.sgn;
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
    }
}

TEST(MuscleConversion, TypesOrderTwistAndBendAndTypeThreeTakesAngles)
{
    const float4 muscle = {0.6f, -0.4f, 0.8f, 0};
    // Identity frames, limits ±1: the exact half turns of each axis.
    const float4 twist = AboutX(0.6);
    const float4 bend = QuaternionNormalize({0, float(std::tan(-0.2)), float(std::tan(0.4)), 1});
    struct Case
    {
        int32_t type;
        float4 expected;
    };
    const Case cases[] = {
        {1, QuaternionMultiply(bend, twist)},
        {2, QuaternionMultiply(twist, bend)},
        {0, QuaternionNormalize({float(std::tan(0.3)), float(std::tan(-0.2)), float(std::tan(0.4)), 1})},
        {3, QuaternionMultiply(QuaternionMultiply(AboutZ(0.8), AboutY(-0.4)), AboutX(0.6))},
    };
    for (const Case& c : cases)
    {
        const Axes axes = PlainAxes(c.type);
        OneJoint joint(&axes);
        SCOPED_TRACE(c.type);
        ExpectQuat(joint.Apply(muscle), c.expected, 5e-4f);
    }
}

TEST(MuscleConversion, NodeWithoutAxesUsesMusclesAsHalfAngleTangents)
{
    OneJoint joint(nullptr);
    ExpectQuat(joint.Apply({0.3f, 0.2f, 0.1f, 0}), {0.28098f, 0.18732f, 0.09366f, 0.93659f}, 1e-5f);

    joint.Set(AboutX(1.0));
    const float4 m = joint.Read();
    EXPECT_NEAR(m.x, 0.5463f, 1e-4f);
    EXPECT_EQ(m.y, 0.0f);
    EXPECT_EQ(m.z, 0.0f);
    EXPECT_EQ(m.w, 0.0f);

    // A half turn has w = 0: read as 1e-6 rather than dividing by zero.
    joint.Set({1, 0, 0, 0});
    EXPECT_NEAR(joint.Read().x, 1e6f, 1.0f);
}

TEST(MuscleConversion, ReadingBackGivesTheMusclesForTypesOtherThanThree)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
    for (int32_t type : {0, 1, 2, 5})
    {
        const Axes axes = TiltedAxes(type);
        OneJoint joint(&axes);
        for (int i = 0; i < 100; ++i)
        {
            const float4 muscle = {lane(random), lane(random), lane(random), 0};
            const float4 q = joint.Apply(muscle);
            const float4 back = joint.Read();
            EXPECT_NEAR(back.x, muscle.x, 1e-3f) << type;
            EXPECT_NEAR(back.y, muscle.y, 1e-3f) << type;
            EXPECT_NEAR(back.z, muscle.z, 1e-3f) << type;
            EXPECT_EQ(back.w, 0.0f);
            ExpectQuat(joint.Apply(back), q, 1e-3f);
        }
    }
}

TEST(MuscleConversion, TypeThreeReadsPolynomialAnglesWithAGimbalBranch)
{
    const Axes axes = PlainAxes(3);
    Axes flipped = axes;
    flipped.sgn = {-1, -1, -0.0f, 1};
    // 2 atan2 approximation of the half turn: u = tan 0.15 = 0.30934, θ = u (0.97056 - 0.18951 u²).
    EXPECT_NEAR(RotationToMuscles(axes, AboutX(0.3)).x, 0.29462f, 1e-4f);

    std::mt19937 random(9);
    std::uniform_real_distribution<float> angle(-1.2f, 1.2f);
    for (int i = 0; i < 50; ++i)
    {
        const float4 angles = {angle(random), angle(random), angle(random), 0};
        const float4 q = QuaternionMultiply(QuaternionMultiply(AboutZ(angles.z), AboutY(angles.y)), AboutX(angles.x));
        const float4 m = RotationToMuscles(axes, q);
        EXPECT_NEAR(m.x, angles.x, 0.006f);
        EXPECT_NEAR(m.y, angles.y, 0.001f);
        EXPECT_NEAR(m.z, angles.z, 0.006f);
        // Signs do not apply to type 3.
        const float4 same = RotationToMuscles(flipped, q);
        EXPECT_EQ(same.x, m.x);
        EXPECT_EQ(same.y, m.y);
        EXPECT_EQ(same.z, m.z);
    }

    // At ±90° about y the x and z turns merge into x: a - c above, a + c below.
    const double quarter = 1.5707963267948966;
    for (double a : {0.4, -0.7})
        for (double c : {0.3, -0.5})
            for (double side : {1.0, -1.0})
            {
                const float4 q = QuaternionMultiply(QuaternionMultiply(AboutZ(c), AboutY(side * quarter)), AboutX(a));
                const float4 m = RotationToMuscles(axes, q);
                EXPECT_NEAR(m.x, a - side * c, 0.006) << a << " " << c << " " << side;
                EXPECT_NEAR(m.y, side * 1.5701, 1e-3) << a << " " << c << " " << side;
                EXPECT_EQ(m.z, 0.0f);
            }
}

TEST(MuscleConversion, AlignNodeAxisPointsTheBoneAlongTheReference)
{
    const Axes axes = TiltedAxes(1);
    OneJoint joint(&axes);
    const float4 boneAxis = {1, 0, 0, 0};
    auto bone = [&](const float4& q) { return QuaternionRotate(QuaternionMultiply(q, axes.postQ), boneAxis); };

    const float4 ref = QuaternionNormalize({0.1f, 0.7f, -0.2f, 0.6f});
    float4 q = QuaternionNormalize({-0.5f, 0.1f, 0.4f, 0.7f});
    SkeletonAlignNodeAxis(joint.GetSkeleton(), ref, q, 1);
    const float4 a = bone(ref), b = bone(q);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
    EXPECT_NEAR(Dot4(q, q), 1.0f, 1e-6f);

    // A rotation that differs from ref only by a twist about the bone already points along it.
    const float4 twisted = QuaternionMultiply(QuaternionMultiply(ref, axes.postQ),
                                              QuaternionMultiply(AboutX(0.8), QuaternionConjugate(axes.postQ)));
    float4 kept = twisted;
    SkeletonAlignNodeAxis(joint.GetSkeleton(), ref, kept, 1);
    ExpectQuat(kept, twisted, 1e-5f);

    OneJoint bare(nullptr);
    float4 untouched = q;
    SkeletonAlignNodeAxis(bare.GetSkeleton(), ref, untouched, 1);
    EXPECT_EQ(std::memcmp(&untouched, &q, sizeof(float4)), 0);
}
