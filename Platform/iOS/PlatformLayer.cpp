#include "Platform/iOS/PlatformLayer.h"

#include <time.h>
#include <unistd.h>

#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/ProcessorCount.h"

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

const PlatformLayer s_DefaultLayer = {SystemTicks, SystemTimebase, SystemProcessorCount};

const PlatformLayer* s_Layer = &s_DefaultLayer;
} // namespace

const PlatformLayer& GetPlatformLayer()
{
    return *s_Layer;
}

const PlatformLayer& GetDefaultPlatformLayer()
{
    return s_DefaultLayer;
}

void SetPlatformLayer(const PlatformLayer* layer)
{
    s_Layer = layer ? layer : &s_DefaultLayer;
    ResetTimeSinceStartup();
    ResetProcessorCount();
}
