#include "EngineShell/PlayerEntryPoints.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EngineShell/AdEventDelivery.h"
#include "EngineShell/AssetCatalogFileSystemHandler.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/KeyboardBridge.h"
#include "EngineShell/TouchTable.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
bool gCommandLineSet = false;
AssetCatalogFileSystemHandler* gAssetCatalog = nullptr;
GfxDevice* gDevice = nullptr;
bool gShutDown = false;

// Set by the posters, consumed by ProcessPendingPlayerEvents.
uint8_t gDisplaysUpdated = 0;
uint8_t gApplicationPause = 0;
uint8_t gApplicationResume = 0;

enum class StartedSoFar
{
    kNothing,          // the managed runtime did not start
    kRuntimeAndEngine, // the runtime started and the engine's start-up ran, whatever it left behind
};

// A failed start ends the process with status 1. What the start set going (the managed runtime's
// threads, the engine's deletion, read and worker threads, the objects already loaded) is shut down
// first, as at termination: a thread still running while static objects are destroyed would meet
// them half destroyed. The final clean-up follows at exit, once the shell's own objects are gone.
[[noreturn]] void FailStartUp(const char* what, StartedSoFar started)
{
    ConsolePrintf("   %s\n", what);
    std::fflush(stdout);
    if (started == StartedSoFar::kRuntimeAndEngine)
    {
        PlayerShutdown();
        std::fflush(stdout);
    }
    std::exit(1);
}

void InvokeDisplaysUpdated()
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    ScriptingInvocation invocation(classes.displayFireDisplaysUpdated);
    invocation.InvokeIfValid();
}

void BroadcastApplicationPause(bool paused)
{
    MessageData data;
    data.SetData(paused, kMessageParameterBool);
    BroadcastMessageToActiveGameObjects(kApplicationPause, data);
}

// The extension list as one context reports it: ES 2 as one string, later levels one by one.
bool CurrentContextHasExtension(const char* name)
{
    const size_t length = std::strlen(name);
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all != nullptr)
        for (const char* hit = std::strstr(all, name); hit != nullptr; hit = std::strstr(hit + 1, name))
            if ((hit == all || hit[-1] == ' ') && (hit[length] == ' ' || hit[length] == '\0')) return true;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    glGetError();
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

// Values set after the last pause change reach the disk only here.
void SavePreferenceStore()
{
    PrefsSynchronize();
}

void InstallDeliveryAtStartUp(void*)
{
    InstallPlayerEventDelivery();
    // The shell's launch may have put its own in place first.
    PlayerShellServices& shell = GetPlayerShellServices();
    if (shell.releaseInputState == nullptr) shell.releaseInputState = &CleanupInput;
    if (shell.savePreferenceStore == nullptr) shell.savePreferenceStore = &SavePreferenceStore;
    SceneLoadServices& loading = GetSceneLoadServices();
    if (loading.hideOnScreenKeyboard == nullptr) loading.hideOnScreenKeyboard = &KeyboardHide;
}

void UninstallDelivery(void*)
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    if (services.deliverShellNotifications == &ProcessPendingPlayerEvents) services.deliverShellNotifications = nullptr;
    if (services.isDisplayActive == &IsDisplayRenderedByPlayer) services.isDisplayActive = nullptr;
    PlayerShellServices& shell = GetPlayerShellServices();
    if (shell.releaseInputState == &CleanupInput) shell.releaseInputState = nullptr;
    if (shell.savePreferenceStore == &SavePreferenceStore) shell.savePreferenceStore = nullptr;
    if (GetSceneLoadServices().hideOnScreenKeyboard == &KeyboardHide) GetSceneLoadServices().hideOnScreenKeyboard = nullptr;
}

InitCleanupRegistrar gPlayerEventRegistrar(&InstallDeliveryAtStartUp, &UninstallDelivery);
} // namespace

void PlayerInitWithCommandLine(int argc, const char* const* argv)
{
    if (!gCommandLineSet)
    {
        gCommandLineSet = true;
        PlayerPreInitialize();
    }
    SetupCommandLine(argc, argv);
}

