#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m_Data[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix4x4f Matrix4x4f::MakeScale(const Vector3f& s)
{
    Matrix4x4f m;
    m.Get(0, 0) = s.x;
    m.Get(1, 1) = s.y;
    m.Get(2, 2) = s.z;
    return m;
}

Matrix4x4f Matrix4x4f::MakeTranslation(const Vector3f& t)
{
    Matrix4x4f m;
    m.Get(0, 3) = t.x;
    m.Get(1, 3) = t.y;
    m.Get(2, 3) = t.z;
    return m;
}

Matrix4x4f Matrix4x4f::MakeFromRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    Matrix4x4f m;
    for (int i = 0; i < 3; ++i)
    {
        m.Get(0, i) = a[i];
        m.Get(1, i) = b[i];
        m.Get(2, i) = c[i];
    }
    return m;
}

Matrix4x4f Matrix4x4f::MakeFromAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return MakeFromAxesAndPosition(Vector3f::zero, x, y, z);
}

Matrix4x4f Matrix4x4f::MakeFromAxesAndPosition(const Vector3f& p, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z)
{
    Matrix4x4f m;
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = x[r];
        m.Get(r, 1) = y[r];
        m.Get(r, 2) = z[r];
        m.Get(r, 3) = p[r];
    }
    return m;
}

Matrix4x4f Matrix4x4f::FromMatrix3x3(const Matrix3x3f& src)
{
    Matrix4x4f m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = src.Get(r, c);
    return m;
}

Matrix4x4f RotationMatrixFromQuaternion(const Quaternionf& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4f m;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(0, 1) = 2.0f * (x * y - w * z);
    m.Get(0, 2) = 2.0f * (x * z + w * y);
    m.Get(1, 0) = 2.0f * (x * y + w * z);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(1, 2) = 2.0f * (y * z - w * x);
    m.Get(2, 0) = 2.0f * (x * z - w * y);
    m.Get(2, 1) = 2.0f * (y * z + w * x);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

Matrix4x4f Matrix4x4f::MakeTranslationRotation(const Vector3f& p, const Quaternionf& q)
{
    Matrix4x4f m = RotationMatrixFromQuaternion(q);
    m.Get(0, 3) = p.x;
    m.Get(1, 3) = p.y;
    m.Get(2, 3) = p.z;
    return m;
}

Matrix4x4f Matrix4x4f::MakeTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m = MakeTranslationRotation(p, q);
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) *= s.x;
        m.Get(r, 1) *= s.y;
        m.Get(r, 2) *= s.z;
    }
    return m;
}

Matrix4x4f Matrix4x4f::MakeInverseTranslationRotation(const Vector3f& p, const Quaternionf& q)
{
    Matrix4x4f m = RotationMatrixFromQuaternion(Conjugate(q));
    const Vector3f t = m.MultiplyVector3(-p);
    m.Get(0, 3) = t.x;
    m.Get(1, 3) = t.y;
    m.Get(2, 3) = t.z;
    return m;
}

Matrix4x4f Matrix4x4f::MakePerspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    const float halfAngle = fovDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    Matrix4x4f m = MakePerspectiveCotangent(cotangent, zNear, zFar);
    m.Get(0, 0) = cotangent / aspect;
    return m;
}

Matrix4x4f Matrix4x4f::MakePerspectiveCotangent(float cotangent, float zNear, float zFar)
{
    Matrix4x4f m;
    std::memset(m.m_Data, 0, sizeof(m.m_Data));
    const float depth = zNear - zFar;
    m.Get(0, 0) = cotangent;
    m.Get(1, 1) = cotangent;
    m.Get(2, 2) = (zNear + zFar) / depth;
    m.Get(2, 3) = 2.0f * zNear * zFar / depth;
    m.Get(3, 2) = -1.0f;
    return m;
}

Matrix4x4f Matrix4x4f::MakeOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    std::memset(m.m_Data, 0, sizeof(m.m_Data));
    m.Get(0, 0) = 2.0f / (right - left);
    m.Get(0, 3) = -(right + left) / (right - left);
    m.Get(1, 1) = 2.0f / (top - bottom);
    m.Get(1, 3) = -(top + bottom) / (top - bottom);
    m.Get(2, 2) = -2.0f / (zFar - zNear);
    m.Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    m.Get(3, 3) = 1.0f;
    return m;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    const float* A = a.m_Data;
    const float* B = b.m_Data;
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = B[4 * c + 0], b1 = B[4 * c + 1], b2 = B[4 * c + 2], b3 = B[4 * c + 3];
        for (int r = 0; r < 4; ++r)
            result[4 * c + r] = A[r] * b0 + A[4 + r] * b1 + A[8 + r] * b2 + A[12 + r] * b3;
    }
    std::memcpy(out.m_Data, result, sizeof(result));
}

