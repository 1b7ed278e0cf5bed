#include "Runtime/Files/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

RingBufferMemoryFileData::RingBufferMemoryFileData(MemoryLabel label, uint32_t blockSize)
    : MemoryFileData(label), m_Blocks(label), m_Spare(label), m_BlockSize(blockSize)
{
    m_Blocks.reserve(8);
    m_Spare.reserve(8);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        RecursiveMutexGuard lock(m_Lock);
        m_Closed = true;
        m_NoWait = true;
    }
    m_Space.Signal();
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
    for (uint8_t* block : m_Spare)
        FreeWithLabel(block, m_Label);
}

uint8_t* RingBufferMemoryFileData::GetWritePointer(uint64_t offset, uint64_t* room)
{
    RecursiveMutexGuard lock(m_Lock);
    if (!m_NoWait && m_Stored > uint64_t(kMaxStoredBlocks) * m_BlockSize)
    {
        m_ProducerWaiting = true;
        m_Lock.Unlock();
        m_Space.Wait();
        m_Lock.Lock();
        m_ProducerWaiting = false;
    }
    if (offset < m_Base)
        return nullptr;
    size_t index = size_t((offset - m_Base) / m_BlockSize);
    uint64_t inBlock = (offset - m_Base) % m_BlockSize;
    *room = std::min<uint64_t>(*room, m_BlockSize - inBlock);
    if (index < m_Blocks.size())
        return m_Blocks[index] + inBlock;
    // Writers only append: a pointer further ahead than the next block would leave a hole.
    if (index > m_Blocks.size())
        return nullptr;
    uint8_t* block;
    if (!m_Spare.empty())
    {
        block = m_Spare.back();
        m_Spare.pop_back();
    }
    else
    {
        block = static_cast<uint8_t*>(
            MallocWithLabel(m_BlockSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (block == nullptr)
            return nullptr;
    }
    m_Blocks.push_back(block);
    return block + inBlock;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t offset, uint64_t size, const void* data)
{
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t room = size - written;
        uint8_t* pointer = GetWritePointer(offset + written, &room);
        if (pointer == nullptr || room == 0)
            break;
        memcpy(pointer, source + written, size_t(room));
        written += room;
        RecursiveMutexGuard lock(m_Lock);
        m_Stored += room;
    }
    return written;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t offset, uint64_t size, void* buffer)
{
    uint8_t* destination = static_cast<uint8_t*>(buffer);
    uint64_t read = 0;
    RecursiveMutexGuard lock(m_Lock);
    if (offset < m_Base || size == 0)
        return 0;
    while (read < size)
    {
        uint64_t position = offset + read;
        size_t index = size_t((position - m_Base) / m_BlockSize);
        uint64_t end = m_Base + m_Stored;
        if (index >= m_Blocks.size() || position >= end)
            break;
        uint64_t inBlock = (position - m_Base) % m_BlockSize;
        uint64_t count = std::min({uint64_t(m_BlockSize) - inBlock, size - read, end - position});
        memcpy(destination + read, m_Blocks[index] + inBlock, size_t(count));
        read += count;
    }
    return read;
}

void RingBufferMemoryFileData::DiscardUntil(uint64_t offset)
{
    bool moved = false;
    bool signal;
    {
        RecursiveMutexGuard lock(m_Lock);
        while (!m_Blocks.empty() && m_Base + m_BlockSize < offset)
        {
            m_Spare.push_back(m_Blocks.front());
            m_Blocks.erase(m_Blocks.begin());
            m_Base += m_BlockSize;
            m_Stored = m_Stored > m_BlockSize ? m_Stored - m_BlockSize : 0;
            moved = true;
        }
        // Only a waiting producer is signalled: signals banked while nobody waits would let the
        // producer run past the limit later.
        signal = moved && !m_NoWait && m_ProducerWaiting;
        if (signal)
            m_ProducerWaiting = false;
    }
    if (signal)
        m_Space.Signal();
}

void RingBufferMemoryFileData::SetWaitForSpace(bool enable)
{
    if (enable)
    {
        // Signals banked while waiting was off would let the producer run past the limit.
        while (m_Space.TryWait())
        {
        }
        RecursiveMutexGuard lock(m_Lock);
        if (!m_Closed)
            m_NoWait = false;
        return;
    }
    {
        RecursiveMutexGuard lock(m_Lock);
        m_NoWait = true;
    }
    m_Space.Signal();
}

uint64_t RingBufferMemoryFileData::GetLength()
{
    RecursiveMutexGuard lock(m_Lock);
    return m_Base + m_Stored;
}
