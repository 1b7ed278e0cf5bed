#include "Runtime/Files/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize), m_Blocks(label)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

size_t MultiBlocksMemoryFileData::CountAllocatedBlocks()
{
    RecursiveMutexGuard lock(m_Lock);
    return size_t(std::count_if(m_Blocks.begin(), m_Blocks.end(), [](uint8_t* b) { return b != nullptr; }));
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t size, const void* data)
{
    RecursiveMutexGuard lock(m_Lock);
    uint64_t needed = (offset + size) / m_BlockSize + 1;
    if (m_Blocks.size() < needed)
        m_Blocks.resize_initialized(size_t(needed), nullptr, dynamic_array<uint8_t*>::kGrowDouble);
    if (m_Blocks.size() < needed)
        return 0;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t position = offset + written;
        size_t index = size_t(position / m_BlockSize);
        uint64_t inBlock = position % m_BlockSize;
        uint8_t*& block = m_Blocks[index];
        if (block == nullptr)
        {
            block = static_cast<uint8_t*>(MallocWithLabel(m_BlockSize, 16, m_Label,
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (block == nullptr)
                break;
            // Parts of a new block that this write does not cover read as zeros later.
            memset(block, 0, m_BlockSize);
        }
        uint64_t count = std::min<uint64_t>(m_BlockSize - inBlock, size - written);
        memcpy(block + inBlock, source + written, size_t(count));
        written += count;
    }
    m_Length = std::max(m_Length, offset + written);
    return written;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t size, void* buffer)
{
    RecursiveMutexGuard lock(m_Lock);
    if (offset >= m_Length)
        return 0;
    size = std::min(size, m_Length - offset);
    uint8_t* destination = static_cast<uint8_t*>(buffer);
    uint64_t copied = 0;
    while (copied < size)
    {
        uint64_t position = offset + copied;
        size_t index = size_t(position / m_BlockSize);
        if (index >= m_Blocks.size())
            break;
        uint64_t inBlock = position % m_BlockSize;
        uint64_t count = std::min<uint64_t>(m_BlockSize - inBlock, size - copied);
        if (m_Blocks[index] != nullptr)
            memcpy(destination + copied, m_Blocks[index] + inBlock, size_t(count));
        else
            memset(destination + copied, 0, size_t(count));
        copied += count;
    }
    return copied;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    RecursiveMutexGuard lock(m_Lock);
    size_t keep = size_t((length + m_BlockSize - 1) / m_BlockSize);
    for (size_t i = keep; i < m_Blocks.size(); ++i)
        FreeWithLabel(m_Blocks[i], m_Label);
    if (keep < m_Blocks.size())
        m_Blocks.resize_uninitialized(keep);
    else
        m_Blocks.resize_initialized(keep, nullptr);
    // Bytes past the new end in the last kept block are cleared, so a later growth shows zeros.
    uint64_t tail = length % m_BlockSize;
    if (tail != 0 && length < m_Length && m_Blocks[keep - 1] != nullptr)
        memset(m_Blocks[keep - 1] + tail, 0, size_t(m_BlockSize - tail));
    m_Length = length;
}

uint64_t MultiBlocksMemoryFileData::GetLength()
{
    RecursiveMutexGuard lock(m_Lock);
    return m_Length;
}

bool MultiBlocksMemoryFileData::LockContents(void** contents)
{
    m_Lock.Lock();
    if (m_Length == 0)
        *contents = nullptr;
    else if (m_Length <= m_BlockSize)
        *contents = m_Blocks.empty() ? nullptr : m_Blocks[0];
    else
    {
        uint8_t* buffer = static_cast<uint8_t*>(MallocWithLabel(size_t(m_Length), 16, m_Label,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                __LINE__));
        if (buffer == nullptr)
        {
            m_Lock.Unlock();
            *contents = nullptr;
            return false;
        }
        // The lock is already held: copy without going through Read.
        for (uint64_t copied = 0; copied < m_Length; copied += m_BlockSize)
        {
            uint64_t count = std::min<uint64_t>(m_BlockSize, m_Length - copied);
            uint8_t* block = m_Blocks[size_t(copied / m_BlockSize)];
            if (block != nullptr)
                memcpy(buffer + copied, block, size_t(count));
            else
                memset(buffer + copied, 0, size_t(count));
        }
        *contents = buffer;
    }
    return true;
}

void MultiBlocksMemoryFileData::UnlockContents(void* contents)
{
    if (contents != nullptr && (m_Blocks.empty() || contents != m_Blocks[0]))
        FreeWithLabel(contents, m_Label);
    m_Lock.Unlock();
}
