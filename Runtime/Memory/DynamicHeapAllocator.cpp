#include "Runtime/Memory/DynamicHeapAllocator.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
// Takes the lock only when asked to.
class ConditionalLock
{
public:
    ConditionalLock(std::recursive_mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->lock();
    }
    ~ConditionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->unlock();
    }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    std::recursive_mutex* m_Mutex;
};

int FloorLog2(size_t value)
{
    return 63 - __builtin_clzll(value);
}
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t smallPoolThreshold, bool useLocking, const char* name)
    : BaseAllocator(name), m_SmallPoolThreshold(smallPoolThreshold), m_FirstPools(nullptr), m_SecondPools(nullptr),
      m_UseLocking(useLocking), m_PoolSize(poolSize), m_DirectBlocks(nullptr)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    for (PoolRecord** list : {&m_FirstPools, &m_SecondPools})
    {
        while (*list != nullptr)
        {
            PoolRecord* pool = *list;
            Unlink(*list, pool);
            tlsf_destroy(pool->heap);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolRecord*& list, PoolRecord* pool)
{
    if (pool->next == pool)
        list = nullptr;
    else
    {
        pool->prev->next = pool->next;
        pool->next->prev = pool->prev;
        if (list == pool)
            list = pool->next;
    }
    pool->prev = pool->next = pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolRecord*& list, PoolRecord* pool)
{
    if (list == nullptr)
        pool->prev = pool->next = pool;
    else
    {
        pool->next = list;
        pool->prev = list->prev;
        list->prev->next = pool;
        list->prev = pool;
    }
    list = pool;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPool(PoolRecord* pool, size_t size, size_t alignment)
{
    void* ptr = tlsf_memalign(pool->heap, alignment, size);
    if (ptr == nullptr)
        return nullptr;
    ++pool->liveBlocks;
    RegisterAllocation(tlsf_block_size(ptr), 0);
    return ptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::CreatePool(PoolRecord*& list, size_t request)
{
    size_t size = m_PoolSize;
    void* memory = nullptr;
    for (;;)
    {
        memory = LLAlloc::Malloc(size);
        if (memory != nullptr)
            break;
        // Halve while the pool stays above twice the request (and can still hold its control data).
        const size_t half = size / 2;
        if (half <= 2 * request || half < tlsf_create_size_min() + 2 * request)
            return nullptr;
        size = half;
    }
    PoolRecord* pool = static_cast<PoolRecord*>(LowLevelAllocator::Calloc(1, sizeof(PoolRecord)));
    tlsf_t heap = pool != nullptr ? tlsf_create(memory, size) : nullptr;
    if (heap == nullptr)
    {
        LLAlloc::Free(pool);
        LLAlloc::Free(memory);
        return nullptr;
    }
    pool->heap = heap;
    pool->memory = static_cast<unsigned char*>(memory);
    pool->size = size;
    pool->liveBlocks = 0;
    Add(m_TotalUsedBytes, size);
    PushFront(list, pool);
    return pool;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateDirect(size_t size, size_t alignment)
{
    const size_t systemSize = AllocationHeader::GetSystemBlockSize(size, alignment);
    if (systemSize == 0)
        return nullptr;
    void* systemBlock = nullptr;
    for (int attempt = 1;; ++attempt)
    {
        systemBlock = LLAlloc::Malloc(systemSize);
        if (systemBlock != nullptr)
            break;
        if (attempt == kAllocationProbes)
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          (unsigned long long)size);
            return nullptr;
        }
        ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
                      attempt, (unsigned long long)size);
        LLAlloc::Sleep(0.05 * attempt);
    }
    DirectBlock* record = static_cast<DirectBlock*>(LLAlloc::Malloc(sizeof(DirectBlock)));
    if (record == nullptr)
    {
        LLAlloc::Free(systemBlock);
        return nullptr;
    }
    record->systemBlock = systemBlock;
    record->ptr = AllocationHeader::Write(systemBlock, size, alignment);
    record->systemSize = systemSize;
    record->requestedSize = size;
    record->next = m_DirectBlocks;
    m_DirectBlocks = record;
    RegisterAllocation(size, systemSize - size);
    Add(m_TotalUsedBytes, size);
    return record->ptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLocked(size_t size, size_t alignment)
{
    PoolRecord*& list = ListFor(size);
    if (size < m_PoolSize && list != nullptr)
    {
        if (void* ptr = AllocateFromPool(list, size, alignment))
            return ptr;
    }
    if (size >= m_PoolSize / 4)
        return nullptr;
    if (list != nullptr)
    {
        // Least recently successful first; a pool that serves moves to the front.
        PoolRecord* pool = list->prev;
        for (;;)
        {
            if (void* ptr = AllocateFromPool(pool, size, alignment))
            {
                Unlink(list, pool);
                PushFront(list, pool);
                return ptr;
            }
            if (pool == list)
                break;
            pool = pool->prev;
        }
    }
    if (size < m_PoolSize / 2)
    {
        if (PoolRecord* pool = CreatePool(list, size))
        {
            if (void* ptr = AllocateFromPool(pool, size, alignment))
                return ptr;
            ReleasePool(list, pool);
        }
    }
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    size_t rounded = AlignSize(size, alignment);
    bool overflow = rounded < size;
    if (!overflow && rounded > 32)
    {
        const size_t granularity = size_t(1) << (FloorLog2(rounded) - 5);
        overflow = __builtin_add_overflow(rounded, granularity - 1, &rounded);
        rounded &= ~(granularity - 1);
    }
    if (overflow)
    {
        ErrorString("Size overflow in allocator.");
        return nullptr;
    }
    ConditionalLock lock(m_Mutex, m_UseLocking);
    if (void* ptr = AllocateLocked(rounded, alignment))
        return ptr;
    return AllocateDirect(size, alignment);
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::FindPool(const void* ptr) const
{
    const unsigned char* p = static_cast<const unsigned char*>(ptr);
    for (PoolRecord* list : {m_FirstPools, m_SecondPools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            if (p >= pool->memory && p < pool->memory + pool->size)
                return pool;
            pool = pool->next;
        } while (pool != list);
    }
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::DirectBlock* DynamicHeapAllocator<LLAlloc>::FindDirect(const void* ptr, DirectBlock** previous) const
{
    DirectBlock* prev = nullptr;
    for (DirectBlock* block = m_DirectBlocks; block != nullptr; prev = block, block = block->next)
    {
        if (block->ptr == ptr)
        {
            if (previous != nullptr)
                *previous = prev;
            return block;
        }
    }
    return nullptr;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::IsInList(PoolRecord* list, const PoolRecord* pool)
{
    if (list == nullptr)
        return false;
    PoolRecord* entry = list;
    do
    {
        if (entry == pool)
            return true;
        entry = entry->next;
    } while (entry != list);
    return false;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolRecord*& list, PoolRecord* pool)
{
    Unlink(list, pool);
    tlsf_destroy(pool->heap);
    Subtract(m_TotalUsedBytes, pool->size);
    LLAlloc::Free(pool->memory);
    LLAlloc::Free(pool);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::FreeLocked(void* ptr)
{
    if (PoolRecord* pool = FindPool(ptr))
    {
        RegisterDeallocation(tlsf_block_size(ptr), 0);
        --pool->liveBlocks;
        tlsf_free(pool->heap, ptr);
        if (pool->liveBlocks == 0)
        {
            ReleasePool(IsInList(m_FirstPools, pool) ? m_FirstPools : m_SecondPools, pool);
        }
        return true;
    }
    DirectBlock* previous = nullptr;
    if (DirectBlock* block = FindDirect(ptr, &previous))
    {
        RegisterDeallocation(block->requestedSize, block->systemSize - block->requestedSize);
        Subtract(m_TotalUsedBytes, block->requestedSize);
        (previous != nullptr ? previous->next : m_DirectBlocks) = block->next;
        LLAlloc::Free(block->systemBlock);
        LLAlloc::Free(block);
        return true;
    }
    return false;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    return FreeLocked(ptr);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    if (PoolRecord* pool = FindPool(ptr))
    {
        oldSize = tlsf_block_size(ptr);
        const size_t rounded = AlignSize(size, alignment);
        if (rounded >= size)
        {
            if (void* resized = tlsf_realloc(pool->heap, ptr, alignment, rounded))
            {
                const size_t newSize = tlsf_block_size(resized);
                Subtract(m_AllocatedBytes, oldSize);
                Add(m_AllocatedBytes, newSize);
                const size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
                if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
                    m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
                return resized;
            }
        }
    }
    else if (DirectBlock* block = FindDirect(ptr, nullptr))
        oldSize = block->requestedSize;
    else
        return nullptr;

    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    FreeLocked(ptr);
    return moved;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::NeedsLockForQuery() const
{
    return m_UseLocking || !CurrentThreadIsMainThread();
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr)
{
    ConditionalLock lock(m_Mutex, NeedsLockForQuery());
    return FindPool(ptr) != nullptr || FindDirect(ptr, nullptr) != nullptr;
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr)
{
    ConditionalLock lock(m_Mutex, NeedsLockForQuery());
    if (FindPool(ptr) != nullptr)
        return tlsf_block_size(const_cast<void*>(ptr));
    return AllocationHeader::GetSize(ptr);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    bool consistent = true;
    for (PoolRecord* list : {m_FirstPools, m_SecondPools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            consistent &= tlsf_check(pool->heap) == 0;
            tlsf_walk_pool(pool->heap, [](void*, size_t, int, void*) {}, nullptr);
            pool = pool->next;
        } while (pool != list);
    }
    return consistent;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    int count = 0;
    for (PoolRecord* list : {m_FirstPools, m_SecondPools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            ++count;
            pool = pool->next;
        } while (pool != list);
    }
    return count;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetDirectBlockCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    int count = 0;
    for (DirectBlock* block = m_DirectBlocks; block != nullptr; block = block->next)
        ++count;
    return count;
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPoolSizeOf(const void* ptr)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    PoolRecord* pool = FindPool(ptr);
    return pool != nullptr ? pool->size : 0;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
