#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/VertexData.h"

// Flags of a vertex-transform request: channels appended although the source lacks them, and the
// choice of normal matrix.
enum TransformVerticesFlags : uint32_t
{
    kTransformAppendNormal = 1,
    kTransformAppendColor = 2,
    kTransformAppendTexCoord = 4,
    kTransformAppendTangent = 8,
    kTransformNormalsInverseTranspose = 0x10,
};

// One mesh's vertices transformed into a batching buffer. Positions sit at byte 0 of a source
// vertex; the normal and tangent offsets are -1 when absent. copyBytes per vertex (whole words)
// come from copySource at copyStride.
struct TransformVerticesRequest
{
    void* destination = nullptr;
    Matrix4x4f matrix;
    uint32_t vertexCount = 0;
    const void* source = nullptr;
    uint32_t sourceStride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    const void* copySource = nullptr;
    uint32_t copyStride = 0;
    uint32_t copyBytes = 0;
    uint32_t flags = 0;
};

// Writes per vertex: position', normal', [colour, uv,] copied words, tangent'. Returns the end of
// what was written (the destination itself for no vertices).
uint8_t* TransformVerticesForBatching(const TransformVerticesRequest& request);

// Whether every channel of the mask is present in the data in its default format (and the mask
// holds a position): what TransformVertexDataForBatching can write.
bool CanTransformVertexDataForBatching(const VertexData& vertices, ShaderChannelMask channelMask);

// Vertices [firstVertex, firstVertex + vertexCount) of the data, transformed by the matrix into out,
// interleaved in the default single-stream layout of the mask, whose size must be stride. A
// non-uniform scale in transformType takes the inverse transpose for normals and tangents. False,
// with nothing written, when the data cannot give that layout or holds fewer vertices.
bool TransformVertexDataForBatching(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex,
                                    uint32_t vertexCount, ShaderChannelMask channelMask, size_t stride, void* out,
                                    uint32_t transformType);
