#include "Runtime/Math/Matrix3x3f.h"

#include <utility>

#include "Runtime/Math/Matrix4x4f.h"

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix3x3f Matrix3x3f::MakeFromColumns(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    Matrix3x3f m;
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = x[r];
        m.Get(r, 1) = y[r];
        m.Get(r, 2) = z[r];
    }
    return m;
}

Matrix3x3f Matrix3x3f::MakeScale(const Vector3f& s)
{
    Matrix3x3f m;
    m.Get(0, 0) = s.x;
    m.Get(1, 1) = s.y;
    m.Get(2, 2) = s.z;
    return m;
}

Matrix3x3f Matrix3x3f::FromMatrix4x4(const Matrix4x4f& src)
{
    Matrix3x3f m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = src.Get(r, c);
    return m;
}

Matrix3x3f Matrix3x3f::MakeFromQuaternion(const Quaternionf& q)
{
    return FromMatrix4x4(RotationMatrixFromQuaternion(q));
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f wide = Matrix4x4f::FromMatrix3x3(*this);
    const bool ok = InvertMatrixGeneral(wide, wide);
    *this = FromMatrix4x4(wide);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return m;
}

Matrix3x3f EulerToMatrix3x3(const Vector3f& e)
{
    const float cx = std::cos(e.x), sx = std::sin(e.x);
    const float cy = std::cos(e.y), sy = std::sin(e.y);
    const float cz = std::cos(e.z), sz = std::sin(e.z);
    Matrix3x3f m;
    m.Get(0, 0) = cy * cz + sx * sy * sz;
    m.Get(0, 1) = sx * sy * cz - cy * sz;
    m.Get(0, 2) = sy * cx;
    m.Get(1, 0) = cx * sz;
    m.Get(1, 1) = cx * cz;
    m.Get(1, 2) = -sx;
    m.Get(2, 0) = sx * cy * sz - sy * cz;
    m.Get(2, 1) = sy * sz + sx * cy * cz;
    m.Get(2, 2) = cy * cx;
    return m;
}

Matrix3x3f FromToRotationMatrix(const Vector3f& from, const Vector3f& to)
{
    const double e = double(Dot(from, to));
    Matrix3x3f m;
    if (e > 0.999999)
        return m;

    if (e < -0.999999)
    {
        // Opposite directions: a half turn about an axis perpendicular to from.
        Vector3f h = Cross(from, Vector3f::xAxis);
        if (from.y * from.y + from.z * from.z < 0.000001f)
            h = Cross(from, Vector3f::yAxis);
        h = Normalize(h);
        const Vector3f w = Cross(h, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.Get(r, c) = w[r] * w[c] - from[r] * from[c] - h[r] * h[c];
        return m;
    }

    const Vector3f v = Cross(from, to);
    const float ef = float(e);
    const float k = (1.0f - ef) / Dot(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = (r == c ? ef : 0.0f) + k * v[r] * v[c];
    m.Get(0, 1) -= v.z;
    m.Get(0, 2) += v.y;
    m.Get(1, 0) += v.z;
    m.Get(1, 2) -= v.x;
    m.Get(2, 0) -= v.y;
    m.Get(2, 1) += v.x;
    return m;
}

bool MatrixFromLookDirection(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f f = forward / forwardLength;
    Vector3f r = Cross(up, f);
    const float rightLength = Magnitude(r);
    if (rightLength < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    r = r / rightLength;
    const Vector3f u = Cross(f, r);
    if (std::fabs(SqrMagnitude(u) - 1.0f) > 0.000001f)
        return false;
    *out = Matrix3x3f::MakeFromColumns(r, u, f);
    return true;
}
