#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

class VertexDeclaration;

// The device's buffer of per-frame geometry: a caller takes a chunk, writes its vertices and
// 16-bit indices, releases it with the counts it actually wrote and draws it. Chunks are only valid
// within the frame they were taken in.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // Writable space for the vertices (and indices when indexCount > 0); false when the buffer gives
    // no chunk, in which case nothing is to be written or drawn.
    virtual bool GetChunk(uint32_t vertexSize, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType mode,
                          void** outVertices, uint16_t** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexDeclaration* declaration) = 0;

    // The frame the player loop last handed over; the buffer recycles storage of older frames.
    virtual void SetFrameHint(uint32_t frame) { m_FrameHint = frame; }
    uint32_t GetFrameHint() const { return m_FrameHint; }

    // Process-wide frame number of all dynamic buffers: advances by one, starts the per-frame chunk
    // count over and answers the frame number from before the advance.
    static uint32_t AdvanceFrame();
    static uint32_t GetCurrentFrame();
    static uint32_t GetChunksThisFrame();

protected:
    // Implementations count each chunk they hand out.
    static void CountChunk();

private:
    uint32_t m_FrameHint = 0;
};
