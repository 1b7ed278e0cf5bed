#pragma once
#include <atomic>
#include <cstddef>

#include "Runtime/Memory/PointerMap.h"
#include "Runtime/Memory/SpinLock.h"

// Locks for a pointer map and the counters kept beside it, striped by the map's 32 MB region:
// threads whose heaps lie in different regions (the system heap gives each thread arena regions
// of its own) never wait for each other. Counters are written under their stripe's lock and read
// without it.
struct AddressStripe
{
    alignas(64) SpinLock lock;
    std::atomic<size_t> allocatedBytes{0};
    std::atomic<size_t> allocations{0};
    std::atomic<size_t> peakBytes{0};
};

template <int Count>
struct AddressStripes
{
    static_assert((Count & (Count - 1)) == 0, "a power of two");
    static constexpr int kShift = 64 - __builtin_ctz(Count);

    AddressStripe& For(const void* ptr)
    {
        // Fibonacci hashing spreads neighbouring and equally aligned regions over the stripes.
        return stripes[(PointerMap::GetRegion(ptr) * 0x9E3779B97F4A7C15ull) >> kShift];
    }

    size_t SumAllocatedBytes() const
    {
        size_t total = 0;
        for (const AddressStripe& stripe : stripes)
            total += stripe.allocatedBytes.load(std::memory_order_relaxed);
        return total;
    }
    size_t SumAllocations() const
    {
        size_t total = 0;
        for (const AddressStripe& stripe : stripes)
            total += stripe.allocations.load(std::memory_order_relaxed);
        return total;
    }
    size_t SumPeakBytes() const
    {
        size_t total = 0;
        for (const AddressStripe& stripe : stripes)
            total += stripe.peakBytes.load(std::memory_order_relaxed);
        return total;
    }

    AddressStripe stripes[Count];
};
