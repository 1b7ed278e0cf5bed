#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
struct DrawBuffersRange;

// The caller's key to one chunk: where to write, and which record of which frame it is.
struct DynamicVBOChunkHandle
{
    enum : uint32_t
    {
        kNoChunk = 0xFFFFFFFF,
        kLongLived = 0x80000000,
    };

    void* vertexPtr = nullptr;
    uint16_t* indexPtr = nullptr;
    uint32_t chunkIndex = kNoChunk;
    // kLongLived set, or the frame (low 31 bits) the chunk was made in.
    uint32_t frameStamp = 0;
};

struct DynamicVBOChunk
{
    bool hasIndices = false;
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

// A caller's part of a chunk to draw: starts are in bytes from the chunk's start.
struct DynamicVBOSubRange
{
    uint32_t vertexStride;
    uint32_t vertexStartByte;
    uint32_t vertexCount;
    uint32_t indexStartByte;
    uint32_t indexCount;
};

// The device's per-frame pool of vertex and 16-bit index memory for geometry made on the processor:
// GetChunk -> write at most the requested counts -> ReleaseChunk with the actual counts ->
// DrawChunk, all within one frame (or, for a pool made off the main thread, before the next
// BeginFrame). Chunk indices come from an atomic counter so handles can be made on any thread;
// everything else runs on the thread that owns the device.
class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False when the device gives no memory; both pointers are then null and nothing is drawn.
    virtual bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // requiredChannels: what the pass reads; availableChannels: what the chunk's vertices hold.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DynamicVBOSubRange* subRanges = nullptr,
                           int subRangeCount = 0);
    virtual void BeginFrame(uint32_t frame);
    virtual DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);

    void InitChunkHandle(DynamicVBOChunkHandle& handle);
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool IsOffMainThread() const { return m_OffMainThread; }
    bool GetLastChunkResult() const { return m_LastChunkResult; }

    // Ends the frame of every pool: the per-frame count starts over and the frame number advances.
    // Answers the number of the frame that ended.
    static uint32_t AdvanceFrame();
    static uint32_t GetCurrentFrame();
    static uint32_t GetChunksThisFrame();

protected:
    virtual void* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels,
                                 uint32_t availableChannels, VertexDeclaration* declaration,
                                 DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride) = 0;
    virtual void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    // Whether the device draws quads itself; otherwise quad chunks are turned into triangles.
    virtual bool HasNativeQuads() const;

    dynamic_array<uint16_t> m_QuadIndexScratch;
    bool m_LastChunkResult = false;
    bool m_OffMainThread;

    // Shared by every pool, like the chunk tables of the implementations.
    static uint32_t s_LongLivedCounter;
};
