#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/VertexData.h"

void DeleteThreadedBuffer(GfxDevice& realDevice, GfxBuffer* buffer)
{
    ThreadedBufferFields* fields = ThreadedFieldsOf(buffer);
    if (fields->real != nullptr) realDevice.DeleteBuffer(fields->real);
    if (buffer->GetKind() == kGfxBufferKindIndex)
        DeleteObjectWithLabel(static_cast<ThreadedIndexBuffer*>(static_cast<IndexBuffer*>(buffer)),
                              kMemGfxThread);
    else
        DeleteObjectWithLabel(static_cast<ThreadedVertexBuffer*>(static_cast<VertexBuffer*>(buffer)),
                              kMemGfxThread);
}

void DrawThreadedBuffers(GfxDevice& realDevice, IndexBuffer* indexBuffer,
                         const VertexStreamSource* vertexStreams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         uint32_t channelMask)
{
    VertexStreamSource realStreams[kMaxVertexStreams] = {};
    if (streamCount > kMaxVertexStreams) streamCount = kMaxVertexStreams;
    for (int i = 0; i < streamCount; ++i)
        realStreams[i] = {RealBufferOf(vertexStreams[i].buffer), vertexStreams[i].stride};
    realDevice.DrawBuffers(RealBufferOf(indexBuffer), realStreams, streamCount, ranges, rangeCount,
                           RealDeclarationOf(declaration), channelMask);
}

void DeleteThreadedPoseBuffer(GfxDevice& realDevice, GPUSkinPoseBuffer* poseBuffer)
{
    auto* threaded = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (threaded->real != nullptr) realDevice.DeleteGPUSkinPoseBuffer(threaded->real);
    DeleteObjectWithLabel(threaded, kMemGfxThread);
}

GPUSkinningInfo RealSkinningInfo(const GPUSkinningInfo& info)
{
    GPUSkinningInfo real = info;
    real.source = RealBufferOf(info.source);
    real.boneStream = RealBufferOf(info.boneStream);
    real.destination = RealBufferOf(info.destination);
    real.poseBuffer = RealPoseBufferOf(info.poseBuffer);
    return real;
}

void ScheduleThreadedGeometryJob(GfxDevice& realDevice, JobFunc* job, const GeometryJobInstruction* instructions,
                                 int count)
{
    dynamic_array<GeometryJobInstruction> real(kMemTempAlloc);
    real.assign(instructions, instructions + count);
    for (GeometryJobInstruction& instruction : real)
    {
        instruction.vertexBuffer = RealBufferOf(instruction.vertexBuffer);
        instruction.indexBuffer = RealBufferOf(instruction.indexBuffer);
    }
    realDevice.GetGeometryJobTasks().ScheduleGeometryJob(realDevice, job, real.data(), count);
}
