#pragma once
#include <cstdint>

#include "Kits/Metal/Metal.h"

// Shader constants in a ring of four shared buffers of 512 KB. Each draw gets its own block, laid
// out per shader stage in areas aligned to 256 bytes and copied forward as the next draw's start,
// so a program writes only what changed. The processor never waits for the GPU: a buffer a frame
// in flight may still read is replaced by a new one rather than reused.
class ConstBufferRingMetal
{
public:
    enum
    {
        kBufferCount = 4,
        kBufferSize = 524288,
        kAreaAlignment = 256,
        kStageCount = 6,
    };

    ConstBufferRingMetal() { Reset(); }
    // Releases the buffers and zeroes everything.
    void Reset();

    // At every frame start: the next buffer of the ring, from its start.
    void StartRingFrame();
    void EndRingFrame() {}
    // A new block after the current one, its stages laid out by AddStage. Right after an advance
    // the current block is a copy no draw has used: the new block takes its place, so that a draw
    // that sets its programs still consumes one block.
    void BeginLayout();
    void AddStage(int stage, uint32_t size);
    // A block that does not fit behind the others starts a new buffer. A block larger than a whole
    // buffer is refused: false, and no stage has an area until the next layout.
    bool EndLayout();
    bool LayoutFits() const { return m_LayoutFits; }
    // Binds the stage's area at buffer index 0 (stage 1 to the vertex stage, others to the fragment
    // stage); nothing without an encoder.
    void BindStage(int stage, mtl::MTLRenderCommandEncoder* encoder);
    // After each draw: the block is copied to where the next draw's begins.
    void AdvanceBlock();

    // Where the stage's constants are written; null while the current buffer could not be made or
    // the layout did not fit.
    uint8_t* GetStageArea(int stage) const;
    uint32_t GetBlockOffset() const { return m_BlockOffset; }
    uint32_t GetStageOffset(int stage) const { return m_StageOffsets[stage]; }
    uint32_t GetBlockSize() const { return m_BlockSize; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    const mtl::MTLBufferRef& GetBuffer(int index) const { return m_Buffers[index]; }
    uint32_t GetFrameStamp(int index) const { return m_FrameStamps[index]; }

private:
    // The current index's buffer, new when it has none or a frame in flight may read it.
    void AcquireCurrentBuffer();

    uint32_t m_BlockOffset;
    uint32_t m_StageOffsets[kStageCount];
    uint32_t m_BlockSize;
    mtl::MTLBufferRef m_Buffers[kBufferCount];
    uint8_t* m_Contents;
    int m_CurrentIndex;
    uint32_t m_FrameStamps[kBufferCount];
    bool m_LayoutFits;
    // The current block is AdvanceBlock's copy, not yet bound.
    bool m_AdvancedUnbound;
};
