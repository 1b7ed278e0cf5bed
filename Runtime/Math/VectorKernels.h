#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

// Bulk matrix, skinning and vertex-stream loops over plain arrays: no locks, no allocation, safe on
// any thread. Matrices are column-major with the translation in column 3; points take w = 1,
// directions the 3x3 part; nothing is renormalised and a tangent's w is copied as it is.
// Every loop runs while the source pointer is below the end, so an empty range writes nothing.

void CopyMatrix4x4(const float* source, float* destination);
void TransposeMatrix4x4(const float* source, float* destination);
// out = a * b; out may be a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = base * a[i] * b[i]; out may be a.
void MultiplyMatrixArraysWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                     Matrix4x4f* out, size_t count);

// Influence records read by the skinning kernels (the two- and four-bone skin forms).
struct SkinInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
struct SkinInfluence4
{
    float weight[4];
    int32_t boneIndex[4];
};

// Source and output share one layout: position (12 bytes), + normal (24), + tangent (40). The
// influences are one 32-bit bone index per vertex (1), SkinInfluence2 (2) or SkinInfluence4 (4).
typedef void (*SkinVerticesKernel)(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
                                   const void* influences, void* output);
void SkinVertices1P(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices1PN(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices1PNT(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices2P(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices2PN(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices2PNT(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices4P(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices4PN(const Matrix4x4f*, const void*, const void*, const void*, void*);
void SkinVertices4PNT(const Matrix4x4f*, const void*, const void*, const void*, void*);

// Reads a position (and the normal right after it) per source stride, the tangent from its own
// source and extraBytes from the extra source, both at the same stride; writes densely position',
// normal' (groups 1, 2), the extra bytes, tangent' (group 2).
typedef void (*TransformVertexStreamKernel)(const void* sourceBegin, const void* sourceEnd, const void* extraSource,
                                            const Matrix4x4f& matrix, void* output, size_t sourceStride,
                                            const void* tangentSource);
enum
{
    kTransformVertexStreamKernelCount = 18,
    kTransformVertexStreamMaxExtraBytes = 23,
};
// Index 6 * group + extraBytes / 4 (group 0 position, 1 + normal, 2 + tangent; extra 0 to 20 bytes).
extern const TransformVertexStreamKernel kTransformVertexStreamKernels[kTransformVertexStreamKernelCount];
inline TransformVertexStreamKernel GetTransformVertexStreamKernel(int group, size_t extraBytes)
{
    return kTransformVertexStreamKernels[6 * group + int(extraBytes / 4)];
}

// Source: position (3 floats) and uv (2 floats) per vertex. Output: position', [normal,] colour,
// uv[, tangent] with normal = -(column 2) and tangent = (column 0, -1).
typedef void (*SpriteVertexKernelFunc)(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                                       void* output, uint32_t packedColor);
void SpriteVertexKernel(const void*, const void*, const Matrix4x4f&, void*, uint32_t);
void SpriteVertexKernelN(const void*, const void*, const Matrix4x4f&, void*, uint32_t);
void SpriteVertexKernelNT(const void*, const void*, const Matrix4x4f&, void*, uint32_t);
