#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::ReadDirect(void* destination, size_t position, size_t size)
{
    const size_t length = m_Data->size();
    const size_t available = position < length ? std::min(size, length - position) : 0;
    if (available > 0) std::memcpy(destination, m_Data->data() + position, available);
    std::memset(static_cast<UInt8*>(destination) + available, 0, size - available);
}

void MemoryCacheReader::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    const size_t position = block * kBlockSize;
    const size_t length = m_Data->size();
    if (position < length)
    {
        start = const_cast<UInt8*>(m_Data->data()) + position;
        end = start + std::min<size_t>(length - position, kBlockSize);
    }
    else
    {
        start = end = nullptr;
    }
    ++m_LockCount;
}

void MemoryCacheReader::UnlockBlock(size_t)
{
    --m_LockCount;
}
