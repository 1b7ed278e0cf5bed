#include "Runtime/GraphicsDevice/PluginGraphicsInterface.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
// The renderer the engine stored when it raised the device-initialisation event.
int GetRenderer()
{
    return GetCurrentRendererType();
}

void RegisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(callback);
}

PluginGraphicsInterface gGraphicsInterface = {&GetRenderer, &RegisterDeviceEventCallback,
                                              &UnregisterDeviceEventCallback};

void RegisterAtStartUp(void*)
{
    RegisterPluginGraphicsInterface();
}

InitCleanupRegistrar gPluginGraphicsInterfaceRegistrar(&RegisterAtStartUp, nullptr, 1);
} // namespace

PluginGraphicsInterface& GetPluginGraphicsInterface()
{
    return gGraphicsInterface;
}

void RegisterPluginGraphicsInterface()
{
    if (PluginInterfaces* interfaces = GetPluginInterfaces())
        interfaces->RegisterInterface(kPluginGraphicsInterfaceGUID, &gGraphicsInterface);
}
