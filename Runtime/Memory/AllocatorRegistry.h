#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Memory/MemoryLabels.h"

class BaseAllocator;
class StackAllocator;
class ThreadsafeLinearAllocator;
struct LowLevelAllocator;
template <class LLAlloc>
class DynamicHeapAllocator;
template <class Alloc>
class TLSAllocator;
template <class LLAlloc>
class TovraDefaultAllocator;

// Maps memory labels to the allocators that serve them. Until the main thread's first
// ThreadInitialize creates the label allocators every request goes to the fallback allocator,
// and the main thread's ThreadCleanup returns it to that state. The registry and every allocator
// object it creates live in one static arena; none comes from the heap.
class AllocatorRegistry
{
public:
    AllocatorRegistry();

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
    // Allocate as the labelled entry points reach it, inlined into them (defined beside them, in
    // AllocatorRegistry.cpp, so only that file calls it). tinyJobTried: the caller already tried
    // the thread's chunk for this job block.
    inline void* AllocateInline(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                                int line, bool tinyJobTried = false);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                     int line);
    void Deallocate(void* ptr, MemoryLabel label, bool tinyJobTried = false);
    void DeallocateByOwner(void* ptr);
    // A tiny job block carved from the calling thread's own chunk, or null when the request needs
    // the general path; and the free of such a block, false for any other.
    inline void* AllocateTinyJob(size_t size, size_t effectiveAlignment);
    inline bool FreeTinyJob(void* ptr);

    BaseAllocator* GetAllocator(MemoryLabel label);
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);

    void ThreadInitialize(size_t blockSize);
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);
    void ThreadTempFrameMaintenance();
    void SetTempAllocatorBlockSize(size_t size);

    size_t GetTotalAllocatedMemory();
    size_t GetTotalReservedMemory();
    void AppendMemoryOverview(TempString& text);

    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetTLSAllocator() const { return m_TLSAllocator; }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Allocators[index]; }
    int GetEarlyTempBlockCount() const { return m_EarlyTempBlocks.load(std::memory_order_relaxed); }

    static constexpr int kMaxAllocators = 16;
    static constexpr int kCustomSlots = 512;
    static constexpr size_t kOverflowMargin = 65536;
    static constexpr size_t kMainThreadBlockSize = 1024 * 1024;
    static constexpr size_t kThreadBlockSize = 64 * 1024;
    static constexpr size_t kFallbackPoolSize = 1024 * 1024;

private:
    void InitializeAllocators();
    void InitializeMemoryLabelAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    bool WouldOverflow(size_t size, size_t alignment, uint32_t options);
    // Every request that the inline paths of Allocate and Deallocate do not serve.
    [[gnu::noinline]] void* AllocateAny(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                        const char* file, int line);
    [[gnu::noinline]] void DeallocateAny(void* ptr, MemoryLabel label);
    void* ReallocateTemp(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                         const char* file, int line);

    int m_AllocatorCount;
    bool m_ThreadsInitialized;
    // Atomic: threads read it while the main thread activates or shuts down (tests do both).
    std::atomic<bool> m_Active;
    TLSAllocator<StackAllocator>* m_TLSAllocator;
    // Label 2's allocator, whose tiny blocks the entry points serve inline.
    ThreadsafeLinearAllocator* m_JobAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    // Informational count of temporary-label blocks taken from the fallback before activation.
    std::atomic<int> m_EarlyTempBlocks;
    BaseAllocator* m_Allocators[kMaxAllocators];
    // Taken only while the custom slots are searched or summed.
    std::recursive_mutex m_Mutex;
    // A free slot holds the index of the next free one, so any value up to kCustomSlots means empty.
    // Nothing registers custom allocators; the slots keep custom labels answering "no allocator".
    uintptr_t m_CustomSlots[kCustomSlots];
    BaseAllocator* m_LabelMap[kMemLabelCount];
};

AllocatorRegistry& GetAllocatorRegistry();

// A memory total for a reader of 32 bits: beyond them it reads as the largest value rather than
// wrapping to a small one.
inline uint32_t MemoryTotalAs32Bits(size_t bytes)
{
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

// Engine start-up calls this first thing on the main thread; shut-down calls the cleanup last.
void InitializeThreadAllocators();
void CleanupThreadAllocators();

// Writes the out-of-memory report to the console and the log. Never recurses: a report made
// while this thread is already reporting is dropped.
void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
