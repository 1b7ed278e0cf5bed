#include "Runtime/Loading/LoadingClock.h"

#include "Platform/iOS/PlatformLayer.h"

uint64_t GetLoadingTimeMilliseconds()
{
    const PlatformLayer& platform = GetPlatformLayer();
    uint32_t numerator = 1, denominator = 1;
    if (!platform.GetTimebase(&numerator, &denominator) || denominator == 0)
        numerator = denominator = 1;
    // 128-bit intermediate: tick counts times a numerator overflow 64 bits after a few days.
    const unsigned __int128 nanoseconds = (unsigned __int128)platform.GetTicks() * numerator / denominator;
    return uint64_t(nanoseconds / 1000000u);
}
