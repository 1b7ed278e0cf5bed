#include "Runtime/Math/VectorKernels.h"

#include <cstring>

namespace
{
inline void Load(const uint8_t* p, float* out, int count)
{
    std::memcpy(out, p, sizeof(float) * size_t(count));
}

inline void Store(uint8_t* p, const float* in, int count)
{
    std::memcpy(p, in, sizeof(float) * size_t(count));
}

// The columns' sum: translation first, then each column by its coordinate.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[12 + r] + m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2];
}

inline void TransformDirection(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}

// Four lanes of one register: a matrix column, or one coordinate in every lane. Each lane adds
// and multiplies in the order of TransformPoint and TransformDirection, so rows 0-2 hold the same
// bits as theirs (lane 3 is never stored).
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 LoadColumn(const float* column)
{
    Float4 v;
    std::memcpy(&v, column, sizeof(v));
    return v;
}

// The float at p in every lane.
inline Float4 Splat(const uint8_t* p)
{
    float x;
    std::memcpy(&x, p, sizeof(x));
    return Float4{x, x, x, x};
}

// Lanes 0 and 1 as one word, lane 2 after them: a copy of three lanes would go through memory.
inline void StoreRows(uint8_t* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(float) * 2);
    const float z = v[2];
    std::memcpy(p + 8, &z, sizeof(z));
}

// A point (translation first, then each column by its coordinate) and a direction read at p.
inline Float4 TransformPoint4(const Float4 c[4], const uint8_t* p)
{
    return c[3] + c[0] * Splat(p) + c[1] * Splat(p + 4) + c[2] * Splat(p + 8);
}

inline Float4 TransformDirection4(const Float4 c[4], const uint8_t* p)
{
    return c[0] * Splat(p) + c[1] * Splat(p + 4) + c[2] * Splat(p + 8);
}

inline void MultiplyColumns(const float* a, const float* b, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
            out[4 * j + r] = a[r] * b[4 * j] + a[4 + r] * b[4 * j + 1] + a[8 + r] * b[4 * j + 2] + a[12 + r] * b[4 * j + 3];
}

// The blended matrix of one vertex: rows 0-2 of every column (row 3 is never used).
template <int Bones> inline void BlendMatrix(const Matrix4x4f* bones, const uint8_t* influence, float* out)
{
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        std::memcpy(out, bones[index].m_Data, sizeof(float) * 16);
    }
    else
    {
        float weights[Bones];
        int32_t indices[Bones];
        std::memcpy(weights, influence, sizeof(weights));
        std::memcpy(indices, influence + sizeof(weights), sizeof(indices));
        for (int e = 0; e < 16; ++e)
            out[e] = bones[indices[0]].m_Data[e] * weights[0];
        for (int k = 1; k < Bones; ++k)
            for (int e = 0; e < 16; ++e)
                out[e] += bones[indices[k]].m_Data[e] * weights[k];
    }
}

template <int Bones> constexpr size_t InfluenceSize()
{
    return Bones == 1 ? 4 : Bones == 2 ? sizeof(SkinInfluence2) : sizeof(SkinInfluence4);
}

// Layout: 0 position, 1 position and normal, 2 position, normal and tangent.
template <int Bones, int Layout>
void SkinLoop(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd, const void* influences,
              void* output)
{
    constexpr size_t stride = Layout == 0 ? 12 : Layout == 1 ? 24 : 40;
    const uint8_t* source = static_cast<const uint8_t*>(sourceBegin);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(output);
    while (source < end)
    {
        float m[16], in[4], result[3];
        BlendMatrix<Bones>(bones, influence, m);
        Load(source, in, 3);
        TransformPoint(m, in, result);
        Store(out, result, 3);
        if constexpr (Layout >= 1)
        {
            Load(source + 12, in, 3);
            TransformDirection(m, in, result);
            Store(out + 12, result, 3);
        }
        if constexpr (Layout == 2)
        {
            Load(source + 24, in, 4);
            TransformDirection(m, in, result);
            Store(out + 24, result, 3);
            Store(out + 36, in + 3, 1);
        }
        source += stride;
        out += stride;
        influence += InfluenceSize<Bones>();
    }
}

