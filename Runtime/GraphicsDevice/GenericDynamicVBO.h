#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

// The dynamic pool over a device's own buffers. Mode 2 packs many chunks into one buffer (offsets
// aligned to the stride) and grows buffers by powers of two; mode 1 gives every chunk a buffer of
// its own, re-sized to the exact request and reused the next frame.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, int usageMode, uint32_t minVertexBufferBytes, uint32_t minIndexBufferBytes);
    ~GenericDynamicVBO() override;

    void BeginFrame(uint32_t frame) override;
    DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;

    // The new size of a buffer of size current asked for wanted bytes, or 0 to keep it.
    static uint32_t ComputeBufferSize(int usageMode, uint32_t current, uint32_t wanted);

    int GetCurrentVertexBuffer() const { return m_CurrentVertexBuffer; }
    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }
    VertexBuffer* GetVertexBuffer(size_t index) const { return m_VertexBuffers[index]; }

protected:
    void* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                         VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                         uint32_t vertexStride) override;
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    template <class Buffer>
    void* Allocate(uint32_t bytes, const DynamicVBOChunkHandle& handle, dynamic_array<Buffer*>& buffers,
                   int& current, uint32_t& offset, uint32_t minimum, Buffer*& recordBuffer);

    GfxDevice& m_Device;
    int m_UsageMode;
    dynamic_array<VertexBuffer*> m_VertexBuffers{kMemDefault};
    dynamic_array<IndexBuffer*> m_IndexBuffers{kMemDefault};
    int m_CurrentVertexBuffer = -1;
    int m_CurrentIndexBuffer = -1;
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    uint32_t m_MinVertexBufferBytes;
    uint32_t m_MinIndexBufferBytes;
};
