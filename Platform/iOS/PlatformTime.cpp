#include "Platform/iOS/PlatformTime.h"

#include <atomic>
#include <cstdint>

#include "Platform/iOS/PlatformLayer.h"

namespace
{
// The origin is kept as ticks + 1 so that 0 can mean "no call yet" while a reading of 0 stays valid.
std::atomic<uint64_t> s_OriginPlusOne{0};
std::atomic<double> s_SecondsPerTick{-1.0};

double SecondsPerTick()
{
    double seconds = s_SecondsPerTick.load(std::memory_order_acquire);
    if (seconds >= 0.0)
        return seconds;
    uint32_t numerator = 0, denominator = 0;
    // An unreadable timebase leaves the clock at 0 rather than dividing by zero.
    if (GetPlatformLayer().GetTimebase(&numerator, &denominator) && denominator != 0)
        seconds = double(numerator) * 1e-9 / double(denominator);
    else
        seconds = 0.0;
    s_SecondsPerTick.store(seconds, std::memory_order_release);
    return seconds;
}
} // namespace

double GetTimeSinceStartup()
{
    uint64_t now = GetPlatformLayer().GetTicks();
    uint64_t origin = s_OriginPlusOne.load(std::memory_order_acquire);
    if (origin == 0)
    {
        // Threads racing for the first call agree on one origin.
        if (s_OriginPlusOne.compare_exchange_strong(origin, now + 1))
            return 0.0;
    }
    origin -= 1;
    if (now <= origin)
        return 0.0;
    return double(now - origin) * SecondsPerTick();
}

void ResetTimeSinceStartup()
{
    s_OriginPlusOne.store(0);
    s_SecondsPerTick.store(-1.0);
}