void PlayerSetConsoleHandler(int (*handler)(int logType, const char* format, va_list args))
{
    SetConsoleCallback(handler);
}

void PlayerStartNoGraphics(const char* bundlePath)
{
    const std::string data = JoinPath(bundlePath, "Data");
    const std::string managed = JoinPath(data, "Managed");
    static const char* const runtimeArguments[] = {""};
    if (!QorvaxInitializeRuntime(managed.c_str(), managed.c_str(), 1, runtimeArguments))
        FailStartUp("QORVAX intialization failed", StartedSoFar::kNothing);
    // Scripts' files: the saved progress, and what tools ask the game to write back (never the
    // bundle), in the folder the TOVRA_TOOLS_OUTPUT setting names.
    QorvaxAddFileRoot(GetPersistentDataPath().c_str());
    if (const char* tools = std::getenv("TOVRA_TOOLS_OUTPUT"))
        QorvaxAddFileRoot(tools);
    GetPlayerShellServices().shutdownManagedRuntime = &QorvaxShutdownRuntime;
    if (gAssetCatalog == nullptr)
    {
        gAssetCatalog = NewObjectWithLabel<AssetCatalogFileSystemHandler>(kMemFile, "res:");
        GetFileSystem().Mount(gAssetCatalog);
    }
    gShutDown = false;
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundlePath))
        FailStartUp("engine intialization failed", StartedSoFar::kRuntimeAndEngine);
    if (ScreenManager* screen = GetScreenManagerPtr()) ApplyOrientationPlayerSettings(*screen);
}

int PlayerSelectRenderingAPIs(int capacity, int* apis)
{
    int written = 0;
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && apis != nullptr)
    {
        const int listed = std::min(int(build->m_GraphicsAPIs.size()), std::max(capacity, 0));
        for (int i = 0; i < listed; ++i)
        {
            const int renderer = build->m_GraphicsAPIs[size_t(i)];
            const int api = renderer == 16 ? 4 : renderer == 11 ? 3 : renderer == 8 ? 2 : 0;
            if (api != 0) apis[written++] = api;
        }
    }
    if (written == 0 && apis != nullptr && capacity > 0)
    {
        apis[0] = 2;
        written = 1;
    }
    return written;
}

bool PlayerHasGLExtension(const char* name)
{
    if (name == nullptr || *name == '\0' || GetCurrentNativeGLContext() == nullptr) return false;
    return CurrentContextHasExtension(name);
}

void StartEngineGraphics()
{
    gDevice = CreateGfxDevice(0);
    if (gDevice == nullptr) FailStartUp("gfx device intialization failed", StartedSoFar::kRuntimeAndEngine);
    if (GetPlayerShellCallbacks().gfxInited != nullptr) GetPlayerShellCallbacks().gfxInited();
    if (!PlayerInitEngineGraphics()) FailStartUp("gfx intialization failed", StartedSoFar::kRuntimeAndEngine);
    if (GetPlayerShellCallbacks().startMotionSensors != nullptr) GetPlayerShellCallbacks().startMotionSensors();
    ResetInputForGraphics();
}

void PlayerLoadFirstScene()
{
    PlayerLoadFirstLevel();
    if (HasGfxDevice()) GetGfxDevice().BeginFrameStats();
}

void PlayerPrepareRepaint()
{
    KeyboardShowIfRequested();
}

void UpdateEngineInput()
{
    if (GetPlayerPause() != kPlayerRunning) return;
    const PlayerShellCallbacks& shell = GetPlayerShellCallbacks();
    if (shell.updateMotionSensors != nullptr) shell.updateMotionSensors();
    UpdateTouchesForFrame();
}

void PlayerRunFrame()
{
    PlayerLoop();
    InputManager* input = GetInputManager();
    if (input == nullptr || !input->GetShouldQuit()) return;
    PlayerShutdown();
    if (GetPlayerShellCallbacks().quitHandler != nullptr)
    {
        GetPlayerShellCallbacks().quitHandler();
        return;
    }
    std::fflush(stdout);
    std::exit(0);
}

void PlayerSetPaused(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    PrefsSynchronize();
}

