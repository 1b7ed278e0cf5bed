#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix3x4f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Tests/RecordingTransfer.h"

namespace
{
Matrix4x4f RandomFullMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> dist(-4.0f, 4.0f);
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = dist(rng);
    return m;
}

Matrix4x4f RandomAffine(std::mt19937& rng)
{
    std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
    Quaternionf q = Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng)));
    return Matrix4x4f::MakeTRS(Vector3f(dist(rng), dist(rng), dist(rng)), q,
                               Vector3f(0.5f + std::fabs(dist(rng)), 0.5f + std::fabs(dist(rng)), -1.5f));
}

bool IsAllZero(const Matrix4x4f& m)
{
    for (float v : m.m_Data)
        if (v != 0.0f)
            return false;
    return true;
}
} // namespace

TEST(Matrix4x4, InverseTimesMatrixIsIdentity)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 200; ++i)
    {
        const Matrix4x4f m = RandomFullMatrix(rng);
        if (std::fabs(m.GetDeterminant()) < 0.5f)
            continue;
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrixGeneral(m, inv));
        EXPECT_TRUE(CompareApproximately(inv * m, Matrix4x4f::MakeIdentity(), 1e-4f)) << "case " << i;
        EXPECT_TRUE(CompareApproximately(m * inv, Matrix4x4f::MakeIdentity(), 1e-4f)) << "case " << i;

        // In place gives bit-for-bit the same answer.
        Matrix4x4f same = m;
        ASSERT_TRUE(InvertMatrixGeneral(same, same));
        EXPECT_EQ(0, std::memcmp(same.m_Data, inv.m_Data, sizeof(inv.m_Data)));

        const Matrix4x4f affine = RandomAffine(rng);
        Matrix4x4f affineInverse;
        ASSERT_TRUE(InvertAffineMatrix(affine, affineInverse));
        EXPECT_TRUE(CompareApproximately(affineInverse * affine, Matrix4x4f::MakeIdentity(), 1e-4f));
    }
}

TEST(Matrix4x4, SingularInversionsFailWithZeroOutput)
{
    Matrix4x4f zeroColumn;
    zeroColumn.Get(0, 1) = 0.0f;
    zeroColumn.Get(1, 1) = 0.0f;
    Matrix4x4f out = Matrix4x4f::MakeScale(Vector3f(3, 3, 3));
    EXPECT_FALSE(InvertMatrixGeneral(zeroColumn, out));
    EXPECT_TRUE(IsAllZero(out));

    // The affine threshold is det² < 1e-25: a scale of 0.0001 has det² = 1e-24 and inverts.
    struct Case
    {
        float scale;
        bool ok;
    };
    const Case cases[] = {{0.0001f, true}, {0.00001f, false}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f inv = Matrix4x4f::MakeScale(Vector3f(7, 7, 7));
        EXPECT_EQ(InvertAffineMatrix(Matrix4x4f::MakeScale(Vector3f(c.scale, c.scale, c.scale)), inv), c.ok)
            << c.scale;
        if (c.ok)
            EXPECT_FLOAT_EQ(inv.Get(0, 0), 1.0f / c.scale);
        else
            EXPECT_TRUE(IsAllZero(inv));
    }
}

