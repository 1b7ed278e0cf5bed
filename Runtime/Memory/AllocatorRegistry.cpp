#include "Runtime/Memory/AllocatorRegistry.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/TovraDefaultAllocator.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
typedef TovraDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef TLSAllocator<StackAllocator> ThreadAllocator;

const size_t kArenaAlignment = 64;

constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
}

// Exactly the objects the registry creates: itself, the fallback, four default allocators, the
// job, new/delete and thread allocators.
constexpr size_t kArenaSize = ArenaSlot(sizeof(AllocatorRegistry)) + ArenaSlot(sizeof(FallbackAllocator)) +
                              4 * ArenaSlot(sizeof(DefaultAllocator)) + ArenaSlot(sizeof(ThreadsafeLinearAllocator)) +
                              ArenaSlot(sizeof(IphoneNewLabelAllocator)) + ArenaSlot(sizeof(ThreadAllocator));

alignas(kArenaAlignment) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;
// Where the label allocators start: shut-down gives their space back so start-up can run again.
size_t s_LabelAllocatorsStart = 0;

void* ArenaAllocate(size_t size)
{
    const size_t slot = ArenaSlot(size);
    if (s_ArenaUsed + slot > kArenaSize)
        __builtin_trap();
    void* memory = s_Arena + s_ArenaUsed;
    s_ArenaUsed += slot;
    return memory;
}

template <class T, class... Args>
T* ArenaNew(Args&&... args)
{
    return new (ArenaAllocate(sizeof(T))) T(std::forward<Args>(args)...);
}

thread_local bool t_ReportingOutOfMemory = false;
}

namespace
{
// The registry once made, read by every request without the function-local static's guard.
std::atomic<AllocatorRegistry*> s_Registry{nullptr};
// The active registry's job allocator (null while none is active): the tiny job blocks' entry
// reaches it in one load, not through the registry's activity flag and allocator pointer.
std::atomic<ThreadsafeLinearAllocator*> s_ActiveJobAllocator{nullptr};
// While a registry is active, the heap allocator of each label that one serves (null for the
// others and before activation): the entry points take and free those blocks without the general
// path's tests, which all come out the same for such a label, and reach the table in one load.
std::atomic<DefaultAllocator*> s_ActiveHeaps[kMemLabelCount];
// Set while a registry is active: the scratch entry then finds the thread's stack in its
// thread-local slot without reaching the registry.
std::atomic<bool> s_ScratchStacksActive{false};

[[gnu::noinline]] AllocatorRegistry& CreateRegistry()
{
    // A function-local static: safe however static initialisation orders the first callers.
    static AllocatorRegistry* registry = ArenaNew<AllocatorRegistry>();
    s_Registry.store(registry, std::memory_order_release);
    return *registry;
}

inline AllocatorRegistry& Registry()
{
    AllocatorRegistry* registry = s_Registry.load(std::memory_order_acquire);
    return registry != nullptr ? *registry : CreateRegistry();
}

// A heap allocator's free; a block it declines (another allocator's, or taken before activation)
// is freed by its owner. Out of line: inlined, its register saves would be paid by every free
// that passes the general path, the scratch blocks' included.
[[gnu::noinline]] void FreeToHeapAllocator(DefaultAllocator* heap, void* ptr)
{
    if (!heap->TryDeallocate(ptr))
        Registry().DeallocateByOwner(ptr);
}
}

AllocatorRegistry& GetAllocatorRegistry()
{
    return Registry();
}

