#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Blocks(label) {}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (UInt8* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

bool BlockMemoryCacheWriter::FinishWriting(size_t size)
{
    m_Length = size;
    return true;
}

void BlockMemoryCacheWriter::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    while (m_Blocks.size() <= block)
        m_Blocks.push_back(
            static_cast<UInt8*>(MallocWithLabel(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__)));
    start = m_Blocks[block];
    end = start + kBlockSize;
    if (m_Length < (block + 1) * kBlockSize) m_Length = (block + 1) * kBlockSize;
}
