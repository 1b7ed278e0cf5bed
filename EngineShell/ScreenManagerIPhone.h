#pragma once
#include "EngineShell/IOSScreenState.h"
#include "Runtime/Textures/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone() = default;
    ~ScreenManagerIPhone() override = default;

    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool IsFullScreen() override { return true; }
    Resolution GetCurrentResolution() override;
    int GetSleepTimeout() override;
    void SetSleepTimeout(int seconds) override;
    int GetWidth() override;
    int GetHeight() override;
    float GetDPI() override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() override;
    void SetScreenOrientation(int orientation) override;
    void SetIsOrientationEnabled(uint32_t orientationBit, bool enabled) override;
};

// Makes the engine's start-up create this screen manager and its clean-up destroy it.
void InstallScreenManagerIPhone();

// The size the shell gives its rendering surface: the requested size where set, else the screen's.
void ScreenGetRenderSize(int* width, int* height);
bool ScreenIsOrientationAllowed(int orientation);
int ScreenGetTargetOrientation();
bool ScreenIsAutorotating();
// The shell's report of a new surface; answers the orientation the engine settled on.
int ScreenOnSurfaceSizeChanged(int width, int height, int orientation);
void ScreenSetSize(int width, int height);

// The orientation rule: swaps a requested size whose aspect disagrees with the orientation.
void ApplyOrientationRule(IOSScreenState& state, int orientation);