TEST(Matrix4x4, ProjectionBuildersGiveExactValues)
{
    const Matrix4x4f p = Matrix4x4f::MakePerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    EXPECT_FLOAT_EQ(p.Get(1, 1), 1.7320508f);
    EXPECT_FLOAT_EQ(p.Get(0, 0), 1.7320508f);
    EXPECT_FLOAT_EQ(p.Get(2, 2), (0.3f + 1000.0f) / (0.3f - 1000.0f));
    EXPECT_FLOAT_EQ(p.Get(2, 3), 2.0f * 0.3f * 1000.0f / (0.3f - 1000.0f));
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_EQ(p.Get(3, 3), 0.0f);
    EXPECT_EQ(p.Get(0, 3), 0.0f);

    const Matrix4x4f wide = Matrix4x4f::MakePerspective(90.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_NEAR(wide.Get(0, 0), 0.5f, 1e-6f);

    const Matrix4x4f o = Matrix4x4f::MakeOrtho(-2.0f, 2.0f, -1.0f, 3.0f, 0.5f, 10.5f);
    const struct
    {
        int r, c;
        float v;
    } expected[] = {{0, 0, 0.5f}, {0, 3, 0.0f}, {1, 1, 0.5f}, {1, 3, -0.5f}, {2, 2, -0.2f}, {2, 3, -1.1f}, {3, 3, 1.0f}};
    for (const auto& e : expected)
        EXPECT_FLOAT_EQ(o.Get(e.r, e.c), e.v) << e.r << "," << e.c;
}

TEST(Matrix4x4, ProductsAndInPlaceOperationsAgree)
{
    std::mt19937 rng(99);
    const Matrix4x4f a = RandomAffine(rng), b = RandomAffine(rng);
    Matrix4x4f affine;
    MultiplyAffineMatrices(a, b, affine);
    EXPECT_TRUE(CompareApproximately(affine, a * b, 1e-5f));

    Matrix4x4f c = a;
    c *= b;
    EXPECT_TRUE(CompareApproximately(c, a * b, 0.0f));

    const Vector3f s(2, 3, 4), t(1, -2, 5);
    Matrix4x4f scaled = a;
    scaled.Scale(s);
    EXPECT_TRUE(CompareApproximately(scaled, a * Matrix4x4f::MakeScale(s), 1e-5f));
    Matrix4x4f translated = a;
    translated.Translate(t);
    EXPECT_TRUE(CompareApproximately(translated, a * Matrix4x4f::MakeTranslation(t), 1e-5f));

    // TRS applies scale, then rotation, then translation; the inverse TR undoes TR.
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.3f, 0.6f));
    const Vector3f p(4, 5, 6);
    const Matrix4x4f trs = Matrix4x4f::MakeTRS(p, q, s);
    const Matrix4x4f expect =
        Matrix4x4f::MakeTranslation(p) * RotationMatrixFromQuaternion(q) * Matrix4x4f::MakeScale(s);
    EXPECT_TRUE(CompareApproximately(trs, expect, 1e-5f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::MakeInverseTranslationRotation(p, q) *
                                         Matrix4x4f::MakeTranslationRotation(p, q),
                                     Matrix4x4f::MakeIdentity(), 1e-5f));

    Matrix4x4f nan;
    nan.Get(1, 2) = NAN;
    EXPECT_FALSE(CompareApproximately(nan, nan, 1.0f));
}

TEST(Matrix4x4, DeterminantAndScaleClassification)
{
    EXPECT_FLOAT_EQ(Matrix4x4f::MakeScale(Vector3f(2, 3, 4)).GetDeterminant(), 24.0f);
    std::mt19937 rng(5);
    const Matrix4x4f m = RandomFullMatrix(rng);
    Matrix4x4f t = m;
    t.Transpose();
    EXPECT_NEAR(t.GetDeterminant(), m.GetDeterminant(), 1e-3f);

    struct Case
    {
        Vector3f scale;
        int expected;
    };
    const Case cases[] = {{Vector3f(1, 1, 1), kNoScale},
                          {Vector3f(2, 2, 2), kUniformScale},
                          {Vector3f(1, 2, 1), kNonUniformScale},
                          {Vector3f(0, 0, 0), kNonUniformScale},
                          {Vector3f(-2, 2, 2), kUniformScale}};
    const Quaternionf q = Normalize(Quaternionf(0.3f, 0.2f, 0.1f, 0.9f));
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMatrixScale(Matrix4x4f::MakeTRS(Vector3f(1, 2, 3), q, c.scale), 0.00001f), c.expected)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST(Matrix4x4, StridedTransformsSkipInterleavedData)
{
    struct Vertex
    {
        Vector3f position;
        float pad;
    };
    Vertex in[3] = {{Vector3f(1, 0, 0), 9}, {Vector3f(0, 1, 0), 9}, {Vector3f(0, 0, 1), 9}};
    Vertex out[3] = {};
    const Matrix4x4f m = Matrix4x4f::MakeTranslation(Vector3f(10, 20, 30)) * Matrix4x4f::MakeScale(Vector3f(2, 3, 4));
    TransformPointsStrided(m, in, sizeof(Vertex), out, sizeof(Vertex), 3);
    EXPECT_EQ(out[1].position, Vector3f(10, 23, 30));
    EXPECT_EQ(out[1].pad, 0.0f);
    TransformDirectionsStrided(m, in, sizeof(Vertex), out, sizeof(Vertex), 3);
    EXPECT_EQ(out[2].position, Vector3f(0, 0, 4));
    Vector3f dirs[2] = {Vector3f(1, 1, 1), Vector3f(0, 2, 0)};
    TransformDirections(m, dirs, dirs, 2);
    EXPECT_EQ(dirs[0], Vector3f(2, 3, 4));
}

