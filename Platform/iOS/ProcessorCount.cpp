#include "Platform/iOS/ProcessorCount.h"

#include <atomic>

#include "Platform/iOS/PlatformLayer.h"

static std::atomic<int> s_ProcessorCount{0};

int GetProcessorCount()
{
    int count = s_ProcessorCount.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = GetPlatformLayer().GetHardwareProcessorCount();
    if (count <= 0)
        return 1;
    s_ProcessorCount.store(count, std::memory_order_relaxed);
    return count;
}

void ResetProcessorCount()
{
    s_ProcessorCount.store(0);
}