bool PlayerIsPaused()
{
    return GetPlayerPause() == kPlayerPaused;
}

void PlayerSetFocus(bool focused)
{
    SetApplicationFocus(focused);
}

void PlayerWillResignActive()
{
    PostApplicationPause();
}

void PlayerDidBecomeActive()
{
    PostApplicationResume();
}

void PlayerFinishRendering()
{
    if (HasGfxDevice()) GetGfxDevice().FinishRendering();
}

bool PlayerIsScreenshotRequested()
{
    return IsScreenshotPending();
}

void PlayerCaptureScreenshot(RenderSurfaceBase*)
{
    // The shell made the surface the current target (SetScreenshotTarget) before asking.
    CapturePendingScreenshot();
}

void PlayerShutdown()
{
    gShutDown = true;
    if (gAssetCatalog != nullptr)
    {
        GetFileSystem().Unmount(gAssetCatalog);
        DeleteObjectWithLabel(gAssetCatalog, kMemFile);
        gAssetCatalog = nullptr;
    }
    PlayerCleanup();
    // A render worker gives the context up for good: the displays go with their contexts, and the
    // device is destroyed on this thread after them.
    if (RendersOnGfxWorkerThread()) GetGfxDevice().AcquireThreadContext();
    if (GetPlayerShellCallbacks().releaseDisplays != nullptr)
    {
        MakeMainGLContextCurrent();
        GetPlayerShellCallbacks().releaseDisplays();
        SetMainDisplayGLContext(nullptr, nullptr);
    }
    if (gDevice != nullptr)
    {
        DestroyGfxDevice(gDevice);
        gDevice = nullptr;
        ShutdownShellRendering();
    }
}

bool PlayerIsShutDown()
{
    return gShutDown;
}

bool PlayerGetDisableDepthAndStencil()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool PlayerGetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->useOSAutorotation;
}

int GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int PlayerGetBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

int PlayerGetAntiAliasing(int fallback)
{
    const QualitySettings* quality = GetQualitySettings();
    const int value =
        quality != nullptr && !quality->GetLevels().empty() ? quality->GetCurrent().antiAliasing : fallback;
    return std::clamp(value, 0, 4);
}

bool PlayerIsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

int PlayerGetTargetFrameRate()
{
    const int rate = GetTargetFrameRate();
    return rate <= 0 ? 30 : std::min(rate, 60);
}

void PostDisplaysUpdated()
{
    gDisplaysUpdated = 1;
}

void PostApplicationPause()
{
    gApplicationPause = 1;
}

void PostApplicationResume()
{
    gApplicationResume = 1;
}

void ProcessPendingPlayerEvents()
{
    if (gDisplaysUpdated != 0)
    {
        gDisplaysUpdated = 0;
        InvokeDisplaysUpdated();
    }
    if (gApplicationPause != 0)
    {
        gApplicationPause = 0;
        BroadcastApplicationPause(true);
    }
    if (gApplicationResume != 0)
    {
        gApplicationResume = 0;
        BroadcastApplicationPause(false);
    }
    DeliverPendingAdEvents();
}

void InstallPlayerEventDelivery()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.deliverShellNotifications = &ProcessPendingPlayerEvents;
    services.isDisplayActive = &IsDisplayRenderedByPlayer;
}

PlayerShellCallbacks& GetPlayerShellCallbacks()
{
    static PlayerShellCallbacks callbacks;
    return callbacks;
}

SLOT_CENSUS_TABLE(PlayerShellCallbacks, SLOT_CENSUS_ENTRY(PlayerShellCallbacks, gfxInited),
                  SLOT_CENSUS_ENTRY(PlayerShellCallbacks, startMotionSensors),
                  SLOT_CENSUS_ENTRY(PlayerShellCallbacks, updateMotionSensors),
                  // Only a delegate with a quit handler of its own sets it; without one a quit exits.
                  SlotCensusEntry{"PlayerShellCallbacks::quitHandler", nullptr},
                  SLOT_CENSUS_ENTRY(PlayerShellCallbacks, releaseDisplays));
