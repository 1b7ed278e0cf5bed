#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <algorithm>

bool MemoryCacheWriter::FinishWriting(size_t size)
{
    m_Data->resize_uninitialized(size);
    m_Data->shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    const size_t needed = (block + 1) * kBlockSize;
    if (m_Data->size() < needed)
    {
        if (m_Data->capacity() < needed) m_Data->reserve(std::max(needed, m_Data->capacity() * 2));
        m_Data->resize_uninitialized(needed);
    }
    start = m_Data->data() + block * kBlockSize;
    end = start + kBlockSize;
    ++m_LockCount;
}

void MemoryCacheWriter::UnlockBlock(size_t)
{
    --m_LockCount;
}
