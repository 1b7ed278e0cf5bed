#include "Platform/iOS/PlatformLayer.h"

#include <atomic>
#include <time.h>
#include <unistd.h>

#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/ProcessorCount.h"

// The system's own heap, folders and memory preference store live beside the engine code that
// wraps them (Runtime/Memory/SystemHeap.cpp, Runtime/Core/ApplicationFolders.cpp,
// Runtime/Core/PreferenceFlags.cpp); their tables are constant so the default layer is ready
// before any constructor runs, the global operator new's included.
extern const SystemHeapFunctions kCLibraryHeap;
extern const ApplicationFolderServices kSystemApplicationFolders;
extern const PreferenceStoreServices kMemoryPreferenceStore;

namespace
{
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

int SystemProcessorCount()
{
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

constinit const PlatformLayer s_DefaultLayer = {SystemTicks, SystemTimebase, SystemProcessorCount,
                                                &kCLibraryHeap, &kSystemApplicationFolders,
                                                &kMemoryPreferenceStore};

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

void SetPlatformLayer(const PlatformLayer* layer)
{
    s_Layer.store(layer != nullptr ? layer : &s_DefaultLayer, std::memory_order_release);
    ResetTimeSinceStartup();
    ResetProcessorCount();
}
