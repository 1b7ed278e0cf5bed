#pragma once
#include "Runtime/Math/Matrix4x4f.h"

// The general inverse of the matrix last asked about, kept until a different one is asked about:
// a camera inverts the same view and clip matrices several times a frame. The matrices are compared
// bit for bit, so any change is seen, whichever setter or transform made it.
class InverseMatrixCache
{
public:
    // As InvertMatrixGeneral: false for a singular matrix, whose inverse then reads all zeros.
    bool Invert(const Matrix4x4f& matrix, const Matrix4x4f*& inverse);
    const Matrix4x4f& Inverse(const Matrix4x4f& matrix)
    {
        const Matrix4x4f* inverse = nullptr;
        Invert(matrix, inverse);
        return *inverse;
    }

private:
    Matrix4x4f m_Matrix;
    Matrix4x4f m_Inverse;
    bool m_Invertible = false;
    bool m_Filled = false;
};
