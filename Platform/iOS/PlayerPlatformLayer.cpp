#include "Platform/iOS/PlayerPlatformLayer.h"

#include <cmath>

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
} // namespace

const PlatformLayer& GetPlayerPlatformLayer()
{
    static const PlatformLayer s_Layer = [] {
        PlatformLayer layer = GetDefaultPlatformLayer();
        layer.GetTicks = &RunLoopTicks;
        layer.GetTimebase = &NanosecondTimebase;
        layer.preferences = &kUserDefaultsPreferenceStore;
        return layer;
    }();
    return s_Layer;
}

void InstallPlayerPlatformLayer()
{
    SetPlatformLayer(&GetPlayerPlatformLayer());
}
