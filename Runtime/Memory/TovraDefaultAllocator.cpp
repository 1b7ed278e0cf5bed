#include "Runtime/Memory/TovraDefaultAllocator.h"

#include <cstring>

#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"

template <class LLAlloc>
TovraDefaultAllocator<LLAlloc>::TovraDefaultAllocator(const char* name) : BaseAllocator(name)
{
    m_BookkeepingBytes.store(m_Map.GetBookkeepingSize(), std::memory_order_relaxed);
    m_TotalUsedBytes.store(m_Map.GetBookkeepingSize(), std::memory_order_relaxed);
}

template <class LLAlloc>
void TovraDefaultAllocator<LLAlloc>::UpdateTableBookkeepingLocked(size_t before)
{
    const size_t after = m_Map.GetBookkeepingSize();
    if (after == before)
        return;
    Add(m_BookkeepingBytes, after - before);
    Add(m_TotalUsedBytes, after - before);
}

template <class LLAlloc>
void* TovraDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    const size_t systemSize = AllocationHeader::GetSystemBlockSize(size, alignment);
    if (systemSize == 0)
        return nullptr;
    void* systemBlock = LLAlloc::Malloc(systemSize);
    if (systemBlock == nullptr)
        return nullptr;
    void* ptr = AllocationHeader::Write(systemBlock, size, alignment);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const size_t tables = m_Map.GetBookkeepingSize();
        if (m_Map.Mark(ptr))
        {
            RegisterAllocation(size, kBookkeepingPerBlock);
            Add(m_TotalUsedBytes, size + kBookkeepingPerBlock);
            UpdateTableBookkeepingLocked(tables);
            return ptr;
        }
    }
    LLAlloc::Free(systemBlock);
    return nullptr;
}

template <class LLAlloc>
void TovraDefaultAllocator<LLAlloc>::UnregisterLocked(void* ptr)
{
    const size_t size = AllocationHeader::GetSize(ptr);
    const size_t tables = m_Map.GetBookkeepingSize();
    m_Map.Clear(ptr);
    RegisterDeallocation(size, kBookkeepingPerBlock);
    Subtract(m_TotalUsedBytes, size + kBookkeepingPerBlock);
    const size_t after = m_Map.GetBookkeepingSize();
    Subtract(m_BookkeepingBytes, tables - after);
    Subtract(m_TotalUsedBytes, tables - after);
}

template <class LLAlloc>
void TovraDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        UnregisterLocked(ptr);
    }
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
}

template <class LLAlloc>
bool TovraDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Map.Contains(ptr))
            return false;
        UnregisterLocked(ptr);
    }
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
    return true;
}

template <class LLAlloc>
void* TovraDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t oldSize = AllocationHeader::GetSize(ptr);
    const size_t oldPadding = AllocationHeader::GetPaddingOf(ptr);
    const size_t systemSize = AllocationHeader::GetSystemBlockSize(size, alignment);
    if (systemSize == 0)
        return nullptr;
    const size_t keep = oldSize < size ? oldSize : size;

    // When the old contents would not survive the system resize (a shrink that also drops a
    // larger old alignment's padding), move the block instead of losing its tail.
    if (oldPadding + AllocationHeader::kWordSize + keep > systemSize)
    {
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, ptr, keep);
        Deallocate(ptr);
        return moved;
    }

    {
        // The map must be able to record the new address once the system heap has moved the block.
        std::lock_guard<std::mutex> lock(m_Mutex);
        const size_t tables = m_Map.GetBookkeepingSize();
        const bool reserved = m_Map.ReserveSpares();
        UpdateTableBookkeepingLocked(tables);
        if (!reserved)
            return nullptr;
    }
    unsigned char* systemBlock = static_cast<unsigned char*>(LLAlloc::Realloc(AllocationHeader::GetSystemBlock(ptr), systemSize));
    if (systemBlock == nullptr)
        return nullptr;
    const size_t newPadding = AllocationHeader::GetPadding(systemBlock, alignment);
    if (newPadding != oldPadding)
        std::memmove(systemBlock + newPadding + AllocationHeader::kWordSize, systemBlock + oldPadding + AllocationHeader::kWordSize, keep);
    void* result = AllocationHeader::Write(systemBlock, size, alignment);

    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t tables = m_Map.GetBookkeepingSize();
    m_Map.Clear(ptr);
    m_Map.Mark(result);
    Subtract(m_AllocatedBytes, oldSize);
    Add(m_AllocatedBytes, size);
    Subtract(m_TotalUsedBytes, oldSize);
    Add(m_TotalUsedBytes, size);
    const size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
    if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
        m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    const size_t after = m_Map.GetBookkeepingSize();
    if (after > tables)
        UpdateTableBookkeepingLocked(tables);
    else
    {
        Subtract(m_BookkeepingBytes, tables - after);
        Subtract(m_TotalUsedBytes, tables - after);
    }
    return result;
}

template <class LLAlloc>
bool TovraDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Map.Contains(ptr);
}

template <class LLAlloc>
size_t TovraDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr)
{
    return AllocationHeader::GetSize(ptr);
}

template class TovraDefaultAllocator<LowLevelAllocator>;