AllocatorRegistry::AllocatorRegistry()
    : m_AllocatorCount(0), m_ThreadsInitialized(false), m_Active(false), m_TLSAllocator(nullptr),
      m_JobAllocator(nullptr), m_FallbackAllocator(nullptr), m_EarlyTempBlocks(0)
{
    std::memset(m_Allocators, 0, sizeof(m_Allocators));
    for (int i = 0; i < kCustomSlots; ++i)
        m_CustomSlots[i] = uintptr_t(i + 1);
    m_FallbackAllocator = ArenaNew<FallbackAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    s_LabelAllocatorsStart = s_ArenaUsed;
    for (BaseAllocator*& entry : m_LabelMap)
        entry = m_FallbackAllocator;
    for (auto& entry : s_ActiveHeaps)
        entry.store(nullptr, std::memory_order_relaxed);
}

BaseAllocator* AllocatorRegistry::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

void AllocatorRegistry::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount < kMaxAllocators)
        m_Allocators[m_AllocatorCount++] = allocator;
}

void AllocatorRegistry::InitializeMemoryLabelAllocators()
{
    BaseAllocator* defaultAllocator = ArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    for (BaseAllocator*& entry : m_LabelMap)
        entry = defaultAllocator;

    m_JobAllocator = ArenaNew<ThreadsafeLinearAllocator>(256 * 1024, 64, "ALLOC_TEMP_JOB");
    RegisterAllocator(m_JobAllocator);
    m_LabelMap[kMemTempJobAlloc] = m_JobAllocator;

    BaseAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>();
    RegisterAllocator(newDelete);
    m_LabelMap[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_LabelMap[kMemBaseObject] = gameObject;

    BaseAllocator* gfx = ArenaNew<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                              kMemBatchedGeometry, kMemTexture})
        m_LabelMap[label] = gfx;

    BaseAllocator* profiler = ArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelMap[label] = profiler;
}

void AllocatorRegistry::InitializeAllocators()
{
    InitializeMemoryLabelAllocators();
    m_TLSAllocator = ArenaNew<ThreadAllocator>("ALLOC_TEMP_THREAD");
    m_LabelMap[kMemTempAlloc] = m_TLSAllocator;
    RegisterAllocator(m_TLSAllocator);
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        DefaultAllocator* heap = dynamic_cast<DefaultAllocator*>(m_LabelMap[label]);
        s_ActiveHeaps[label].store(heap, std::memory_order_release);
    }
    m_ThreadsInitialized = true;
    m_Active.store(true, std::memory_order_release);
    s_ActiveJobAllocator.store(m_JobAllocator, std::memory_order_release);
    s_ScratchStacksActive.store(true, std::memory_order_release);
}

BaseAllocator* AllocatorRegistry::GetAllocator(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
        return m_LabelMap[label];
    if (label < kMemLabelCount || label - kMemLabelCount >= kCustomSlots)
        return nullptr;
    const uintptr_t slot = m_CustomSlots[label - kMemLabelCount];
    return slot > uintptr_t(kCustomSlots) ? reinterpret_cast<BaseAllocator*>(slot) : nullptr;
}

bool AllocatorRegistry::WouldOverflow(size_t size, size_t alignment, uint32_t options)
{
    if (size <= SIZE_MAX - kOverflowMargin - alignment)
        return false;
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        WarningString("Overflow in memory allocator.");
    else
        ErrorString("Overflow in memory allocator.");
    return true;
}

void* AllocatorRegistry::Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                                  int line)
{
    return AllocateInline(size, alignment, label, options, file, line);
}

// A label's own allocator called directly (its class is final, so without the virtual call),
// the size and alignment settled as AllocateAny settles them. False for a request that would
// overflow: AllocateAny reports it.
template <class Allocator>
[[gnu::always_inline]] inline bool AllocateFrom(Allocator& allocator, size_t size, size_t alignment, MemoryLabel label,
                                                uint32_t options, const char* file, int line, void** result)
{
    const size_t effective = EffectiveAlignment(alignment);
    if (size == 0)
        size = 1;
    if (size > SIZE_MAX - AllocatorRegistry::kOverflowMargin - effective)
        return false;
    *result = allocator.Allocate(size, effective);
    if (*result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, effective, label, line, file);
    return true;
}

