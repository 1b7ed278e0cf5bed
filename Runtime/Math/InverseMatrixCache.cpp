#include "Runtime/Math/InverseMatrixCache.h"

#include <cstring>

bool InverseMatrixCache::Invert(const Matrix4x4f& matrix, const Matrix4x4f*& inverse)
{
    if (!m_Filled || std::memcmp(m_Matrix.m_Data, matrix.m_Data, sizeof(m_Matrix.m_Data)) != 0)
    {
        m_Matrix = matrix;
        m_Invertible = InvertMatrixGeneral(matrix, m_Inverse);
        m_Filled = true;
    }
    inverse = &m_Inverse;
    return m_Invertible;
}
