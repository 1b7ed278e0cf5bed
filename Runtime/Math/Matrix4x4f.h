#pragma once
#include <cstddef>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

// 4×4 float matrix acting on column vectors, column-major: element (r, c) is at index r + 4c, so the
// translation of an affine transform is at 12, 13, 14. A·B applies B first.
struct Matrix4x4f
{
    float m_Data[16];

    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float data[16]);

    float& Get(int r, int c) { return m_Data[r + 4 * c]; }
    float Get(int r, int c) const { return m_Data[r + 4 * c]; }
    float& operator[](int i) { return m_Data[i]; }
    float operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(&m_Data[0]); }
    Vector3f GetAxisY() const { return Vector3f(&m_Data[4]); }
    Vector3f GetAxisZ() const { return Vector3f(&m_Data[8]); }
    Vector3f GetPosition() const { return Vector3f(&m_Data[12]); }
    Vector4f GetRow(int r) const { return Vector4f(Get(r, 0), Get(r, 1), Get(r, 2), Get(r, 3)); }
    Vector4f GetColumn(int c) const { return Vector4f(Get(0, c), Get(1, c), Get(2, c), Get(3, c)); }

    Matrix4x4f& SetIdentity();

    // Builders; each overwrites all sixteen elements. Quaternions are not normalised.
    static Matrix4x4f MakeIdentity() { return Matrix4x4f(); }
    static Matrix4x4f MakeScale(const Vector3f& s);
    static Matrix4x4f MakeTranslation(const Vector3f& t);
    static Matrix4x4f MakeFromRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    static Matrix4x4f MakeFromAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    static Matrix4x4f MakeFromAxesAndPosition(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    static Matrix4x4f FromMatrix3x3(const Matrix3x3f& m);
    static Matrix4x4f MakeTranslationRotation(const Vector3f& p, const Quaternionf& q);
    static Matrix4x4f MakeTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s);
    static Matrix4x4f MakeInverseTranslationRotation(const Vector3f& p, const Quaternionf& q);
    // fov in degrees; looks down −Z and maps depth to −1 … 1.
    static Matrix4x4f MakePerspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4f MakePerspectiveCotangent(float cotangent, float zNear, float zFar);
    static Matrix4x4f MakeOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& operator*=(const Matrix4x4f& b);
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // Evaluated in double precision.
    float GetDeterminant() const;

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Divides by w; false when w is 0 (out is then the undivided point).
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;

    static const char* GetTypeString() { return "Matrix4x4f"; }

    // Stored row by row (e00, e01, …) while memory holds the same elements column by column.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(Get(r, c), kNames[r * 4 + c]);
    }
};

Matrix4x4f RotationMatrixFromQuaternion(const Quaternionf& q);

// out = a · b. out may alias either input.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}
// out = a · b for affine matrices: only the 3×3 part and the translation are computed.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

enum MatrixScaleClass
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
};
int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance);

// Gauss-Jordan elimination with partial pivoting; in and out may be the same matrix. On failure out
// is all zero and the result false.
bool InvertMatrixGeneral(const Matrix4x4f& in, Matrix4x4f& out);
// For affine matrices. Singular (det² < 1e-25) gives false and an all-zero out.
bool InvertAffineMatrix(const Matrix4x4f& in, Matrix4x4f& out);

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                size_t count);
void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t count);
