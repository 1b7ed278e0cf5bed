#include "Runtime/Textures/ScreenManager.h"

#include <cassert>

namespace
{
ScreenManager* s_ScreenManager = nullptr;
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution()
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetIsOrientationEnabled(uint32_t orientationBit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBit;
    else
        m_EnabledOrientations &= ~orientationBit;
}

bool ScreenManager::IsOrientationEnabled(int orientation) const
{
    if (orientation < 1 || orientation > 32)
        return false;
    return (m_EnabledOrientations & (1u << (orientation - 1))) != 0;
}

ScreenManager& GetScreenManager()
{
    assert(s_ScreenManager != nullptr);
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}

void CleanupScreenManager()
{
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}
