#include "Runtime/Textures/ScreenManager.h"

#include <cassert>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Textures/LowerResBlitTexture.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
const int kScreenObjectHideFlags = 61;

int ScreenWidth()
{
    return s_ScreenManager != nullptr ? s_ScreenManager->GetWidth() : 0;
}

int ScreenHeight()
{
    return s_ScreenManager != nullptr ? s_ScreenManager->GetHeight() : 0;
}

void SetCursorInWindow(bool inWindow)
{
    if (s_ScreenManager != nullptr) s_ScreenManager->SetCursorInsideWindow(inWindow);
}

void ApplyPendingResolution()
{
    if (s_ScreenManager != nullptr) s_ScreenManager->ApplyRequestedResolution();
}

void SetCursorLock(bool locked)
{
    if (s_ScreenManager != nullptr) s_ScreenManager->ApplyCursorState(locked);
}

void InstallScreenEntries(bool install)
{
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.getScreenWidth = install ? &ScreenWidth : nullptr;
    loop.getScreenHeight = install ? &ScreenHeight : nullptr;
    loop.setCursorInWindow = install ? &SetCursorInWindow : nullptr;
    loop.applyPendingResolution = install ? &ApplyPendingResolution : nullptr;
    GetEngineLifecycleServices().setCursorLock = install ? &SetCursorLock : nullptr;
}
} // namespace

// The blit texture outlives the manager: the presentation may still sample it.
ScreenManager::~ScreenManager() = default;

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullScreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullScreen != -1 ? m_RequestedFullScreen == 1 : IsFullScreen();
    const int refreshRate =
        m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullScreen ? 1 : 0, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    return true;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution()
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    ConfineCursor(IsWindowActive() && !IsCursorLocked());
}

void ScreenManager::ReapplyResolution()
{
    const Resolution current = GetCurrentResolution();
    RequestResolution(m_RequestedWidth != -1 ? m_RequestedWidth : current.width,
                      m_RequestedHeight != -1 ? m_RequestedHeight : current.height,
                      m_RequestedFullScreen != -1 ? m_RequestedFullScreen : (IsFullScreen() ? 1 : 0),
                      m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : current.refreshRate);
}

void ScreenManager::SetIsOrientationEnabled(uint32_t orientationBit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBit;
    else
        m_EnabledOrientations &= ~orientationBit;
}

void ScreenManager::SetCursorVisible(bool visible)
{
    m_CursorVisible = visible;
    if (!visible) ApplyCursorState(false);
}

bool ScreenManager::IsOrientationEnabled(int orientation) const
{
    if (orientation < 1 || orientation > 32) return false;
    return (m_EnabledOrientations & (1u << (orientation - 1))) != 0;
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettings();
    auto allowed = [settings](int index)
    { return settings != nullptr && settings->IsOrientationAllowed(index); };
    SetIsOrientationEnabled(kOrientationPortraitBit, allowed(0));
    SetIsOrientationEnabled(kOrientationPortraitUpsideDownBit, allowed(1));
    SetIsOrientationEnabled(kOrientationLandscapeRightBit, allowed(2));
    SetIsOrientationEnabled(kOrientationLandscapeLeftBit, allowed(3));
}

void ScreenManager::RequestDefaultOrientation(int defaultOrientationSetting)
{
    static const int kRequests[4] = {1, 2, 4, 3};
    if (defaultOrientationSetting >= 0 && defaultOrientationSetting < 4)
        RequestOrientation(kRequests[defaultOrientationSetting]);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (LowerResBlitTexture* existing =
            dynamic_cast<LowerResBlitTexture*>(FindInstanceIDInMap(m_LowerResBlitTextureID)))
        return existing;
    LowerResBlitTexture* texture = NewObjectWithLabel<LowerResBlitTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(4);
    texture->SetHideFlags(kScreenObjectHideFlags);
    m_LowerResBlitTextureID = texture->GetInstanceID();
    return texture;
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
    InstallScreenEntries(manager != nullptr);
}

void CleanupScreenManager()
{
    delete s_ScreenManager;
    SetScreenManager(nullptr);
}

void ApplyOrientationPlayerSettings(ScreenManager& manager)
{
    manager.EnableOrientationsFromPlayerSettings();
    const PlayerSettings* settings = GetPlayerSettings();
    const int setting = settings != nullptr ? settings->defaultScreenOrientation : 0;
    if (setting == 4)
        manager.RequestOrientation(5);
    else if (setting >= 0 && setting < 4)
        manager.RequestDefaultOrientation(setting);
    else
    {
        // Requesting nothing would leave the shell without an orientation to show.
        ErrorString(FormatString("The player settings' defaultScreenOrientation %d is not one of 0 to 4: portrait is "
                                 "used",
                                 setting));
        manager.RequestOrientation(1);
    }
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScreenManagerCensus("SetScreenManager", [] { return s_ScreenManager != nullptr; });
