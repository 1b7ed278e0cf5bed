#pragma once
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

// 3 rows, 4 columns, column-major (element (r, c) at index r + 3c): an affine transform without
// its constant last row.
struct Matrix3x4f
{
    float m_Data[12];

    Matrix3x4f()
    {
        for (int i = 0; i < 12; ++i)
            m_Data[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    }
    explicit Matrix3x4f(const Matrix4x4f& m)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                Get(r, c) = m.Get(r, c);
    }

    float& Get(int r, int c) { return m_Data[r + 3 * c]; }
    float Get(int r, int c) const { return m_Data[r + 3 * c]; }

    Matrix4x4f ToMatrix4x4() const
    {
        Matrix4x4f m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                m.Get(r, c) = Get(r, c);
        return m;
    }

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(Get(0, 0) * p.x + Get(0, 1) * p.y + Get(0, 2) * p.z + Get(0, 3),
                        Get(1, 0) * p.x + Get(1, 1) * p.y + Get(1, 2) * p.z + Get(1, 3),
                        Get(2, 0) * p.x + Get(2, 1) * p.y + Get(2, 2) * p.z + Get(2, 3));
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z,
                        Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z,
                        Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z);
    }

    static const char* GetTypeString() { return "Matrix3x4f"; }

    // Stored row by row (e00 … e23); memory is column by column.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(Get(r, c), kNames[r * 4 + c]);
    }
};
