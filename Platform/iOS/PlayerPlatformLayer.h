#pragma once
#include "Platform/iOS/PlatformLayer.h"

// The player's platform layer: the main run loop's clock, the system's processors, heap and device
// folders, with the application's user defaults as the preference store.
const PlatformLayer& GetPlayerPlatformLayer();
// Installs it (SetPlatformLayer), before any engine thread runs.
void InstallPlayerPlatformLayer();
