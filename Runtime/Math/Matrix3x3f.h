#pragma once
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

struct Matrix4x4f;

// 3×3 float matrix, column-major: element (r, c) is at index r + 3c.
struct Matrix3x3f
{
    float m_Data[9];

    Matrix3x3f() { SetIdentity(); }

    float& Get(int r, int c) { return m_Data[r + 3 * c]; }
    float Get(int r, int c) const { return m_Data[r + 3 * c]; }
    float& operator[](int i) { return m_Data[i]; }
    float operator[](int i) const { return m_Data[i]; }

    Matrix3x3f& SetIdentity();
    static Matrix3x3f MakeIdentity() { return Matrix3x3f(); }
    static Matrix3x3f MakeFromColumns(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    static Matrix3x3f MakeScale(const Vector3f& s);
    static Matrix3x3f FromMatrix4x4(const Matrix4x4f& m);
    static Matrix3x3f MakeFromQuaternion(const Quaternionf& q);

    // Columns multiplied by s.x, s.y, s.z.
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& Transpose();
    // False, with this all zero, when singular.
    bool Invert();
    // The normal matrix of a transform.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f GetColumn(int c) const { return Vector3f(&m_Data[3 * c]); }
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Ry(e.y) · Rx(e.x) · Rz(e.z), radians.
Matrix3x3f EulerToMatrix3x3(const Vector3f& e);
// The rotation taking the unit vector from onto the unit vector to.
Matrix3x3f FromToRotationMatrix(const Vector3f& from, const Vector3f& to);
// Columns right, up, forward. False when forward is too short or parallel to up (out = identity),
// or when the basis comes out non-orthonormal (out unchanged).
bool MatrixFromLookDirection(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out);
