#pragma once
#include "Runtime/Memory/AllocationCounters.h"
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerMap.h"

// The general heap allocator behind most labels: system blocks with the allocation header, their
// addresses recorded in a pointer map so the ownership test is exact and O(1). Nothing here takes
// a lock: the system heap keeps its own, the map is lock-free and the counters are per thread
// (see AllocationCounters for what the peak means when several threads allocate).
template <class LLAlloc>
class TovraDefaultAllocator final : public BaseAllocator
{
public:
    explicit TovraDefaultAllocator(const char* name);

    // The class is final, so the registry's entry points call these directly; defined below, so
    // they inline into them.
    void* Allocate(size_t size, size_t alignment) override;
    bool TryDeallocate(void* ptr) override;
    // A new block, the contents copied, the old block freed: a failure at any step leaves the old
    // block valid and counted.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    size_t GetAllocatedMemorySize() const override { return m_Counters.GetBytes(); }
    size_t GetNumberOfAllocations() const override { return m_Counters.GetBlocks(); }
    size_t GetPeakAllocatedMemorySize() const override { return m_Counters.GetPeak(); }
    size_t GetBookkeepingMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    void ThreadCleanup() override { m_Counters.ReleaseThread(); }
    void FrameMaintenance(bool) override { m_Counters.MergePeak(); }

    // Per live block: the header word and the padding before it, at the minimum alignment.
    static constexpr size_t kBookkeepingPerBlock = 16;

private:
    AllocationCounters m_Counters;
    PointerMap m_Map;
};

// The paths of every labelled block.
template <class LLAlloc>
inline void* TovraDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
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
inline bool TovraDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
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
inline void TovraDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const AllocationCounters::ThreadSlot counts = m_Counters.GetThreadSlot();
    m_Map.Clear(ptr);
    m_Counters.Remove(counts, AllocationHeader::GetSize(ptr));
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
}

struct LowLevelAllocator;
extern template class TovraDefaultAllocator<LowLevelAllocator>;
