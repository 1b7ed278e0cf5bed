#include "Platform/iOS/PlatformLayer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Memory/SystemHeaps.h"

// The system's own heap, folders and memory preference store live beside the engine code that
// wraps them (Runtime/Memory/SystemHeap.cpp, Runtime/Core/ApplicationFolders.cpp,
// Runtime/Core/PreferenceFlags.cpp); their tables are constant so the default layer is ready
// before any constructor runs, the global operator new's included.
extern const ApplicationFolderServices kSystemApplicationFolders;
extern const PreferenceStoreServices kMemoryPreferenceStore;

namespace
{
// The heap under the labels: mimalloc (faster, and its per-thread heaps keep the labels' locks
// apart), the C library's when TOVRA_SYSTEM_HEAP is "glibc", when mimalloc cannot be loaded, and in
// sanitized builds, whose checks watch the C library's heap. Chosen once, at the first request.
const SystemHeapFunctions& ChosenHeap()
{
    static const SystemHeapFunctions& heap = []() -> const SystemHeapFunctions& {
#if defined(TOVRA_ADDRESS_SANITIZER) || defined(TOVRA_THREAD_SANITIZER)
        return kCLibraryHeap;
#else
        const char* choice = std::getenv("TOVRA_SYSTEM_HEAP");
        if (choice != nullptr && std::strcmp(choice, "glibc") == 0)
            return kCLibraryHeap;
        const SystemHeapFunctions* mimalloc = GetMimallocHeap();
        return mimalloc != nullptr ? *mimalloc : kCLibraryHeap;
#endif
    }();
    return heap;
}

void* ChosenAllocate(size_t size)
{
    return ChosenHeap().allocate(size);
}

void* ChosenReallocate(void* ptr, size_t size)
{
    return ChosenHeap().reallocate(ptr, size);
}

void ChosenFree(void* ptr)
{
    ChosenHeap().free(ptr);
}

void* ChosenAllocateAligned(size_t size, size_t alignment)
{
    return ChosenHeap().allocateAligned(size, alignment);
}

size_t ChosenBlockSize(const void* ptr)
{
    return ChosenHeap().blockSize(ptr);
}

void ChosenSleep(double seconds)
{
    ChosenHeap().sleep(seconds);
}

constinit const SystemHeapFunctions s_SystemHeap = {ChosenAllocate,        ChosenReallocate, ChosenFree,
                                                    ChosenAllocateAligned, ChosenBlockSize,  ChosenSleep};

uint64_t SystemTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

// The monotonic clock already counts nanoseconds.
bool SystemTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

// The processors this process may run on: a machine that confines the player to some of its cores
// (a container, `taskset`) would otherwise get more workers than cores, all competing for them.
int SystemProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

int SystemPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const uint64_t megabytes = uint64_t(pages) * uint64_t(pageSize) / (1024u * 1024u);
    return megabytes > uint64_t(INT32_MAX) ? INT32_MAX : int(megabytes);
}

constinit const PlatformLayer s_DefaultLayer = {SystemTicks, SystemTimebase, SystemProcessorCount,
                                                SystemPhysicalMemoryMB, &s_SystemHeap, &kSystemApplicationFolders,
                                                &kMemoryPreferenceStore, nullptr, nullptr};

constinit std::atomic<const PlatformLayer*> s_Layer{&s_DefaultLayer};
} // namespace

const PlatformLayer& GetPlatformLayer()
{
    return *s_Layer.load(std::memory_order_acquire);
}

const PlatformLayer& GetDefaultPlatformLayer()
{
    return s_DefaultLayer;
}

const SystemHeapFunctions& GetChosenSystemHeap()
{
    return ChosenHeap();
}

constinit std::atomic<const SystemHeapFunctions*> PlatformLayerInternal::g_InstalledHeap{nullptr};

const SystemHeapFunctions& PlatformLayerInternal::ResolveInstalledHeap()
{
    const SystemHeapFunctions* layerHeap = GetPlatformLayer().heap;
    const SystemHeapFunctions* heap = layerHeap == &s_SystemHeap ? &ChosenHeap() : layerHeap;
    g_InstalledHeap.store(heap, std::memory_order_release);
    return *heap;
}

void SetPlatformLayer(const PlatformLayer* layer)
{
    s_Layer.store(layer != nullptr ? layer : &s_DefaultLayer, std::memory_order_release);
    PlatformLayerInternal::g_InstalledHeap.store(nullptr, std::memory_order_release);
    ResetTimeSinceStartup();
    ResetProcessorCount();
}

// The slot census (Runtime/Core/SlotCensus.h): the default table serves tests; the shell installs
// the player's own.
static SlotCensus s_PlatformLayerCensus("SetPlatformLayer",
                                        [] { return &GetPlatformLayer() != &GetDefaultPlatformLayer(); });
