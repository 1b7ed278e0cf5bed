#pragma once
#include <mutex>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/tlsf.h"

// Serves requests out of large pools taken from the system heap, each a TLSF heap; requests too
// large for a pool get a system block of their own (with the allocation header). A pool whose
// last block is freed goes back to the system at once. The registry's fallback allocator.
template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t smallPoolThreshold, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool CheckIntegrity() override;

    int GetPoolCount();
    int GetDirectBlockCount();
    // The size of the pool that holds the block, 0 when it is not a pool block.
    size_t GetPoolSizeOf(const void* ptr);

    static constexpr int kAllocationProbes = 5;

private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        tlsf_t heap;
        unsigned char* memory;
        size_t size;
        int liveBlocks;
    };
    struct DirectBlock
    {
        DirectBlock* next;
        void* systemBlock;
        void* ptr;
        size_t systemSize;
        size_t requestedSize;
    };

    void* AllocateLocked(size_t size, size_t alignment);
    void* AllocateFromPool(PoolRecord* pool, size_t size, size_t alignment);
    PoolRecord* CreatePool(PoolRecord*& list, size_t request);
    void* AllocateDirect(size_t size, size_t alignment);
    PoolRecord* FindPool(const void* ptr) const;
    DirectBlock* FindDirect(const void* ptr, DirectBlock** previous) const;
    bool FreeLocked(void* ptr);
    void ReleasePool(PoolRecord*& list, PoolRecord* pool);
    static bool IsInList(PoolRecord* list, const PoolRecord* pool);
    static void Unlink(PoolRecord*& list, PoolRecord* pool);
    static void PushFront(PoolRecord*& list, PoolRecord* pool);
    PoolRecord*& ListFor(size_t size) { return size < m_SmallPoolThreshold ? m_FirstPools : m_SecondPools; }
    bool NeedsLockForQuery() const;

    size_t m_SmallPoolThreshold;
    PoolRecord* m_FirstPools;
    PoolRecord* m_SecondPools;
    // Recursive: logging under the lock may allocate again through this allocator.
    std::recursive_mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    DirectBlock* m_DirectBlocks;
};

struct LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