// Forced inline: past the inliner's budget a call here would cost the tiny job blocks, the
// scratch stacks and the heap labels alike.
[[gnu::always_inline]] inline void* AllocatorRegistry::AllocateInline(size_t size, size_t alignment, MemoryLabel label,
                                                                      uint32_t options, const char* file, int line,
                                                                      bool tinyJobTried)
{
    if (label == kMemTempJobAlloc)
    {
        if (!tinyJobTried)
        {
            if (void* ptr = AllocateTinyJob(size, EffectiveAlignment(alignment)))
                return ptr;
        }
        // Job blocks of any size reach the job allocator directly, like the heap labels below.
        void* ptr;
        if (m_Active.load(std::memory_order_acquire) &&
            AllocateFrom(*m_JobAllocator, size, alignment, label, options, file, line, &ptr))
            return ptr;
    }
    // Scratch blocks that fit in the thread's stack likewise: the rest overflows on the general path.
    else if (label == kMemTempAlloc)
    {
        if (m_Active.load(std::memory_order_acquire))
        {
            if (StackAllocator* stack = m_TLSAllocator->GetThreadAllocator())
            {
                if (void* ptr = stack->AllocateInBlock(size == 0 ? 1 : size, EffectiveAlignment(alignment)))
                    return ptr;
            }
        }
    }
    else if (unsigned(label) < unsigned(kMemLabelCount))
    {
        void* ptr;
        DefaultAllocator* heap = s_ActiveHeaps[label].load(std::memory_order_acquire);
        if (heap != nullptr && AllocateFrom(*heap, size, alignment, label, options, file, line, &ptr))
            return ptr;
    }
    return AllocateAny(size, alignment, label, options, file, line);
}

// Tiny job blocks from the thread's own chunk take no further test: they cannot overflow.
[[gnu::always_inline]] inline void* AllocatorRegistry::AllocateTinyJob(size_t size, size_t effectiveAlignment)
{
    if (!m_Active.load(std::memory_order_acquire))
        return nullptr;
    return m_JobAllocator->AllocateFromOwnChunk(size == 0 ? 1 : size, effectiveAlignment);
}

[[gnu::always_inline]] inline bool AllocatorRegistry::FreeTinyJob(void* ptr)
{
    return m_Active.load(std::memory_order_acquire) && m_JobAllocator->FreeToOwnChunk(ptr);
}

void* AllocatorRegistry::AllocateAny(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                     const char* file, int line)
{
    if (size == 0)
        size = 1;
    alignment = EffectiveAlignment(alignment);
    if (WouldOverflow(size, alignment, options))
        return nullptr;

    if (!m_Active.load(std::memory_order_acquire))
    {
        if (label <= kMemTempOverflow)
            m_EarlyTempBlocks.fetch_add(1, std::memory_order_relaxed);
        return m_FallbackAllocator->Allocate(size, alignment);
    }

    if (label == kMemTempAlloc)
    {
        if (void* ptr = m_TLSAllocator->Allocate(size, alignment))
            return ptr;
        return Allocate(size, alignment, kMemTempOverflow, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    void* ptr = allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void AllocatorRegistry::Deallocate(void* ptr, MemoryLabel label, bool tinyJobTried)
{
    if (label == kMemTempJobAlloc)
    {
        if (!tinyJobTried && FreeTinyJob(ptr))
            return;
        if (m_Active.load(std::memory_order_acquire))
        {
            if (!m_JobAllocator->TryDeallocate(ptr))
                DeallocateByOwner(ptr);
            return;
        }
    }
    else if (label == kMemTempAlloc)
    {
        if (m_Active.load(std::memory_order_acquire))
        {
            StackAllocator* stack = m_TLSAllocator->GetThreadAllocator();
            if (stack != nullptr && stack->FreeInBlock(ptr))
                return;
        }
    }
    else if (unsigned(label) < unsigned(kMemLabelCount))
    {
        if (DefaultAllocator* heap = s_ActiveHeaps[label].load(std::memory_order_acquire))
        {
            FreeToHeapAllocator(heap, ptr);
            return;
        }
    }
    DeallocateAny(ptr, label);
}

void AllocatorRegistry::DeallocateAny(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (!m_Active.load(std::memory_order_acquire))
    {
        if (label <= kMemTempOverflow)
            m_EarlyTempBlocks.fetch_sub(1, std::memory_order_relaxed);
        DeallocateByOwner(ptr);
        return;
    }
    // Every label tests ownership before freeing: a block taken before activation, on another
    // thread's stack or under another label is then found by its owner instead of being handed
    // to an allocator that would misread it.
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr || !allocator->TryDeallocate(ptr))
        DeallocateByOwner(ptr);
}

BaseAllocator* AllocatorRegistry::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator != m_TLSAllocator && allocator->IsAvailableOnThread() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        for (uintptr_t slot : m_CustomSlots)
        {
            BaseAllocator* allocator = slot > uintptr_t(kCustomSlots) ? reinterpret_cast<BaseAllocator*>(slot) : nullptr;
            if (allocator != nullptr && allocator->Contains(ptr))
                return allocator;
        }
    }
    if (m_TLSAllocator != nullptr && m_TLSAllocator->IsAvailableOnThread() && m_TLSAllocator->Contains(ptr))
        return m_TLSAllocator;
    return nullptr;
}

