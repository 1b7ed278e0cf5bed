#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxBuffer.h"

// A skinned renderer's bone matrices as a device keeps them for skinning on the GPU.
struct GPUSkinPoseBuffer
{
    virtual int GetBoneCount() const = 0;
    virtual ~GPUSkinPoseBuffer() = default;
};

// Channel-mask bits of a skinning request.
enum : uint32_t
{
    kGPUSkinPosition = 1u << 0,
    kGPUSkinNormal = 1u << 1,
    kGPUSkinTangent = 1u << 7,
};

// One skinning request: source vertices (position, then normal and tangent as the mask says, as
// floats), the bone stream (weights then indices per vertex), the pose and the destination.
struct GPUSkinningInfo
{
    VertexBuffer* source = nullptr;
    uint32_t sourceStride = 0;
    VertexBuffer* boneStream = nullptr;
    GPUSkinPoseBuffer* poseBuffer = nullptr;
    VertexBuffer* destination = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 1;
    uint32_t channelMask = kGPUSkinPosition;
    // Runs every queued request at once when set.
    bool runNow = true;
};
