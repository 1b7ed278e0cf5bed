#pragma once
#include <atomic>
#include <cstddef>

// The interface every label allocator offers the registry. Counters are pointer-sized (the
// engine may hold more than 4 GB) and atomic so that sums can be read from any thread; each
// allocator writes its counters from one thread or under its own lock.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // A null pointer allocates.
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block and answers true when it is this allocator's, else answers false.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) = 0;
    virtual size_t GetPtrSize(const void* ptr) = 0;
    virtual bool IsAvailableOnThread() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_AllocatedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetTotalUsedSize() const { return m_TotalUsedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetBookkeepingMemorySize() const { return m_BookkeepingBytes.load(std::memory_order_relaxed); }
    virtual size_t GetNumberOfAllocations() const { return m_NumAllocations.load(std::memory_order_relaxed); }

    virtual void ThreadInitialize(BaseAllocator*) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Single-writer updates: the caller holds the allocator's lock or is its only thread.
    static void Add(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    }
    static void Subtract(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) - amount, std::memory_order_relaxed);
    }
    // Inline: the scratch stacks count every block on the entry points' inline path.
    void RegisterAllocation(size_t size, size_t bookkeeping)
    {
        Add(m_AllocatedBytes, size);
        Add(m_BookkeepingBytes, bookkeeping);
        Add(m_NumAllocations, 1);
        const size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    }
    void RegisterDeallocation(size_t size, size_t bookkeeping)
    {
        Subtract(m_AllocatedBytes, size);
        Subtract(m_BookkeepingBytes, bookkeeping);
        Subtract(m_NumAllocations, 1);
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    std::atomic<size_t> m_NumAllocations{0};
    std::atomic<size_t> m_AllocatedBytes{0};
    std::atomic<size_t> m_TotalUsedBytes{0};
    std::atomic<size_t> m_PeakAllocatedBytes{0};
    std::atomic<size_t> m_BookkeepingBytes{0};
};
