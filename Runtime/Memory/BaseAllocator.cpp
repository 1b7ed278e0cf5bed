#include "Runtime/Memory/BaseAllocator.h"

static std::atomic<int> s_NextAllocatorIdentifier{0};

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1) + 1)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::RegisterAllocation(size_t size, size_t bookkeeping)
{
    Add(m_AllocatedBytes, size);
    Add(m_BookkeepingBytes, bookkeeping);
    Add(m_NumAllocations, 1);
    const size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
    if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
        m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
}

void BaseAllocator::RegisterDeallocation(size_t size, size_t bookkeeping)
{
    Subtract(m_AllocatedBytes, size);
    Subtract(m_BookkeepingBytes, bookkeeping);
    Subtract(m_NumAllocations, 1);
}