void AllocatorRegistry::DeallocateByOwner(void* ptr)
{
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    if (!m_Active.load(std::memory_order_acquire))
        return;
    if (m_TLSAllocator != nullptr && m_TLSAllocator->IsOnAnotherThreadsStack(ptr))
    {
        ErrorString("A temporary allocation was freed on a thread that does not own it; the block is left to its thread.");
        return;
    }
    LowLevelAllocator::Free(ptr);
}

void* AllocatorRegistry::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                    const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    alignment = EffectiveAlignment(alignment);
    if (WouldOverflow(size, alignment, options))
        return nullptr;
    if (!m_Active.load(std::memory_order_acquire))
    {
        if (m_FallbackAllocator->Contains(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, alignment);
        return nullptr;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* resized = allocator->Reallocate(ptr, size, alignment);
        if (resized != nullptr)
            return resized;
        if (label <= kMemTempJobAlloc)
            return Reallocate(ptr, size, alignment, kMemTempOverflow, options, file, line);
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }

    // The block belongs to another allocator (another label, or taken before activation): move it.
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
    {
        ErrorString("Reallocating a block that no allocator owns.");
        return nullptr;
    }
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = owner->GetPtrSize(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return moved;
}

void AllocatorRegistry::ThreadInitialize(size_t blockSize)
{
    const bool mainThread = CurrentThreadIsMainThread();
    size_t defaultBlockSize = kThreadBlockSize;
    if (mainThread && !m_ThreadsInitialized)
    {
        InitializeAllocators();
        defaultBlockSize = kMainThreadBlockSize;
    }
    if (!IsActive() || m_TLSAllocator->GetThreadAllocator() != nullptr)
        return;
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* allocator = new (memory) StackAllocator(blockSize != 0 ? blockSize : defaultBlockSize,
                                                            mainThread ? kMemTempJobAlloc : kMemTempOverflow,
                                                            "ALLOC_TEMP_THREAD");
    m_TLSAllocator->ThreadInitialize(allocator);
}

void AllocatorRegistry::ThreadCleanup()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!CurrentThreadIsMainThread())
        return;

    s_ActiveJobAllocator.store(nullptr, std::memory_order_release);
    s_ScratchStacksActive.store(false, std::memory_order_release);
    m_TLSAllocator = nullptr;
    m_JobAllocator = nullptr;
    for (auto& entry : s_ActiveHeaps)
        entry.store(nullptr, std::memory_order_release);
    m_Active.store(false, std::memory_order_release);
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    for (BaseAllocator*& entry : m_LabelMap)
        entry = m_FallbackAllocator;
    // The allocator objects are gone, so their arena space can serve a later start-up.
    s_ArenaUsed = s_LabelAllocatorsStart;
    m_ThreadsInitialized = false;
}

