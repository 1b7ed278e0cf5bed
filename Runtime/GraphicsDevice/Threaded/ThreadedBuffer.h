#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/GPUSkinning.h"
#include "Runtime/GraphicsDevice/GfxBuffer.h"
#include "Runtime/Threads/JobTypes.h"

// What the client keeps of a buffer it handed out before the worker made the real one. Only the
// worker writes `real` while threaded, and the main thread never reads it then; the stream orders
// every use after the creation.
struct ThreadedBufferFields
{
    int usageMode = 0;
    int mode = 0;
    // The open mapped write (BeginBufferWrite) while serializing.
    uint8_t* staging = nullptr;
    uint32_t stagingOffset = 0;
    uint32_t stagingSize = 0;
    GfxBuffer* real = nullptr;
};

// The client's buffer of either kind (index buffers must be IndexBuffer objects, vertex buffers
// VertexBuffer objects). Allocated under "GfxThread".
template <class Kind> class ThreadedBuffer final : public Kind, public ThreadedBufferFields
{
};

typedef ThreadedBuffer<IndexBuffer> ThreadedIndexBuffer;
typedef ThreadedBuffer<VertexBuffer> ThreadedVertexBuffer;

// The client's fields of a buffer it made; null stays null.
inline ThreadedBufferFields* ThreadedFieldsOf(GfxBuffer* buffer)
{
    if (buffer == nullptr) return nullptr;
    if (buffer->GetKind() == kGfxBufferKindIndex)
        return static_cast<ThreadedIndexBuffer*>(static_cast<IndexBuffer*>(buffer));
    return static_cast<ThreadedVertexBuffer*>(static_cast<VertexBuffer*>(buffer));
}

template <class Kind> Kind* RealBufferOf(Kind* buffer)
{
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    return fields != nullptr ? static_cast<Kind*>(fields->real) : nullptr;
}

// The client's pose buffer; the bone count is the last update's.
struct ThreadedGPUSkinPoseBuffer final : GPUSkinPoseBuffer
{
    int GetBoneCount() const override { return boneCount; }

    int boneCount = 0;
    GPUSkinPoseBuffer* real = nullptr;
};

inline GPUSkinPoseBuffer* RealPoseBufferOf(GPUSkinPoseBuffer* poseBuffer)
{
    return poseBuffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer)->real : nullptr;
}

class GfxDevice;
struct DrawBuffersRange;
struct GeometryJobInstruction;
struct VertexStreamSource;
class VertexDeclaration;

// What the client (forwarding) and the worker (executing) both do with the wrappers: deletion
// of the real object and of the wrapper, and calls translated to the real objects.
void DeleteThreadedBuffer(GfxDevice& realDevice, GfxBuffer* buffer);
void DeleteThreadedPoseBuffer(GfxDevice& realDevice, GPUSkinPoseBuffer* poseBuffer);
void DrawThreadedBuffers(GfxDevice& realDevice, IndexBuffer* indexBuffer,
                         const VertexStreamSource* vertexStreams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         uint32_t channelMask);
GPUSkinningInfo RealSkinningInfo(const GPUSkinningInfo& info);
// The buffer form of the geometry jobs in the real device's job list, the instructions' wrappers
// replaced by their real buffers.
void ScheduleThreadedGeometryJob(GfxDevice& realDevice, JobFunc* job, const GeometryJobInstruction* instructions,
                                 int count);
