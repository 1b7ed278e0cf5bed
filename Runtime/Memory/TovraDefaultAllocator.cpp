#include "Runtime/Memory/TovraDefaultAllocator.h"

#include <cstring>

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
