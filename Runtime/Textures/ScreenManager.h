#pragma once
#include <cstdint>

class LowerResBlitTexture;

// Enabled-orientation bits (bit orientation - 1).
enum ScreenOrientationBits : uint32_t
{
    kOrientationPortraitBit = 1,
    kOrientationPortraitUpsideDownBit = 2,
    kOrientationLandscapeLeftBit = 4,
    kOrientationLandscapeRightBit = 8,
};

// The engine's single source of screen size, resolution requests, orientation and cursor state.
// Platforms derive from it; exactly one instance exists from engine start-up (before graphics) to
// clean-up. Orientations: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right,
// 5 automatic rotation (only as a request).
class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    virtual ~ScreenManager();

    // Stores the four values as the pending request (-1: not requested).
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a pending request, missing values taken from the current state; false when none.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int, int, int, int) { return false; }
    virtual void SetActiveDisplay(int) {}
    virtual Resolution GetCurrentResolution();
    virtual bool IsWindowActive() { return true; }
    virtual void ConfineCursor(bool) {}
    virtual bool IsCursorLocked() { return false; }
    virtual void ApplyCursorState(bool) {}
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Requests again what is pending, or else the current state (after quality changes).
    virtual void ReapplyResolution();
    virtual float GetDPI() { return 0; }
    virtual bool IsFullScreen() { return m_FullScreen; }
    virtual bool IsStereoEnabled() { return false; }
    // Seconds of inactivity before the screen sleeps; -1 never.
    virtual int GetSleepTimeout() { return m_SleepTimeout; }
    virtual void SetSleepTimeout(int seconds) { m_SleepTimeout = seconds; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetIsOrientationEnabled(uint32_t orientationBit, bool enabled);

    void SetCursorVisible(bool visible);
    bool GetCursorVisible() const { return m_CursorVisible; }
    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Bit (orientation - 1) of the enabled-orientation mask.
    bool IsOrientationEnabled(int orientation) const;
    uint32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
    // The four autorotation player settings, in the order portrait, upside down, landscape right,
    // landscape left.
    void EnableOrientationsFromPlayerSettings();
    // The player setting "defaultScreenOrientation" 0, 1, 2, 3 requests 1, 2, 4, 3.
    void RequestDefaultOrientation(int defaultOrientationSetting);
    // Created on first use, then the same object while it lives.
    LowerResBlitTexture* GetLowerResBlitTexture();

    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullScreen() const { return m_RequestedFullScreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullScreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_CursorVisible = true;
    bool m_CursorInsideWindow = false;
    bool m_FullScreen = false;
    uint32_t m_EnabledOrientations = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    int m_SleepTimeout = -1;
    // Held by identifier: engine clean-up may destroy the texture before the manager.
    int32_t m_LowerResBlitTextureID = 0;
};

// The instance (null before start-up and after clean-up); the platform's start-up installs it.
// Installing one also fills the player loop's and the engine lifecycle's screen entries.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
void SetScreenManager(ScreenManager* manager);
// Destroys the instance and clears it.
void CleanupScreenManager();
// The orientation start-up of the shell: enabled orientations from the player settings, then the
// default orientation (4 requests automatic rotation).
void ApplyOrientationPlayerSettings(ScreenManager& manager);
