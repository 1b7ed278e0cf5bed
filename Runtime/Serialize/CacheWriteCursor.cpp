#include "Runtime/Serialize/CacheWriteCursor.h"

#include <algorithm>

void CacheWriteCursor::Init(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_Block = 0;
    writer.LockBlock(0, m_BlockStart, m_BlockEnd);
    m_Current = m_BlockStart;
}

bool CacheWriteCursor::Complete()
{
    const size_t size = GetPosition();
    m_Writer->UnlockBlock(size_t(m_Block));
    m_Block = -1;
    m_Current = m_BlockStart = m_BlockEnd = nullptr;
    return m_Writer->FinishWriting(size);
}

void CacheWriteCursor::Align()
{
    const size_t padding = (4 - GetPosition() % 4) % 4;
    for (size_t i = 0; i < padding; ++i)
        Write8(0);
}

void CacheWriteCursor::SetPosition(size_t position)
{
    const size_t blockSize = m_Writer->GetBlockSize();
    const size_t block = position / blockSize;
    if (block == size_t(m_Block))
    {
        m_Current = m_BlockStart + (position - block * blockSize);
    }
    else if (block == size_t(m_Block) + 1)
    {
        m_Writer->UnlockBlock(size_t(m_Block));
        m_Block = int(block);
        m_Writer->LockBlock(block, m_BlockStart, m_BlockEnd);
        m_Current = m_BlockStart + (position - block * blockSize);
    }
}

void CacheWriteCursor::WriteSlow(const void* source, size_t size)
{
    const UInt8* in = static_cast<const UInt8*>(source);
    const size_t blockSize = m_Writer->GetBlockSize();
    while (size > 0)
    {
        const size_t piece = std::min(size, blockSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void CacheWriteCursor::WriteAcrossBlocks(const void* source, size_t size)
{
    if (size > m_Writer->GetBlockSize()) return;
    const UInt8* in = static_cast<const UInt8*>(source);
    const size_t position = GetPosition();
    const size_t fits = std::min(size, size_t(m_BlockEnd - m_Current));
    std::memcpy(m_Current, in, fits);
    SetPosition(position + size);
    if (fits < size) std::memcpy(m_BlockStart, in + fits, size - fits);
}
