#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Threads/JobTypes.h"

class GfxBuffer;
class SharedMeshData;
class SkinnedMeshRenderer;
struct BlendShapeData;

// One renderer's deformation for one frame: made on the main thread, run by a geometry job (or by
// the device's GPU skinning), freed by whoever ends its life. The matrices and weights live in the
// same 64-byte-aligned block, after the record.
struct SkinMeshInfo
{
    // The device writes the mapped buffer pointer here before it queues the job.
    GeometryJobOutput outputTarget;
    int32_t bonesPerVertex;
    const void* influences;
    int32_t boneCount;
    int32_t blendShapeCount;
    const void* sourceVertices;
    void* output;
    int32_t sourceStride;
    int32_t outputStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int32_t vertexCount;
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    const BlendShapeData* blendShapeData;
    JobGroupHandle boneJobFence;
    bool freeAfterJob;
    bool skinOnGPU;
    // Without bones: boneMatrices[0] scales the copied positions (a cloth's root scale).
    bool hasRootScale;
    GfxBuffer* gpuInfluenceBuffer;
    SharedMeshData* sharedMeshData;
    // The renderer the record was made for (main-thread use only: scheduling and cloth hand-over).
    SkinnedMeshRenderer* renderer;

    static SkinMeshInfo* Create(int boneCount, int blendShapeCount);
    // Waits for the bone fence, drops the mesh data reference and frees the block; null is ignored.
    static void Release(SkinMeshInfo* info);
};

// Blend shapes, then bones, from the source into the output; nothing without an output.
void DeformSkinnedMesh(SkinMeshInfo& info);
// The geometry-job body: takes the mapped target as output, deforms, frees when asked.
void SkinJobMain(void* userData, uint32_t index);

// Copies the source into destination, then adds every carried channel whose weight is above 1e-4.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination);
void ApplyBlendShapeFrame(int frame, const BlendShapeData& data, float weight, const SkinMeshInfo& info,
                          uint8_t* destination);

// The vector kernels by bones per vertex and layout; false when no kernel fits (tangents without
// normals, or a bones-per-vertex count other than 1, 2 or 4), so the portable path writes.
bool SkinMeshOptimized(const SkinMeshInfo& info);
// The portable loops; the last vertex is deformed from a stack copy so nothing reads past the end.
void SkinMeshGeneric(const SkinMeshInfo& info);

// Bones per vertex as stored or from the quality level: 1, 2 or 4 only.
int ClampBonesPerVertex(int quality);
