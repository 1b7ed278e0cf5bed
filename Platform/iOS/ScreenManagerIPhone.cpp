#include "Platform/iOS/ScreenManagerIPhone.h"

#include <utility>

#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"

namespace
{
IOSScreenState s_State;

bool IsPortrait(int orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// Auto-rotation keeps whatever is shown.
int RuleOrientation(int requested)
{
    return requested == 5 ? s_State.currentOrientation : requested;
}
} // namespace

IOSScreenState& GetIOSScreenState()
{
    return s_State;
}

void ResetIOSScreenState()
{
    s_State = IOSScreenState();
}

void ApplyOrientationRule(IOSScreenState& state, int orientation)
{
    if (state.requestedWidth <= 0 || state.requestedHeight <= 0)
        return;
    if ((IsPortrait(orientation) && state.requestedHeight < state.requestedWidth) ||
        (IsLandscape(orientation) && state.requestedWidth < state.requestedHeight))
        std::swap(state.requestedWidth, state.requestedHeight);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    ApplyOrientationRule(s_State, RuleOrientation(s_State.requestedOrientation));
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution()
{
    return Resolution{s_State.screenWidth, s_State.screenHeight, 60};
}

int ScreenManagerIPhone::GetSleepTimeout()
{
    return uikit::UIApplication::sharedApplication().isIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int seconds)
{
    uikit::UIApplication::sharedApplication().setIdleTimerDisabled(seconds == -1);
}

int ScreenManagerIPhone::GetWidth()
{
    return s_State.screenWidth;
}

int ScreenManagerIPhone::GetHeight()
{
    return s_State.screenHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_State.requestedOrientation = orientation;
    ApplyOrientationRule(s_State, RuleOrientation(orientation));
}

int ScreenManagerIPhone::GetScreenOrientation()
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetIsOrientationEnabled(uint32_t orientationBit, bool enabled)
{
    ScreenManager::SetIsOrientationEnabled(orientationBit, enabled);
    // A side allowed now may be the one the device already faces.
    uikit::UIViewController::attemptRotationToDeviceOrientation();
}

void InstallScreenManagerIPhone()
{
    EngineLifecycleServices& services = GetEngineLifecycleServices();
    services.createScreenManager = [] { SetScreenManager(new ScreenManagerIPhone()); };
    services.destroyScreenManager = [] { CleanupScreenManager(); };
}

void ScreenGetRenderSize(int* width, int* height)
{
    *width = s_State.requestedWidth > 0 ? s_State.requestedWidth : s_State.screenWidth;
    *height = s_State.requestedHeight > 0 ? s_State.requestedHeight : s_State.screenHeight;
}

bool ScreenIsOrientationAllowed(int orientation)
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && manager->IsOrientationEnabled(orientation);
}

int ScreenGetTargetOrientation()
{
    return RuleOrientation(s_State.requestedOrientation);
}

bool ScreenIsAutorotating()
{
    return s_State.requestedOrientation == 5;
}

int ScreenOnSurfaceSizeChanged(int width, int height, int orientation)
{
    s_State.surfaceWidth = width;
    s_State.surfaceHeight = height;
    s_State.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    if (height < width && IsPortrait(orientation))
        orientation = orientation == 1 ? 3 : 4;
    else if (width < height && IsLandscape(orientation))
        orientation = orientation == 3 ? 2 : 1;
    s_State.currentOrientation = orientation;
    ApplyOrientationRule(s_State, orientation);
    if (s_State.requestedOrientation != 5)
        s_State.requestedOrientation = orientation;
    s_State.screenWidth = s_State.requestedWidth > 0 ? s_State.requestedWidth : s_State.surfaceWidth;
    s_State.screenHeight = s_State.requestedHeight > 0 ? s_State.requestedHeight : s_State.surfaceHeight;
    return orientation;
}

void ScreenSetSize(int width, int height)
{
    s_State.screenWidth = width;
    s_State.screenHeight = height;
    NotifyCamerasScreenSizeChanged();
}
