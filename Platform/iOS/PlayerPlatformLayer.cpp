#include "Platform/iOS/PlayerPlatformLayer.h"

#include <atomic>
#include <cmath>

#include "Kits/UIKit/Foundation.h"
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

} // namespace

void SetPlayerWallClockStart(int64_t utcTicks)
{
    s_WallClockStart.store(utcTicks, std::memory_order_relaxed);
}

bool ParseWallClockStart(const char* text, int64_t* utcTicks)
{
    const std::shared_ptr<const uikit::NSDate> date = uikit::NSDate::WithISO8601(text != nullptr ? text : "");
    if (date == nullptr)
        return false;
    // Whole seconds since 2001-01-01 are exact in a double, and so is their distance to year 1.
    static const double kFirstDay = uikit::NSDate::WithISO8601("0001-01-01T00:00:00Z")->timeIntervalSinceReferenceDate();
    *utcTicks = int64_t(date->timeIntervalSinceReferenceDate() - kFirstDay) * 10000000LL;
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
