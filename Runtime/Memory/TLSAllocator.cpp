#include "Runtime/Memory/TLSAllocator.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/StackAllocator.h"

namespace
{
// Process-wide state shared by every instance (the calling thread's allocator is in the header):
// the table of all threads' allocators and its lock, plain data reachable from static storage.
std::recursive_mutex s_TableMutex;
std::atomic<StackAllocator*> s_ThreadAllocators[TLSAllocator<StackAllocator>::kMaxThreads];
std::atomic<int> s_InstanceCount{0};
}

template <class Alloc>
TLSAllocator<Alloc>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (s_InstanceCount.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class Alloc>
TLSAllocator<Alloc>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <class Alloc>
void* TLSAllocator<Alloc>::Allocate(size_t size, size_t alignment)
{
    Alloc* allocator = GetThreadAllocator();
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template <class Alloc>
void* TLSAllocator<Alloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    Alloc* allocator = GetThreadAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, alignment) : nullptr;
}

template <class Alloc>
void TLSAllocator<Alloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class Alloc>
bool TLSAllocator<Alloc>::TryDeallocate(void* ptr)
{
    Alloc* allocator = GetThreadAllocator();
    return allocator != nullptr && allocator->TryDeallocate(ptr);
}

template <class Alloc>
bool TLSAllocator<Alloc>::Contains(const void* ptr)
{
    Alloc* allocator = GetThreadAllocator();
    return allocator != nullptr && allocator->Contains(ptr);
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetPtrSize(const void* ptr)
{
    Alloc* allocator = GetThreadAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(ptr) : 0;
}

template <class Alloc>
bool TLSAllocator<Alloc>::IsAvailableOnThread() const
{
    return t_TLSThreadAllocator != nullptr;
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetAllocatedMemorySize() const
{
    // Under the table lock, so a thread that ends meanwhile cannot destroy what is being read.
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    size_t total = 0;
    for (auto& slot : s_ThreadAllocators)
        if (Alloc* allocator = slot.load(std::memory_order_acquire))
            total += allocator->GetAllocatedMemorySize();
    return total;
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetTotalUsedSize() const
{
    // Under the table lock, so a thread that ends meanwhile cannot destroy what is being read.
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    size_t total = 0;
    for (auto& slot : s_ThreadAllocators)
        if (Alloc* allocator = slot.load(std::memory_order_acquire))
            total += allocator->GetTotalUsedSize();
    return total;
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetBookkeepingMemorySize() const
{
    // Under the table lock, so a thread that ends meanwhile cannot destroy what is being read.
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    size_t total = 0;
    for (auto& slot : s_ThreadAllocators)
        if (Alloc* allocator = slot.load(std::memory_order_acquire))
            total += allocator->GetBookkeepingMemorySize();
    return total;
}

template <class Alloc>
bool TLSAllocator<Alloc>::IsOnAnotherThreadsStack(const void* ptr) const
{
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    for (auto& slot : s_ThreadAllocators)
    {
        Alloc* allocator = slot.load(std::memory_order_relaxed);
        if (allocator != nullptr && allocator != GetThreadAllocator() && allocator->IsInBlock(ptr))
            return true;
    }
    return false;
}

template <class Alloc>
void TLSAllocator<Alloc>::ThreadInitialize(BaseAllocator* allocator)
{
    Alloc* threadAllocator = static_cast<Alloc*>(allocator);
    t_TLSThreadAllocator = threadAllocator;
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    for (auto& slot : s_ThreadAllocators)
    {
        if (slot.load(std::memory_order_relaxed) == nullptr)
        {
            slot.store(threadAllocator, std::memory_order_release);
            return;
        }
    }
}

template <class Alloc>
void TLSAllocator<Alloc>::ThreadCleanup()
{
    Alloc* allocator = GetThreadAllocator();
    if (allocator == nullptr)
        return;
    t_TLSThreadAllocator = nullptr;
    std::lock_guard<std::recursive_mutex> lock(s_TableMutex);
    for (auto& slot : s_ThreadAllocators)
    {
        if (slot.load(std::memory_order_relaxed) == allocator)
        {
            slot.store(nullptr, std::memory_order_release);
            break;
        }
    }
    allocator->~Alloc();
    FreeWithLabel(allocator, kMemManager);
}

template <class Alloc>
void TLSAllocator<Alloc>::FrameMaintenance(bool cleanup)
{
    if (Alloc* allocator = GetThreadAllocator())
        allocator->FrameMaintenance(cleanup);
}

template class TLSAllocator<StackAllocator>;
