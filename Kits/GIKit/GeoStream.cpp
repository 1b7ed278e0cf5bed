#include "Kits/GIKit/GeoStream.h"

#include <cstring>

namespace gikit
{
size_t MemoryInputStream::Read(void* buffer, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0) return 0;
    const uint64_t available = m_Position < m_Size ? m_Size - m_Position : 0;
    if (count > available / elementSize)
    {
        const size_t whole = size_t(available / elementSize);
        if (whole > 0) std::memcpy(buffer, m_Data + m_Position, whole * elementSize);
        m_Ok = false;
        return whole;
    }
    std::memcpy(buffer, m_Data + m_Position, count * elementSize);
    m_Position += count * elementSize;
    return count;
}
} // namespace gikit
