#include "Runtime/Memory/TovraDefaultAllocator.h"

#include <cstring>

#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"

template <class LLAlloc>
TovraDefaultAllocator<LLAlloc>::TovraDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc>
size_t TovraDefaultAllocator<LLAlloc>::GetBookkeepingMemorySize() const
{
    return GetNumberOfAllocations() * kBookkeepingPerBlock + m_Map.GetBookkeepingSize();
}

template <class LLAlloc>
size_t TovraDefaultAllocator<LLAlloc>::GetTotalUsedSize() const
{
    return GetAllocatedMemorySize() + GetBookkeepingMemorySize();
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
    const AllocationCounters::ThreadSlot counts = m_Counters.GetThreadSlot();
    void* ptr = AllocationHeader::Write(systemBlock, size, alignment);
    if (!m_Map.Mark(ptr))
    {
        LLAlloc::Free(systemBlock);
        return nullptr;
    }
    m_Counters.Add(counts, size);
    return ptr;
}

template <class LLAlloc>
bool TovraDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    const AllocationCounters::ThreadSlot counts = m_Counters.GetThreadSlot();
    if (!m_Map.Clear(ptr))
        return false;
    m_Counters.Remove(counts, AllocationHeader::GetSize(ptr));
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
    return true;
}

template <class LLAlloc>
void TovraDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const AllocationCounters::ThreadSlot counts = m_Counters.GetThreadSlot();
    m_Map.Clear(ptr);
    m_Counters.Remove(counts, AllocationHeader::GetSize(ptr));
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
}

template <class LLAlloc>
void* TovraDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

template <class LLAlloc>
bool TovraDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    return m_Map.Contains(ptr);
}

template <class LLAlloc>
size_t TovraDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr)
{
    return AllocationHeader::GetSize(ptr);
}

template class TovraDefaultAllocator<LowLevelAllocator>;