void AllocatorRegistry::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void AllocatorRegistry::ThreadTempFrameMaintenance()
{
    if (m_TLSAllocator != nullptr)
        m_TLSAllocator->FrameMaintenance(false);
}

void AllocatorRegistry::SetTempAllocatorBlockSize(size_t size)
{
    if (m_TLSAllocator == nullptr)
        return;
    if (StackAllocator* allocator = m_TLSAllocator->GetThreadAllocator())
        allocator->ResizeBlock(size);
}

size_t AllocatorRegistry::GetTotalAllocatedMemory()
{
    size_t total = 0;
    for (int i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetAllocatedMemorySize();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (uintptr_t slot : m_CustomSlots)
        if (slot > uintptr_t(kCustomSlots))
            total += reinterpret_cast<BaseAllocator*>(slot)->GetAllocatedMemorySize();
    return total;
}

size_t AllocatorRegistry::GetTotalReservedMemory()
{
    size_t total = 0;
    for (int i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetTotalUsedSize();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (uintptr_t slot : m_CustomSlots)
        if (slot > uintptr_t(kCustomSlots))
            total += reinterpret_cast<BaseAllocator*>(slot)->GetTotalUsedSize();
    return total;
}

void AllocatorRegistry::AppendMemoryOverview(TempString& text)
{
    text += "Memory overview\n\n";
    char line[256];
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                      allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                      allocator->GetTotalUsedSize());
        text += line;
    }
}

void InitializeThreadAllocators()
{
    GetAllocatorRegistry().ThreadInitialize(0);
}

void CleanupThreadAllocators()
{
    GetAllocatorRegistry().ThreadCleanup();
}

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // The report allocates (its text, the log sink's strings); when that fails too, the nested
    // request must not report again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    char head[512];
    std::snprintf(head, sizeof(head),
                  "Could not allocate memory: System out of memory!\n"
                  "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
                  "Allocation happend at: Line:%d in %s\n",
                  size, int(alignment), GetMemoryLabelName(label), line, file != nullptr ? file : "");
    try
    {
        TempString text;
        text.reserve(30720);
        text += head;
        GetAllocatorRegistry().AppendMemoryOverview(text);
        ConsolePrintf("%s", text.c_str());
        ErrorString(text);
    }
    catch (...)
    {
        // Not even the report's text could be had: the fixed part still reaches the console.
        ConsolePrintf("%s", head);
    }
    t_ReportingOutOfMemory = false;
}