void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    const float* A = a.m_Data;
    const float* B = b.m_Data;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            result[4 * c + r] = A[r] * B[4 * c] + A[4 + r] * B[4 * c + 1] + A[8 + r] * B[4 * c + 2];
    result[12] += A[12];
    result[13] += A[13];
    result[14] += A[14];
    result[3] = result[7] = result[11] = 0.0f;
    result[15] = 1.0f;
    std::memcpy(out.m_Data, result, sizeof(result));
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    MultiplyMatrices4x4(*this, b, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += t.x * Get(r, 0) + t.y * Get(r, 1) + t.z * Get(r, 2);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    // Cofactor expansion along the first row through the 2×2 minors of the lower two rows.
    const double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    const double c0 = m[1][1] * s5 - m[1][2] * s4 + m[1][3] * s3;
    const double c1 = m[1][0] * s5 - m[1][2] * s2 + m[1][3] * s1;
    const double c2 = m[1][0] * s4 - m[1][1] * s2 + m[1][3] * s0;
    const double c3 = m[1][0] * s3 - m[1][1] * s1 + m[1][2] * s0;
    return float(m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3);
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    out = MultiplyPoint3(p);
    const float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
    if (w == 0.0f)
        return false;
    out /= w;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written so that a NaN difference fails.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance)
{
    const float lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    float lo = lengths[0], hi = lengths[0];
    for (float l : lengths)
    {
        lo = l < lo ? l : lo;
        hi = l > hi ? l : hi;
    }
    const double t = tolerance;
    if (double(lo) >= 1.0 - t && double(hi) <= 1.0 + t)
        return kNoScale;
    if (lo != 0.0f && double(hi) / double(lo) < 1.0 + t)
        return kUniformScale;
    return kNonUniformScale;
}

bool InvertMatrixGeneral(const Matrix4x4f& in, Matrix4x4f& out)
{
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]() {
        std::memset(out.m_Data, 0, sizeof(out.m_Data));
        return false;
    };
    // Subtracts m times the pivot row from row, for the columns from 'first' on; the identity half
    // skips zero pivot-row entries so that infinities in m cannot turn them into NaNs.
    auto eliminate = [](float* row, const float* pivot, float m, int first) {
        for (int c = first; c < 4; ++c)
            row[c] -= m * pivot[c];
        for (int c = 4; c < 8; ++c)
            if (pivot[c] != 0.0f)
                row[c] -= m * pivot[c];
    };

    // Pivots: the candidate rows are compared pairwise from the bottom up, so between equal values
    // the upper row wins.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0f)
        return fail();
    {
        const float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
        eliminate(r1, r0, m1, 1);
        eliminate(r2, r0, m2, 1);
        eliminate(r3, r0, m3, 1);
    }

    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    {
        const float m2 = r2[1] / r1[1], m3 = r3[1] / r1[1];
        eliminate(r2, r1, m2, 2);
        eliminate(r3, r1, m3, 2);
    }

    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    {
        const float m3 = r3[2] / r2[2];
        r3[3] -= m3 * r2[3];
        for (int c = 4; c < 8; ++c)
            r3[c] -= m3 * r2[c];
    }
    if (r3[3] == 0.0f)
        return fail();

    // Back substitution.
    float s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    float m2 = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * m2);
    float m1 = r1[3];
    for (int c = 4; c < 8; ++c)
        r1[c] -= r3[c] * m1;
    float m0 = r0[3];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r3[c] * m0;

    m1 = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * m1);
    m0 = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m0;

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m0);

    const float* pivotRows[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = pivotRows[r][4 + c];
    return true;
}

bool InvertAffineMatrix(const Matrix4x4f& inRef, Matrix4x4f& out)
{
    const Matrix4x4f in = inRef;
    auto e = [&in](int r, int c) { return in.Get(r, c); };

    // Positive and negative products summed apart, which loses less precision.
    float pos = 0.0f, neg = 0.0f;
    auto accumulate = [&](float t) {
        if (t >= 0.0f)
            pos += t;
        else
            neg += t;
    };
    accumulate(e(0, 0) * e(1, 1) * e(2, 2));
    accumulate(e(1, 0) * e(2, 1) * e(0, 2));
    accumulate(e(2, 0) * e(0, 1) * e(1, 2));
    accumulate(-e(2, 0) * e(1, 1) * e(0, 2));
    accumulate(-e(1, 0) * e(0, 1) * e(2, 2));
    accumulate(-e(0, 0) * e(2, 1) * e(1, 2));
    float det = pos + neg;

    if (double(det) * double(det) < 1e-25)
    {
        std::memset(out.m_Data, 0, sizeof(out.m_Data));
        return false;
    }

    det = 1.0f / det;
    out.Get(0, 0) = (e(1, 1) * e(2, 2) - e(2, 1) * e(1, 2)) * det;
    out.Get(0, 1) = -(e(0, 1) * e(2, 2) - e(2, 1) * e(0, 2)) * det;
    out.Get(0, 2) = (e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2)) * det;
    out.Get(1, 0) = -(e(1, 0) * e(2, 2) - e(2, 0) * e(1, 2)) * det;
    out.Get(1, 1) = (e(0, 0) * e(2, 2) - e(2, 0) * e(0, 2)) * det;
    out.Get(1, 2) = -(e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2)) * det;
    out.Get(2, 0) = (e(1, 0) * e(2, 1) - e(2, 0) * e(1, 1)) * det;
    out.Get(2, 1) = -(e(0, 0) * e(2, 1) - e(2, 0) * e(0, 1)) * det;
    out.Get(2, 2) = (e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1)) * det;

    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(e(0, 3) * out.Get(r, 0) + e(1, 3) * out.Get(r, 1) + e(2, 3) * out.Get(r, 2));
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                size_t count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
