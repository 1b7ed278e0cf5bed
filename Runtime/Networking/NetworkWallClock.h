#pragma once
// Whole seconds of the wall clock, which the networking's time-outs count in: the platform
// layer's clock when it has one (the player ties it to its run loop), else the system's.
#include <cstdint>

uint32_t GetNetworkWallClockSeconds();
