#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

namespace
{
// q and −q are the same rotation.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, tolerance) << "(" << a.x << " " << a.y << " " << a.z << " " << a.w
                                                       << ") vs (" << b.x << " " << b.y << " " << b.z << " " << b.w
                                                       << ")";
}

float AngleDistance(float a, float b)
{
    float d = std::fmod(std::fabs(a - b), kTwoPI);
    return d > kPI ? kTwoPI - d : d;
}
} // namespace

TEST(Quaternion, HamiltonProductComposesRotations)
{
    const Quaternionf qa = AxisAngleToQuaternion(Vector3f::xAxis, 0.7f);
    const Quaternionf qb = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), -1.1f);
    const Vector3f v(0.3f, -2.0f, 5.0f);
    const Vector3f applied = RotateVectorByQuat(qa, RotateVectorByQuat(qb, v));
    const Vector3f composed = RotateVectorByQuat(qa * qb, v);
    EXPECT_TRUE(CompareApproximately(applied, composed, 1e-5f));
    EXPECT_TRUE(CompareApproximately(RotationMatrixFromQuaternion(qa * qb).MultiplyVector3(v), composed, 1e-5f));
    ExpectSameRotation(MultiplyQuaternions3(qa, qb, qa), qa * qb * qa);
}

TEST(Quaternion, MatrixRoundTrip)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
    {
        // Both branches of the conversion (positive trace and each largest diagonal) are reached.
        const Quaternionf q = Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng)));
        Quaternionf back;
        QuaternionFromMatrix4x4(RotationMatrixFromQuaternion(q), back);
        ExpectSameRotation(q, back);
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }
    const Quaternionf halfTurns[] = {Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0), Quaternionf(0, 0, 1, 0)};
    for (const Quaternionf& q : halfTurns)
    {
        Quaternionf back;
        QuaternionFromMatrix3x3(Matrix3x3f::MakeFromQuaternion(q), back);
        ExpectSameRotation(q, back);
    }
}

TEST(Quaternion, EulerRoundTripsForAllOrders)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> outer(0.0f, 6.2f);
    std::uniform_real_distribution<float> middle(-1.3f, 1.3f);
    const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        for (int i = 0; i < 100; ++i)
        {
            Vector3f e(outer(rng), outer(rng), outer(rng));
            e[middleAxis[order]] = middle(rng);
            Quaternionf q;
            QuaternionFromEuler(q, e, order);
            Vector3f back;
            EulerFromQuaternion(back, q, order);
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_GE(back[k], -0.0001f);
                EXPECT_LE(back[k], 6.2830853f);
                EXPECT_LT(AngleDistance(back[k], e[k]), 2e-4f) << "order " << order << " axis " << k;
            }
            Quaternionf again;
            QuaternionFromEuler(again, back, order);
            ExpectSameRotation(q, again);
        }
    }
}

TEST(Quaternion, EulerOrderTableAndDocumentedValues)
{
    // The engine order applies Z, then X, then Y, which is the rotation of EulerToMatrix3x3.
    const Vector3f e(0.3f, 1.2f, 5.0f);
    Quaternionf q;
    QuaternionFromEuler(q, e, kOrderZXY);
    Quaternionf fromMatrix;
    QuaternionFromMatrix3x3(EulerToMatrix3x3(e), fromMatrix);
    ExpectSameRotation(q, fromMatrix);

    Vector3f back;
    EulerFromQuaternion(back, q, kOrderZXY);
    EXPECT_NEAR(back.x, 0.3f, 1e-5f);
    EXPECT_NEAR(back.y, 1.2f, 1e-5f);
    EXPECT_NEAR(back.z, 5.0f, 1e-5f);

    QuaternionFromEuler(q, Vector3f(-0.5f, 0.0f, 0.0f), kOrderZXY);
    EulerFromQuaternion(back, q, kOrderZXY);
    EXPECT_NEAR(back.x, kTwoPI - 0.5f, 1e-5f);

    // A quarter turn about X is at the singularity of ZXY.
    EulerFromQuaternion(back, Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f), kOrderZXY);
    EXPECT_NEAR(back.x, kPI / 2, 1e-5f);
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_EQ(back.z, 0.0f);

    // At the singularity the last axis takes the whole rotation, and the rotation is preserved.
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
        Vector3f locked(0.4f, 0.9f, 1.7f);
        locked[middleAxis[order]] = kPI / 2;
        QuaternionFromEuler(q, locked, order);
        EulerFromQuaternion(back, q, order);
        Quaternionf again;
        QuaternionFromEuler(again, back, order);
        ExpectSameRotation(q, again, 1e-4f);
    }

    const Quaternionf untouched(1, 2, 3, 4);
    q = untouched;
    QuaternionFromEuler(q, e, 6);
    EXPECT_EQ(q, untouched);
}

TEST(Quaternion, SlerpEndPointsAndMidpoint)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::yAxis, 0.2f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 2.2f);
    Quaternionf out;
    Slerp(out, a, b, 0.0f);
    EXPECT_TRUE(std::fabs(Dot(out, a) - 1.0f) < 1e-6f);
    Slerp(out, a, b, 1.0f);
    EXPECT_TRUE(std::fabs(Dot(out, b) - 1.0f) < 1e-6f);
    Slerp(out, a, b, 0.5f);
    ExpectSameRotation(out, AxisAngleToQuaternion(Vector3f::yAxis, 1.2f));

    // With b on the far hemisphere the result ends at −b, the one nearer a.
    Slerp(out, a, -b, 1.0f);
    EXPECT_NEAR(Dot(out, b), 1.0f, 1e-6f);

    // Close rotations take the normalised linear path.
    const Quaternionf c = AxisAngleToQuaternion(Vector3f::yAxis, 0.25f);
    Slerp(out, a, c, 1.0f);
    EXPECT_NEAR(Dot(out, c), 1.0f, 1e-6f);
}

TEST(Quaternion, FromToAndLookRotation)
{
    Quaternionf q;
    const Vector3f v = Normalize(Vector3f(1, 2, 3));
    FromToRotation(q, v, v);
    ExpectSameRotation(q, Quaternionf::identity());
    FromToRotation(q, Vector3f(0, 0, 0), v);
    EXPECT_EQ(q, Quaternionf::identity());

    const Vector3f opposites[] = {v, Vector3f::xAxis, Vector3f(0, 0, 1)};
    for (const Vector3f& from : opposites)
    {
        FromToRotation(q, from, -from);
        EXPECT_NEAR(q.w, 0.0f, 1e-6f); // a half turn
        EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, from), -from, 1e-5f));
    }

    const Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    FromToRotation(q, Vector3f(0, 5, 0), to * 3.0f);
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::yAxis), to, 1e-5f));

    ASSERT_TRUE(QuaternionFromLookDirection(Vector3f(1, 0, 1), Vector3f::yAxis, q));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::zAxis), Normalize(Vector3f(1, 0, 1)), 1e-5f));
    Quaternionf kept(1, 2, 3, 4);
    EXPECT_FALSE(QuaternionFromLookDirection(Vector3f(0, 3, 0), Vector3f::yAxis, kept));
    EXPECT_EQ(kept, Quaternionf(1, 2, 3, 4));
}
