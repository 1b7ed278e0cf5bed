#include "Runtime/GraphicsDevice/Metal/ConstBufferRingMetal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

void ConstBufferRingMetal::Reset()
{
    for (mtl::MTLBufferRef& buffer : m_Buffers) buffer.reset();
    for (uint32_t& stamp : m_FrameStamps) stamp = 0;
    for (uint32_t& offset : m_StageOffsets) offset = 0;
    m_Contents = nullptr;
    m_CurrentIndex = 0;
    m_BlockOffset = 0;
    m_BlockSize = 0;
    m_LayoutFits = true;
    m_AdvancedUnbound = false;
}

void ConstBufferRingMetal::AcquireCurrentBuffer()
{
    const MetalDeviceState& state = GetMetalDeviceState();
    const uint32_t frame = state.frameCounter.load();
    mtl::MTLBufferRef& buffer = m_Buffers[m_CurrentIndex];
    if (buffer == nullptr || m_FrameStamps[m_CurrentIndex] > state.lastCompletedFrame.load())
    {
        // A command buffer that still reads the old one keeps it alive.
        buffer = NewMetalBuffer(nullptr, kBufferSize);
        if (buffer != nullptr) buffer->setLabel("ConstBuffer_" + std::to_string(frame));
    }
    m_FrameStamps[m_CurrentIndex] = frame;
    m_Contents = buffer != nullptr ? buffer->contents() : nullptr;
    m_BlockOffset = 0;
}

void ConstBufferRingMetal::StartRingFrame()
{
    m_CurrentIndex = (m_CurrentIndex + 1) % kBufferCount;
    AcquireCurrentBuffer();
    for (uint32_t& offset : m_StageOffsets) offset = 0;
    m_BlockSize = 0;
    m_AdvancedUnbound = false;
}

void ConstBufferRingMetal::BeginLayout()
{
    if (!m_AdvancedUnbound) m_BlockOffset += m_BlockSize;
    m_AdvancedUnbound = false;
    for (uint32_t& offset : m_StageOffsets) offset = 0;
    m_BlockSize = 0;
    m_LayoutFits = true;
}

void ConstBufferRingMetal::AddStage(int stage, uint32_t size)
{
    if (stage < 0 || stage >= kStageCount) return;
    m_StageOffsets[stage] = m_BlockSize;
    // Saturates just past a buffer, which EndLayout refuses, rather than wrapping round.
    const uint64_t end = (uint64_t(m_BlockSize) + size + (kAreaAlignment - 1)) / kAreaAlignment * kAreaAlignment;
    m_BlockSize = uint32_t(std::min<uint64_t>(end, uint64_t(kBufferSize) + kAreaAlignment));
}

bool ConstBufferRingMetal::EndLayout()
{
    m_BlockSize = (m_BlockSize + (kAreaAlignment - 1)) / kAreaAlignment * kAreaAlignment;
    if (m_BlockSize > kBufferSize)
    {
        // No buffer holds it: writing its areas would run past the buffer's end.
        m_LayoutFits = false;
        m_BlockSize = 0;
        for (uint32_t& offset : m_StageOffsets) offset = 0;
        return false;
    }
    if (uint64_t(m_BlockOffset) + m_BlockSize > kBufferSize) AcquireCurrentBuffer();
    return true;
}

void ConstBufferRingMetal::BindStage(int stage, mtl::MTLRenderCommandEncoder* encoder)
{
    if (encoder == nullptr || stage < 0 || stage >= kStageCount) return;
    m_AdvancedUnbound = false;
    const mtl::MTLBufferRef& buffer = m_Buffers[m_CurrentIndex];
    if (stage == 1)
        encoder->setVertexBuffer(buffer, m_BlockOffset + m_StageOffsets[1], 0);
    else
        encoder->setFragmentBuffer(buffer, m_BlockOffset + m_StageOffsets[2], 0);
}

void ConstBufferRingMetal::AdvanceBlock()
{
    if (m_BlockSize == 0) return;
    m_AdvancedUnbound = true;
    const uint32_t next = m_BlockOffset + m_BlockSize;
    if (uint64_t(next) + m_BlockSize > kBufferSize)
    {
        const mtl::MTLBufferRef old = m_Buffers[m_CurrentIndex];
        const uint32_t oldOffset = m_BlockOffset;
        AcquireCurrentBuffer();
        if (old != nullptr && m_Contents != nullptr)
            std::memmove(m_Contents, old->contents() + oldOffset, m_BlockSize);
        return;
    }
    if (m_Contents != nullptr) std::memmove(m_Contents + next, m_Contents + m_BlockOffset, m_BlockSize);
    m_BlockOffset = next;
}

uint8_t* ConstBufferRingMetal::GetStageArea(int stage) const
{
    if (m_Contents == nullptr || !m_LayoutFits || stage < 0 || stage >= kStageCount) return nullptr;
    return m_Contents + m_BlockOffset + m_StageOffsets[stage];
}
