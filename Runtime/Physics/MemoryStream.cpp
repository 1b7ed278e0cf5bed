#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Small writes grow the block a page at a time, large ones by twice their size.
const uint32_t kStreamGrowth = 4096;
} // namespace

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(size),
      m_Buffer(buffer != nullptr ? buffer
                                 : static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemFile, size > 0 ? size : 1, 16)))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        TOVRA_FREE(kMemFile, m_Buffer);
}

physkit::PxU32 MemoryStream::write(const void* src, physkit::PxU32 count)
{
    if (count == 0)
        return 0;
    // A stream over the caller's bytes only reads.
    if (!m_OwnsBuffer)
        return 0;
    if (uint64_t(m_WritePosition) + count >= m_Capacity)
    {
        const uint64_t grown = uint64_t(m_Capacity) + (count <= kStreamGrowth ? kStreamGrowth : 2ull * count);
        if (grown > UINT32_MAX)
            return 0;
        uint8_t* block = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemFile, size_t(grown), 16));
        if (m_WritePosition != 0)
            std::memcpy(block, m_Buffer, m_WritePosition);
        TOVRA_FREE(kMemFile, m_Buffer);
        m_Buffer = block;
        m_Capacity = uint32_t(grown);
    }
    std::memcpy(m_Buffer + m_WritePosition, src, count);
    m_WritePosition += count;
    return count;
}

physkit::PxU32 MemoryStream::read(void* dest, physkit::PxU32 count)
{
    // An owned block holds nothing past what was written.
    const uint32_t end = m_OwnsBuffer ? m_WritePosition : m_Capacity;
    const uint32_t left = end > m_ReadPosition ? end - m_ReadPosition : 0;
    const uint32_t n = count < left ? count : left;
    if (n != 0)
        std::memcpy(dest, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}