template <int Group, int ExtraBytes>
void TransformStreamLoop(const void* sourceBegin, const void* sourceEnd, const void* extraSource,
                         const Matrix4x4f& matrix, void* output, size_t sourceStride, const void* tangentSource)
{
    const uint8_t* source = static_cast<const uint8_t*>(sourceBegin);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* extra = static_cast<const uint8_t*>(extraSource);
    const uint8_t* tangent = static_cast<const uint8_t*>(tangentSource);
    uint8_t* out = static_cast<uint8_t*>(output);
    // The whole transform in four lanes at once: a dynamic batch sends every vertex of its meshes
    // through here each frame.
    const Float4 columns[4] = {LoadColumn(matrix.m_Data), LoadColumn(matrix.m_Data + 4), LoadColumn(matrix.m_Data + 8),
                               LoadColumn(matrix.m_Data + 12)};
    while (source < end)
    {
        StoreRows(out, TransformPoint4(columns, source));
        out += 12;
        if constexpr (Group >= 1)
        {
            StoreRows(out, TransformDirection4(columns, source + 12));
            out += 12;
        }
        if constexpr (ExtraBytes > 0)
        {
            std::memcpy(out, extra, ExtraBytes);
            out += ExtraBytes;
            extra += sourceStride;
        }
        if constexpr (Group == 2)
        {
            StoreRows(out, TransformDirection4(columns, tangent));
            std::memcpy(out + 12, tangent + 12, sizeof(float));
            out += 16;
            tangent += sourceStride;
        }
        source += sourceStride;
    }
}

// Members: 0 plain, 1 with normal, 2 with normal and tangent.
template <int Member>
void SpriteLoop(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix, void* output,
                uint32_t packedColor)
{
    const uint8_t* source = static_cast<const uint8_t*>(sourceBegin);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    uint8_t* out = static_cast<uint8_t*>(output);
    const float* m = matrix.m_Data;
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    while (source < end)
    {
        float in[5], result[3];
        Load(source, in, 5);
        TransformPoint(m, in, result);
        Store(out, result, 3);
        out += 12;
        if constexpr (Member >= 1)
        {
            Store(out, normal, 3);
            out += 12;
        }
        std::memcpy(out, &packedColor, 4);
        Store(out + 4, in + 3, 2);
        out += 12;
        if constexpr (Member == 2)
        {
            Store(out, tangent, 4);
            out += 16;
        }
        source += 20;
    }
}
} // namespace

void CopyMatrix4x4(const float* source, float* destination)
{
    std::memmove(destination, source, sizeof(float) * 16);
}

void TransposeMatrix4x4(const float* source, float* destination)
{
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = source[4 * r + c];
    std::memcpy(destination, t, sizeof(t));
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    float t[16];
    MultiplyColumns(a->m_Data, b->m_Data, t);
    std::memcpy(out->m_Data, t, sizeof(t));
}

void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices4x4(a + i, b + i, out + i);
}

void MultiplyMatrixArraysWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                     Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float t[16], r[16];
        MultiplyColumns(a[i].m_Data, b[i].m_Data, t);
        MultiplyColumns(base->m_Data, t, r);
        std::memcpy(out[i].m_Data, r, sizeof(r));
    }
}

void SkinVertices1P(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<1, 0>(m, b, e, i, o); }
void SkinVertices1PN(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<1, 1>(m, b, e, i, o); }
void SkinVertices1PNT(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<1, 2>(m, b, e, i, o); }
void SkinVertices2P(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<2, 0>(m, b, e, i, o); }
void SkinVertices2PN(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<2, 1>(m, b, e, i, o); }
void SkinVertices2PNT(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<2, 2>(m, b, e, i, o); }
void SkinVertices4P(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<4, 0>(m, b, e, i, o); }
void SkinVertices4PN(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<4, 1>(m, b, e, i, o); }
void SkinVertices4PNT(const Matrix4x4f* m, const void* b, const void* e, const void* i, void* o) { SkinLoop<4, 2>(m, b, e, i, o); }

const TransformVertexStreamKernel kTransformVertexStreamKernels[kTransformVertexStreamKernelCount] = {
    &TransformStreamLoop<0, 0>, &TransformStreamLoop<0, 4>, &TransformStreamLoop<0, 8>,
    &TransformStreamLoop<0, 12>, &TransformStreamLoop<0, 16>, &TransformStreamLoop<0, 20>,
    &TransformStreamLoop<1, 0>, &TransformStreamLoop<1, 4>, &TransformStreamLoop<1, 8>,
    &TransformStreamLoop<1, 12>, &TransformStreamLoop<1, 16>, &TransformStreamLoop<1, 20>,
    &TransformStreamLoop<2, 0>, &TransformStreamLoop<2, 4>, &TransformStreamLoop<2, 8>,
    &TransformStreamLoop<2, 12>, &TransformStreamLoop<2, 16>, &TransformStreamLoop<2, 20>,
};

void SpriteVertexKernel(const void* b, const void* e, const Matrix4x4f& m, void* o, uint32_t c) { SpriteLoop<0>(b, e, m, o, c); }
void SpriteVertexKernelN(const void* b, const void* e, const Matrix4x4f& m, void* o, uint32_t c) { SpriteLoop<1>(b, e, m, o, c); }
void SpriteVertexKernelNT(const void* b, const void* e, const Matrix4x4f& m, void* o, uint32_t c) { SpriteLoop<2>(b, e, m, o, c); }
