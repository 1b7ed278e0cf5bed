#pragma once
#include <mutex>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerMap.h"

// The general heap allocator behind most labels: system blocks with the allocation header, their
// addresses recorded in a pointer map so the ownership test is exact and O(1). The system heap
// is called outside the lock; counters and the map change under it.
template <class LLAlloc>
class TovraDefaultAllocator : public BaseAllocator
{
public:
    explicit TovraDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    // Per live block: the header word and the slack of the minimum alignment.
    static constexpr size_t kBookkeepingPerBlock = 16 + sizeof(size_t) - 1;

private:
    void UnregisterLocked(void* ptr);
    void UpdateTableBookkeepingLocked(size_t before);

    // Nothing under the lock calls back into the allocator, so a plain mutex serves.
    std::mutex m_Mutex;
    PointerMap m_Map;
};

struct LowLevelAllocator;
extern template class TovraDefaultAllocator<LowLevelAllocator>;
