#include "Platform/iOS/PlayerPlatformLayer.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "Kits/UIKit/RunLoop.h"
#include "Platform/iOS/PreferenceStore.h"

namespace
{
// On the device the display link and the engine read one monotonic clock. The kit's run loop may
// run on a virtual clock instead; the engine's times then follow the frames it paces.
uint64_t RunLoopTicks()
{
    return uint64_t(std::llround(uikit::NSRunLoop::mainRunLoop().Now() * 1e9));
}

bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

std::atomic<int64_t> s_WallClockStart{kDefaultWallClockStart};

bool RunLoopWallClock(int64_t* utcTicks, int64_t* localOffsetTicks)
{
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    if (!loop.UsesVirtualClock())
        return false;
    *utcTicks = s_WallClockStart.load(std::memory_order_relaxed) + std::llround(loop.Now() * 1e7);
    *localOffsetTicks = 0;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
} // namespace

void SetPlayerWallClockStart(int64_t utcTicks)
{
    s_WallClockStart.store(utcTicks, std::memory_order_relaxed);
}

bool ParseWallClockStart(const char* text, int64_t* utcTicks)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (text == nullptr ||
        std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) != 6 ||
        used != 19)
        return false;
    const char* rest = text + used;
    int64_t fraction = 0;
    if (*rest == '.')
    {
        int digits = 0;
        for (++rest; *rest >= '0' && *rest <= '9'; ++rest, ++digits)
            if (digits < 7)
                fraction = fraction * 10 + (*rest - '0');
        if (digits == 0 || digits > 7)
            return false;
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    if (*rest == 'Z')
        ++rest;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (*rest != '\0' || year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 || second > 59)
        return false;
    const int64_t days = DaysFromCivil(year, month, day) + 719162; // from 0001-01-01
    *utcTicks = ((days * 24 + hour) * 60 + minute) * 60 * 10000000LL + int64_t(second) * 10000000LL + fraction;
    return true;
}

const PlatformLayer& GetPlayerPlatformLayer()
{
    static const PlatformLayer s_Layer = [] {
        PlatformLayer layer = GetDefaultPlatformLayer();
        layer.GetTicks = &RunLoopTicks;
        layer.GetTimebase = &NanosecondTimebase;
        layer.preferences = &kUserDefaultsPreferenceStore;
        layer.GetWallClock = &RunLoopWallClock;
        return layer;
    }();
    return s_Layer;
}

void InstallPlayerPlatformLayer()
{
    SetPlatformLayer(&GetPlayerPlatformLayer());
}
