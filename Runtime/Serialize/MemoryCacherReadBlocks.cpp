#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

void MemoryCacherReadBlocks::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    const size_t position = block * m_BlockSize;
    if (position >= m_Length)
    {
        start = end = nullptr;
        return;
    }
    start = m_Blocks[block];
    end = start + std::min(m_BlockSize, m_Length - position);
}
