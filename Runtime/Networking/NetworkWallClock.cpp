#include "Runtime/Networking/NetworkWallClock.h"

#include <ctime>

#include "Platform/iOS/PlatformLayer.h"

namespace
{
// 100 ns ticks from 0001-01-01 to 1970-01-01.
const int64_t kTicksAtUnixEpoch = 621355968000000000LL;
const int64_t kTicksPerSecond = 10000000LL;
} // namespace

uint32_t GetNetworkWallClockSeconds()
{
    int64_t utc = 0, offset = 0;
    const PlatformLayer& layer = GetPlatformLayer();
    if (layer.GetWallClock != nullptr && layer.GetWallClock(&utc, &offset))
        return uint32_t((utc - kTicksAtUnixEpoch) / kTicksPerSecond);
    return uint32_t(std::time(nullptr));
}
