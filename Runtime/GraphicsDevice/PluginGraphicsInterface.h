#pragma once
#include "Runtime/GraphicsDevice/PluginInterfaceRegistry.h"

typedef void (*PluginDeviceEventCallback)(int eventType);

// What a native plug-in learns of the graphics side: the renderer, and the device events
// (initialise, shut down) it can listen to.
struct PluginGraphicsInterface
{
    int (*GetRenderer)();
    // Refused, with "Callback registration failed. Increase kMaxCallback." logged, past 64.
    void (*RegisterDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(PluginDeviceEventCallback callback);
};

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL};

// The engine's record, the one registered under kPluginGraphicsInterfaceGUID.
PluginGraphicsInterface& GetPluginGraphicsInterface();

// Registers the graphics interface in the plug-in registry (run from the start-up table).
void RegisterPluginGraphicsInterface();
