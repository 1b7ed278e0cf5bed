#pragma once
#include "Platform/iOS/PlatformLayer.h"

// The player's platform layer: the main run loop's clock, the system's processors, heap and device
// folders, with the application's user defaults as the preference store.
const PlatformLayer& GetPlayerPlatformLayer();
// Installs it (SetPlatformLayer), before any engine thread runs.
void InstallPlayerPlatformLayer();

// While the main run loop runs on its virtual clock, scripts' "now" is this instant (UTC ticks of
// 100 ns since 0001-01-01) plus the loop's time, with no time zone: two runs of the same events see
// the same instants. 2026-01-01 00:00:00 UTC unless set. On a real clock "now" is the system's.
inline constexpr int64_t kDefaultWallClockStart = 739616LL * 86400LL * 10000000LL;
void SetPlayerWallClockStart(int64_t utcTicks);
// "YYYY-MM-DDTHH:MM:SSZ" (UTC, whole seconds, years 1 to 9999); false for anything else or an
// impossible date.
bool ParseWallClockStart(const char* text, int64_t* utcTicks);