TEST(Matrix3x3, InvertAndLookDirection)
{
    Matrix3x3f m = EulerToMatrix3x3(Vector3f(0.3f, -0.8f, 1.1f));
    m.Scale(Vector3f(2, 1, 0.5f));
    const Matrix3x3f original = m;
    ASSERT_TRUE(m.Invert());
    const Matrix3x3f identity = m * original;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(identity[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-5f);

    Matrix3x3f singular = Matrix3x3f::MakeScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());

    Matrix3x3f look = Matrix3x3f::MakeScale(Vector3f(5, 5, 5));
    EXPECT_FALSE(MatrixFromLookDirection(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &look));
    EXPECT_EQ(look.Get(0, 0), 1.0f);
    EXPECT_EQ(look.Get(1, 1), 1.0f);
    EXPECT_FALSE(MatrixFromLookDirection(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &look));

    ASSERT_TRUE(MatrixFromLookDirection(Vector3f(0, 0, 3), Vector3f(0, 1, 0), &look));
    EXPECT_EQ(look.GetColumn(0), Vector3f(1, 0, 0));
    EXPECT_EQ(look.GetColumn(1), Vector3f(0, 1, 0));
    EXPECT_EQ(look.GetColumn(2), Vector3f(0, 0, 1));
}

TEST(Matrix3x3, EulerMatrixIsRyRxRz)
{
    const Vector3f e(0.4f, 1.3f, -2.2f);
    const Matrix3x3f m = EulerToMatrix3x3(e);
    const Matrix3x3f ry = Matrix3x3f::MakeFromQuaternion(AxisAngleToQuaternion(Vector3f::yAxis, e.y));
    const Matrix3x3f rx = Matrix3x3f::MakeFromQuaternion(AxisAngleToQuaternion(Vector3f::xAxis, e.x));
    const Matrix3x3f rz = Matrix3x3f::MakeFromQuaternion(AxisAngleToQuaternion(Vector3f::zAxis, e.z));
    const Matrix3x3f expected = ry * rx * rz;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5f);
}

TEST(MathTransfer, MatricesAndBoxesUseTheirStoredFieldNames)
{
    Matrix4x4f m;
    m.Get(0, 3) = 7.0f;
    RecordingTransfer record;
    m.Transfer(record);
    ASSERT_EQ(record.names.size(), 16u);
    EXPECT_EQ(record.names[1], "e01");
    EXPECT_EQ(record.names[3], "e03");
    EXPECT_EQ(record.values[3], 7.0);
    EXPECT_EQ(record.names[15], "e33");

    Matrix3x4f m34;
    m34.Get(2, 3) = 5.0f;
    RecordingTransfer record34;
    m34.Transfer(record34);
    ASSERT_EQ(record34.names.size(), 12u);
    EXPECT_EQ(record34.names[11], "e23");
    EXPECT_EQ(record34.values[11], 5.0);
    EXPECT_STREQ(Matrix3x4f::GetTypeString(), "Matrix3x4f");

    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    RecordingTransfer recordBox;
    box.Transfer(recordBox);
    const std::vector<std::string> names = {"m_Center:Vector3f", "x", "y", "z", "m_Extent:Vector3f", "x", "y", "z"};
    EXPECT_EQ(recordBox.names, names);

    ReplayTransfer replay;
    replay.values = recordBox.values;
    AABB copy;
    copy.Transfer(replay);
    EXPECT_EQ(copy, box);
}

TEST(AABB, TransformKeepsEveryCornerInside)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    const Matrix4x4f m = Matrix4x4f::MakeTRS(Vector3f(5, 0, 0), Normalize(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f)),
                                             Vector3f(1, 2, 1));
    const AABB moved = TransformAABB(box, m);
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner = box.m_Center + Scale(box.m_Extent, Vector3f(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
        const Vector3f p = m.MultiplyPoint3(corner);
        AABB grown(moved.m_Center, moved.m_Extent + Vector3f(1e-4f, 1e-4f, 1e-4f));
        EXPECT_TRUE(grown.IsInside(p));
    }
}
