#pragma once
#include "Runtime/Memory/AddressLocks.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerMap.h"

// The general heap allocator behind most labels: system blocks with the allocation header, their
// addresses recorded in a pointer map so the ownership test is exact and O(1). The system heap
// is called outside any lock; the map and the counters change under the lock of the block's
// address stripe, so threads working in their own heap regions do not serialise on one mutex.
// The peak is the sum of the stripes' peaks: exact while one stripe is in use, an upper bound
// otherwise.
template <class LLAlloc>
class TovraDefaultAllocator : public BaseAllocator
{
public:
    explicit TovraDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    // A new block, the contents copied, the old block freed: a failure at any step leaves the old
    // block valid and counted.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    size_t GetAllocatedMemorySize() const override { return m_Stripes.SumAllocatedBytes(); }
    size_t GetNumberOfAllocations() const override { return m_Stripes.SumAllocations(); }
    size_t GetPeakAllocatedMemorySize() const override { return m_Stripes.SumPeakBytes(); }
    size_t GetBookkeepingMemorySize() const override;
    size_t GetTotalUsedSize() const override;

    // Per live block: the header word and the padding before it, at the minimum alignment.
    static constexpr size_t kBookkeepingPerBlock = 16;
    static constexpr int kStripeCount = 16;

private:
    // Takes a freed block out of its stripe's counters; the caller holds the stripe's lock.
    static void Uncount(AddressStripe& stripe, void* ptr);

    AddressStripes<kStripeCount> m_Stripes;
    PointerMap m_Map;
};

struct LowLevelAllocator;
extern template class TovraDefaultAllocator<LowLevelAllocator>;
