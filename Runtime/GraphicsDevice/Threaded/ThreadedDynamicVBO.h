#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"

class GfxDeviceClient;

// The client's dynamic buffer. The real buffer memory belongs to the worker, so while the client
// serializes a caller writes into staging memory of the main thread; releasing the chunk sends the
// written bytes through the command stream, and the worker copies them into a chunk of the real
// device's pool under the same handle, which later draws name. Without serializing every call
// goes to the real device's pool.
class ThreadedDynamicVBO final : public DynamicVBO
{
public:
    // Parentheses: braces would pick the element-list constructor.
    explicit ThreadedDynamicVBO(GfxDeviceClient& device)
        : m_Device(device), m_VertexStaging(kMemTempAlloc), m_IndexStaging(kMemTempAlloc)
    {
    }

    bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle& handle) override;
    // Nothing is recorded for a chunk without vertices, or without indices when it asked for some.
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    // Without sub-ranges the whole last released chunk is drawn; nothing when it has no vertices.
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                   VertexDeclaration* declaration, const DynamicVBOSubRange* subRanges = nullptr,
                   int subRangeCount = 0) override;

    size_t GetVertexStagingSize() const { return m_VertexStaging.size(); }
    size_t GetIndexStagingSize() const { return m_IndexStaging.size(); }

protected:
    // The pool's memory is on the worker's side; the client never allocates or draws itself.
    void* AllocateVertices(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndices(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*,
                         int, uint32_t) override
    {
    }
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    DynamicVBO& RealPool() const;
    void FreeStaging();

    GfxDeviceClient& m_Device;
    dynamic_array<uint8_t> m_VertexStaging;
    dynamic_array<uint16_t> m_IndexStaging;
    uint32_t m_LastVertexCount = 0;
    uint32_t m_LastIndexCount = 0;
    uint32_t m_Stride = 0;
    int32_t m_Topology = 0;
    bool m_Valid = false;
};
