#include "EngineShell/ScreenManagerIPhone.h"

#include <utility>

#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"

namespace
{
IOSScreenState& ScreenState()
{
    return GetIOSScreenState();
}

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
    return requested == 5 ? ScreenState().currentOrientation : requested;
}
} // namespace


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
    ScreenState().requestedWidth = width;
    ScreenState().requestedHeight = height;
    ApplyOrientationRule(ScreenState(), RuleOrientation(ScreenState().requestedOrientation));
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution()
{
    return Resolution{ScreenState().screenWidth, ScreenState().screenHeight, 60};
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
    return ScreenState().screenWidth;
}

int ScreenManagerIPhone::GetHeight()
{
    return ScreenState().screenHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    ScreenState().requestedOrientation = orientation;
    ApplyOrientationRule(ScreenState(), RuleOrientation(orientation));
}

int ScreenManagerIPhone::GetScreenOrientation()
{
    return ScreenState().currentOrientation;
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
    const IOSScreenState& state = ScreenState();
    *width = state.requestedWidth > 0 ? state.requestedWidth : state.screenWidth;
    *height = state.requestedHeight > 0 ? state.requestedHeight : state.screenHeight;
}

bool ScreenIsOrientationAllowed(int orientation)
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && manager->IsOrientationEnabled(orientation);
}

int ScreenGetTargetOrientation()
{
    return RuleOrientation(ScreenState().requestedOrientation);
}

bool ScreenIsAutorotating()
{
    return ScreenState().requestedOrientation == 5;
}

int ScreenOnSurfaceSizeChanged(int width, int height, int orientation)
{
    IOSScreenState& state = ScreenState();
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    if (height < width && IsPortrait(orientation))
        orientation = orientation == 1 ? 3 : 4;
    else if (width < height && IsLandscape(orientation))
        orientation = orientation == 3 ? 2 : 1;
    state.currentOrientation = orientation;
    ApplyOrientationRule(state, orientation);
    if (state.requestedOrientation != 5)
        state.requestedOrientation = orientation;
    state.screenWidth = state.requestedWidth > 0 ? state.requestedWidth : state.surfaceWidth;
    state.screenHeight = state.requestedHeight > 0 ? state.requestedHeight : state.surfaceHeight;
    return orientation;
}

void ScreenSetSize(int width, int height)
{
    ScreenState().screenWidth = width;
    ScreenState().screenHeight = height;
    NotifyCamerasScreenSizeChanged();
}
