#include <gtest/gtest.h>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/PluginGraphicsInterface.h"
#include "Runtime/GraphicsDevice/PluginInterfaceRegistry.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
int s_Events = 0;
void CountEvent(int)
{
    ++s_Events;
}
void OtherEvent(int) {}

PluginGraphicsInterface& GraphicsInterface()
{
    PluginInterfaces* interfaces = GetPluginInterfaces();
    return *static_cast<PluginGraphicsInterface*>(interfaces->GetInterface(kPluginGraphicsInterfaceGUID));
}
} // namespace

TEST(PluginInterfaceRegistry, LookUpAndFirstRegistrationWins)
{
    PluginInterfaces* interfaces = GetPluginInterfaces();
    ASSERT_NE(interfaces, nullptr);
    ASSERT_EQ(interfaces->GetInterface(kPluginGraphicsInterfaceGUID), &GetPluginGraphicsInterface());

    // Identifiers differing in either half are different interfaces.
    const PluginInterfaceGUID first = {0x1111, 0x2222};
    const PluginInterfaceGUID sameHigh = {0x1111, 0x2223};
    const PluginInterfaceGUID sameLow = {0x1112, 0x2222};
    EXPECT_EQ(interfaces->GetInterface(first), nullptr);
    int a = 0, b = 0, c = 0;
    interfaces->RegisterInterface(first, &a);
    interfaces->RegisterInterface(first, &b);
    interfaces->RegisterInterface(sameHigh, &c);
    EXPECT_EQ(interfaces->GetInterface(first), &a);
    EXPECT_EQ(interfaces->GetInterface(sameHigh), &c);
    EXPECT_EQ(interfaces->GetInterface(sameLow), nullptr);

    // Re-registering the graphics identifier leaves the engine's record in place.
    void* graphics = interfaces->GetInterface(kPluginGraphicsInterfaceGUID);
    interfaces->RegisterInterface(kPluginGraphicsInterfaceGUID, &a);
    EXPECT_EQ(interfaces->GetInterface(kPluginGraphicsInterfaceGUID), graphics);
}

TEST(PluginInterfaceRegistry, GraphicsInterfaceReportsTheRendererOfTheInitialiseEvent)
{
    PluginGraphicsInterface& graphics = GraphicsInterface();
    NotifyGraphicsDeviceEvent(kGfxRendererOpenGLES3x, kGfxDeviceEventInitialize);
    EXPECT_EQ(graphics.GetRenderer(), kGfxRendererOpenGLES3x);
    // Shut-down carries renderer 0 but does not overwrite the stored renderer.
    NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    EXPECT_EQ(graphics.GetRenderer(), kGfxRendererOpenGLES3x);
}

TEST(PluginInterfaceRegistry, DeviceEventCallbacksAreLimitedTo64)
{
    PluginGraphicsInterface& graphics = GraphicsInterface();
    CallbackArray<GraphicsDeviceEventCallback>& list = GetGlobalCallbacks().graphicsDeviceEvent;
    const unsigned before = list.count;
    while (list.count < kMaxCallback - 1)
        graphics.RegisterDeviceEventCallback(&OtherEvent);
    graphics.RegisterDeviceEventCallback(&CountEvent);
    ASSERT_EQ(list.count, unsigned(kMaxCallback));

    {
        LogCapture log;
        graphics.RegisterDeviceEventCallback(&OtherEvent);
        EXPECT_EQ(log.Count("Callback registration failed. Increase kMaxCallback."), 1);
    }
    EXPECT_EQ(list.count, unsigned(kMaxCallback));
    EXPECT_EQ(list.callbacks[kMaxCallback - 1], &CountEvent);

    s_Events = 0;
    NotifyGraphicsDeviceEvent(kGfxRendererOpenGLES3x, kGfxDeviceEventInitialize);
    EXPECT_EQ(s_Events, 1);

    // Unregistering one makes room again.
    graphics.UnregisterDeviceEventCallback(&CountEvent);
    EXPECT_EQ(list.count, unsigned(kMaxCallback - 1));
    graphics.RegisterDeviceEventCallback(&CountEvent);
    EXPECT_EQ(list.count, unsigned(kMaxCallback));

    graphics.UnregisterDeviceEventCallback(&CountEvent);
    while (list.count > before)
        graphics.UnregisterDeviceEventCallback(&OtherEvent);
    EXPECT_FALSE(list.IsRegistered(&CountEvent));
}
