#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t size, bool takeOwnership)
    : MemoryFileData(label)
{
    if (bytes != nullptr && size != 0)
    {
        m_Bytes = static_cast<uint8_t*>(bytes);
        m_Length = size;
        m_Capacity = size;
        m_Borrowed = !takeOwnership;
    }
    else if (size != 0)
        Reserve(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (!m_Borrowed)
        FreeWithLabel(m_Bytes, m_Label);
}

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    uint8_t* block = static_cast<uint8_t*>(
        MallocWithLabel(size_t(capacity), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (block == nullptr)
        return false;
    if (m_Length != 0)
        memcpy(block, m_Bytes, size_t(m_Length));
    if (!m_Borrowed)
        FreeWithLabel(m_Bytes, m_Label);
    m_Bytes = block;
    m_Capacity = capacity;
    m_Borrowed = false;
    return true;
}

bool SingleBlockMemoryFileData::LockContents(void** contents)
{
    m_Lock.Lock();
    *contents = m_Length != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockContents(void*)
{
    m_Lock.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t size, void* buffer)
{
    RecursiveMutexGuard lock(m_Lock);
    if (offset >= m_Length)
        return 0;
    uint64_t count = std::min(size, m_Length - offset);
    memcpy(buffer, m_Bytes + offset, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t size, const void* data)
{
    RecursiveMutexGuard lock(m_Lock);
    if (m_Borrowed)
    {
        if (offset >= m_Capacity)
            return 0;
        size = std::min(size, m_Capacity - offset);
    }
    if (size == 0)
        return 0;
    uint64_t end = offset + size;
    if (end > m_Capacity && !Reserve(std::max(2 * m_Capacity, end)))
        return 0;
    // A write past the end leaves zeros in the gap, never bytes of an earlier, longer content.
    if (offset > m_Length)
        memset(m_Bytes + m_Length, 0, size_t(offset - m_Length));
    memcpy(m_Bytes + offset, data, size_t(size));
    m_Length = std::max(m_Length, end);
    return size;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    RecursiveMutexGuard lock(m_Lock);
    if (length > m_Capacity && !Reserve(length))
        return;
    if (length > m_Length)
        memset(m_Bytes + m_Length, 0, size_t(length - m_Length));
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::GetLength()
{
    RecursiveMutexGuard lock(m_Lock);
    return m_Length;
}
