#pragma once
#include <cstdint>

// The engine's single source of screen size, resolution requests and orientation. Platforms
// derive from it; exactly one instance exists from engine start-up (before graphics) to clean-up.
class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    virtual ~ScreenManager() = default;

    // Stores the four values as the pending request (-1: not requested).
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    virtual Resolution GetCurrentResolution();
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual float GetDPI() { return 0; }
    virtual bool IsFullScreen() { return m_FullScreen; }
    // Seconds of inactivity before the screen sleeps; -1 never.
    virtual int GetSleepTimeout() { return m_SleepTimeout; }
    virtual void SetSleepTimeout(int seconds) { m_SleepTimeout = seconds; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetIsOrientationEnabled(uint32_t orientationBit, bool enabled);

    // Bit (orientation - 1) of the enabled-orientation mask.
    bool IsOrientationEnabled(int orientation) const;
    uint32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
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
    bool m_FullScreen = false;
    uint32_t m_EnabledOrientations = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    int m_SleepTimeout = -1;
};

// The instance (null before start-up and after clean-up); the platform's start-up installs it.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
void SetScreenManager(ScreenManager* manager);
// Destroys the instance and clears it.
void CleanupScreenManager();