// The entry points sit beside the registry, which they reach without a guarded static. Tiny job
// blocks and scratch blocks that fit the thread's stack are served before the general entry,
// which is reached by a jump with the arguments untouched: its register saves would cost as much
// as the carve or the bump itself. The heap labels' usual
// requests are reached by a jump likewise, so the job path keeps its registers.
namespace
{
[[gnu::noinline]] void* MallocWithLabelGeneral(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                               const char* file, int line)
{
    return Registry().AllocateInline(size, alignment, label, options, file, line);
}

[[gnu::noinline]] void* MallocJobBlockGeneral(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                              const char* file, int line)
{
    return Registry().AllocateInline(size, alignment, label, options, file, line, true);
}

[[gnu::noinline]] void FreeWithLabelGeneral(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        Registry().Deallocate(ptr, label);
}

[[gnu::noinline]] void FreeJobBlockGeneral(void* ptr)
{
    if (ptr != nullptr)
        Registry().Deallocate(ptr, kMemTempJobAlloc, true);
}

// Sizes the heap labels take straight to their allocator: far below the overflow guard's reach.
constexpr size_t kLargestDirectHeapSize = size_t(1) << 30;

// The calling thread's scratch stack while a registry is active, else null.
inline StackAllocator* ActiveScratchStack()
{
    return s_ScratchStacksActive.load(std::memory_order_acquire) ? static_cast<StackAllocator*>(t_TLSThreadAllocator)
                                                                  : nullptr;
}

// A scratch block of the usual alignment, bumped on the thread's stack with the alignment a
// constant: the general entry's register saves and its arithmetic for any alignment cost more
// than the bump. Out of line, so that the job path keeps its registers.
[[gnu::noinline]] void* MallocScratch(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                      const char* file, int line)
{
    if (alignment <= 16 && size - 1 < kLargestDirectHeapSize)
    {
        if (StackAllocator* stack = ActiveScratchStack())
        {
            if (void* ptr = stack->AllocateInBlock(size, 16))
                return ptr;
        }
    }
    return MallocWithLabelGeneral(size, alignment, label, options, file, line);
}

// A heap label's usual request (alignment up to 16, size 1 to the largest direct one), its
// allocator called without the registry's tests. A failure takes the general path, which asks
// again and reports.
[[gnu::noinline]] void* MallocFromHeap(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                       const char* file, int line)
{
    if (DefaultAllocator* heap = s_ActiveHeaps[label].load(std::memory_order_acquire))
    {
        if (void* ptr = heap->Allocate(size, 16))
            return ptr;
    }
    return MallocWithLabelGeneral(size, alignment, label, options, file, line);
}

// A heap label's free, reached by a jump from FreeWithLabel.
[[gnu::noinline]] void FreeToHeap(void* ptr, MemoryLabel label)
{
    DefaultAllocator* heap = s_ActiveHeaps[label].load(std::memory_order_acquire);
    if (heap == nullptr)
    {
        FreeWithLabelGeneral(ptr, label);
        return;
    }
    FreeToHeapAllocator(heap, ptr);
}
}

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    // The usual alignment and sizes alone: what they leave constant leaves the arguments enough
    // registers. One unsigned test takes sizes 1 to the largest tiny one.
    if (label == kMemTempJobAlloc)
    {
        if (alignment <= 16 && size - 1 < ThreadsafeLinearAllocator::kLargestTinySize)
        {
            if (ThreadsafeLinearAllocator* jobs = s_ActiveJobAllocator.load(std::memory_order_acquire))
            {
                if (void* ptr = jobs->AllocateFromOwnChunk(size, 16))
                    return ptr;
            }
        }
        return MallocJobBlockGeneral(size, alignment, label, options, file, line);
    }
    if (label == kMemTempAlloc)
        return MallocScratch(size, alignment, label, options, file, line);
    if (unsigned(label) < unsigned(kMemLabelCount) && alignment <= 16 && size - 1 < kLargestDirectHeapSize)
        return MallocFromHeap(size, alignment, label, options, file, line);
    return MallocWithLabelGeneral(size, alignment, label, options, file, line);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                       const char* file, int line)
{
    return Registry().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (label == kMemTempJobAlloc)
    {
        ThreadsafeLinearAllocator* jobs = s_ActiveJobAllocator.load(std::memory_order_acquire);
        if (jobs != nullptr && jobs->FreeToOwnChunk(ptr))
            return;
        FreeJobBlockGeneral(ptr);
        return;
    }
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = ActiveScratchStack();
        if (stack != nullptr && stack->FreeInBlock(ptr))
            return;
        FreeWithLabelGeneral(ptr, label);
        return;
    }
    if (unsigned(label) < unsigned(kMemLabelCount))
    {
        FreeToHeap(ptr, label);
        return;
    }
    FreeWithLabelGeneral(ptr, label);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return Registry().AllocateInline(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label)
{
    FreeWithLabel(ptr, label);
}
