#include "Runtime/Meshes/BatchVertexTransform.h"

#include <cstring>

#include "Runtime/Math/VectorKernels.h"

namespace
{
// The kernels read the normal right after the position and the copied bytes at the source's
// stride; anything else, and every appended channel, goes through the general loop.
bool FitsKernel(const TransformVerticesRequest& r)
{
    if (r.flags != 0 || r.copyBytes > kTransformVertexStreamMaxExtraBytes) return false;
    if (r.copyBytes >= 4 && r.copyStride != r.sourceStride) return false;
    if (r.tangentOffset >= 0 && r.normalOffset < 0) return false;
    return r.normalOffset < 0 || r.normalOffset == 12;
}

void NormalMatrix(const Matrix4x4f& m, bool inverseTranspose, float out[9])
{
    // out is column-major 3x3.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[3 * c + r] = m.Get(r, c);
    if (!inverseTranspose) return;
    const float* a = out;
    // Cofactors divided by the determinant are the inverse transpose.
    float cof[9];
    auto at = [a](int r, int c) { return a[3 * c + r]; };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
        {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[3 * c + r] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const float det = at(0, 0) * cof[0] + at(0, 1) * cof[3] + at(0, 2) * cof[6];
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    for (int i = 0; i < 9; ++i)
        out[i] = cof[i] * inv;
}

inline void Put(uint8_t*& out, const float* values, int count)
{
    std::memcpy(out, values, sizeof(float) * size_t(count));
    out += sizeof(float) * size_t(count);
}

inline void Rotate(const float n[9], const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = n[r] * d[0] + n[3 + r] * d[1] + n[6 + r] * d[2];
}
} // namespace

uint8_t* TransformVerticesForBatching(const TransformVerticesRequest& r)
{
    uint8_t* out = static_cast<uint8_t*>(r.destination);
    if (r.vertexCount == 0 || r.source == nullptr) return out;
    const uint8_t* source = static_cast<const uint8_t*>(r.source);
    const uint32_t copyBytes = r.copyBytes & ~3u;
    const bool hasNormal = r.normalOffset >= 0;
    const bool hasTangent = r.tangentOffset >= 0;

    if (FitsKernel(r))
    {
        const int group = hasTangent ? 2 : hasNormal ? 1 : 0;
        const TransformVertexStreamKernel kernel = GetTransformVertexStreamKernel(group, copyBytes);
        kernel(source, source + size_t(r.vertexCount) * r.sourceStride, r.copySource, r.matrix, out,
               r.sourceStride, hasTangent ? source + r.tangentOffset : nullptr);
        const size_t perVertex = 12 + (group >= 1 ? 12 : 0) + copyBytes + (group == 2 ? 16 : 0);
        return out + perVertex * r.vertexCount;
    }

    float normalMatrix[9];
    NormalMatrix(r.matrix, (r.flags & kTransformNormalsInverseTranspose) != 0, normalMatrix);
    const float* m = r.matrix.m_Data;
    const uint8_t* copy = static_cast<const uint8_t*>(r.copySource);
    const float white = [] {
        const uint32_t bits = 0xFFFFFFFFu;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }();
    for (uint32_t i = 0; i < r.vertexCount; ++i, source += r.sourceStride)
    {
        float in[4], result[4];
        std::memcpy(in, source, 12);
        for (int row = 0; row < 3; ++row)
            result[row] = m[12 + row] + m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2];
        Put(out, result, 3);

        if (hasNormal)
        {
            std::memcpy(in, source + r.normalOffset, 12);
            Rotate(normalMatrix, in, result);
            Put(out, result, 3);
        }
        else if (r.flags & kTransformAppendNormal)
        {
            Put(out, normalMatrix + 6, 3);
        }
        if (r.flags & kTransformAppendColor)
        {
            std::memcpy(out, &white, 4);
            out += 4;
        }
        if (r.flags & kTransformAppendTexCoord)
        {
            const float zero[2] = {0.0f, 0.0f};
            Put(out, zero, 2);
        }
        if (copyBytes > 0 && copy != nullptr)
        {
            std::memcpy(out, copy, copyBytes);
            out += copyBytes;
            copy += r.copyStride;
        }
        if (hasTangent)
        {
            std::memcpy(in, source + r.tangentOffset, 16);
            Rotate(normalMatrix, in, result);
            result[3] = in[3];
            Put(out, result, 4);
        }
        else if (r.flags & kTransformAppendTangent)
        {
            const float tangent[4] = {m[0], m[1], m[2], 1.0f};
            Put(out, tangent, 4);
        }
    }
    return out;
}
