#pragma once
#include "Runtime/Memory/BaseAllocator.h"

class StackAllocator;

// The calling thread's allocator, shared by every instance. Outside the template: a thread_local
// member of a class template instantiated in one file is reached through an initialisation
// wrapper that the other files cannot see. Constant-initialised, so it needs no construction order care.
inline thread_local void* t_TLSThreadAllocator = nullptr;

// Label 1's allocator: finds the calling thread's own StackAllocator through a thread-local slot.
// The allocators of all threads are also listed in a process-wide table (guarded by a
// process-wide mutex) for the sums of reports and for telling whose stack a block is on. The
// thread-local slot is a C++ thread_local; one instance is allowed at a time.
template <class Alloc>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool IsAvailableOnThread() const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    size_t GetBookkeepingMemorySize() const override;

    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // Inline: the entry points serve scratch blocks from the thread's stack without a call.
    Alloc* GetThreadAllocator() const { return static_cast<Alloc*>(t_TLSThreadAllocator); }
    // Whether the block lies in the stack block of a thread other than the caller.
    bool IsOnAnotherThreadsStack(const void* ptr) const;

    static constexpr int kMaxThreads = 128;
};

extern template class TLSAllocator<StackAllocator>;
