#include "Runtime/Player/PlayerLifecycle.h"

#include <string>

#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
const char* const kPlayerDataArchive = "data.tovra3d";
const char* const kGlobalManagersFile = "globalgamemanagers";
const char* const kGlobalManagersAssetsFile = "globalgamemanagers.assets";
const char* const kFirstLevelFile = "level0";
const char* const kFirstSharedAssetsFile = "sharedassets0.assets";
const char* const kDefaultResourcesPath = "library/tovra default resources";
const char* const kDefaultResourcesInBundle = "Data/tovra default resources";
const char* const kBuiltinExtraResourcesPath = "Resources/tovra_builtin_extra";
// Data built by engines up to this version does not expect OnApplicationFocus.
const char* const kFirstVersionWithoutFocusMessage = "2.6.1f3";
const unsigned kAllManagerSlots = 0xFFFFFFFFu;

bool gEngineInitialized = false;
int gPauseState = kPlayerRunning;
bool gFocusSwitchComputed = false;
bool gSendFocusMessage = false;
int gCurrentRendererType = 0;

std::string LowerAsciiCopy(const char* text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lowered;
}

// The pause and quit handling leave the cursor outside the window and unlocked.
void ReleaseScreenCursor()
{
    if (void (*setInWindow)(bool) = GetPlayerLoopServices().setCursorInWindow) setInWindow(false);
    if (void (*setLock)(bool) = GetEngineLifecycleServices().setCursorLock) setLock(false);
}

template <class Function> void CallIfInstalled(Function function)
{
    if (function != nullptr) function();
}
} // namespace

bool IsPlayerEngineInitialized()
{
    return gEngineInitialized;
}

void PlayerPreInitialize()
{
    if (gEngineInitialized) return;
    SetCurrentThreadAsMainThread();
    gEngineInitialized = true;
    InitializeThreadAllocators();
    CreateFileSystem();
    RunInitCallbacks();
}

void SetupBuiltinResourcePaths(const char* bundleFolder)
{
    PersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap(kDefaultResourcesPath, JoinPath(bundleFolder, kDefaultResourcesInBundle));
    persistent.SetPathRemap(LowerAsciiCopy(kBuiltinExtraResourcesPath), kBuiltinExtraResourcesPath);
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundleFolder)
{
    SetCurrentDirectory(dataFolder);
    InitPathNamePersistentManager();
    SetupBuiltinResourcePaths(bundleFolder);
    InitializeEngineNoGraphics();

    // A missing or unreadable archive is only reported: the data is then read from the folder.
    GetFileSystem().MountPlayerDataArchive(dataFolder, JoinPath(dataFolder, kPlayerDataArchive).c_str());

    if (!FileExists(JoinPath(dataFolder, kGlobalManagersFile).c_str()))
    {
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }

    EngineString error;
    LoadGlobalGameManagersNoGraphics(error, kGlobalManagersFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }

    GetGlobalCallbacks().initializedEngineNoGraphics.Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();

    const std::string unsupported = CheckGraphicsApiRequirement(GetGraphicsCaps());
    if (!unsupported.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }

    CallIfInstalled(GetPlayerShellServices().buildHardwareReport);
    // Sending stays off unless a setting turns it on; the hook only keeps its due time.
    GetGlobalCallbacks().playerPaused.Register(UsageReportOnPause);

    EngineString error;
    LoadGlobalGameManagerAssets(error, kGlobalManagersFile, kGlobalManagersAssetsFile, kAllManagerSlots);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }

    if (void (*setup)(float) = GetEngineLifecycleServices().setupBuiltinShaderGlobals) setup(-1.0f);
    return true;
}

void PlayerLoadFirstLevel()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateAndActivateEmptyScene();
    scenes.ClearDontDestroyOnLoadObjects();
    if (TimeManager* time = GetTimeManagerPtr()) time->ResetClocks(true);

    // Without a scene list the load reports its own failure.
    BuildSettings* build = GetBuildSettingsPtr();
    const std::string scenePath =
        build != nullptr && !build->scenes.empty() ? build->scenes[0] : std::string();
    scenes.LoadSceneImmediately(scenePath, kFirstLevelFile, kFirstSharedAssetsFile, 0, kSceneLoadFirstScene);
}

void SetApplicationFocus(bool focused)
{
    BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr) return;
    if (!gFocusSwitchComputed)
    {
        gFocusSwitchComputed = true;
        gSendFocusMessage = build->GetNumericVersion() > PackVersionNumber(kFirstVersionWithoutFocusMessage);
    }
    if (!gSendFocusMessage) return;
    MessageData data;
    data.SetData(focused, kMessageParameterBool);
    BroadcastMessageToActiveGameObjects(kApplicationFocus, data);
}

void SetPlayerPause(int state)
{
    if (state == gPauseState) return;
    if (GetBuildSettingsPtr() == nullptr) return;
    state = AdjustPauseStateForVirtualReality(state);

    if (IAudio* audio = GetAudioModule()) audio->SetPause(state == kPlayerPaused);
    // The time manager arrives with the graphics start-up; a pause before it has no clock to stop.
    if (TimeManager* time = GetTimeManagerPtr()) time->OnPauseStateChanged();
    if (state == kPlayerPaused) ReleaseScreenCursor();

    gPauseState = state;
    GetGlobalCallbacks().playerPaused.Invoke(state == kPlayerPaused);
}

int GetPlayerPause()
{
    if (gPauseState != kPlayerRunning) return AdjustPauseStateForVirtualReality(gPauseState);
    return gPauseState;
}

void NotifyPlayerQuit()
{
    if (!IsGlobalManagerSlotFilled(kPlayerSettings)) return;
    if (InputManager* input = GetInputManager()) input->SetShouldQuit(true);

    MessageData none;
    BroadcastMessageToActiveGameObjects(kApplicationQuit, none);

    if (GameManager* network = GetGameManagerBySlot(kNetworkManager)) network->NetworkOnApplicationQuit();
    if (GameManager* masterServer = GetGameManagerBySlot(kMasterServerInterface))
        masterServer->NetworkOnApplicationQuit();
    ReleaseScreenCursor();
    StopPreloadManager();
}

void PlayerCleanup()
{
    gPauseState = kPlayerPaused;
    NotifyPlayerQuit();
    GetGlobalCallbacks().playerQuit.Invoke();
    ReleasePreloadManager();

    PlayerShellServices& shell = GetPlayerShellServices();
    CallIfInstalled(shell.savePreferenceStore);

    CleanupEngine();

    CallIfInstalled(shell.shutdownManagedRuntime);
    CallIfInstalled(shell.releaseInputState);
    UsageReportCleanup();
    CleanupPersistentManager();
    CallIfInstalled(shell.releaseHardwareReport);
}

void PlayerFinalCleanup()
{
    if (!gEngineInitialized) return;
    gEngineInitialized = false;
    RunCleanupCallbacks();
    DestroyFileSystem();
    SetCurrentDirectory("");
    GetAllocatorRegistry().FrameMaintenance(true);
    CleanupThreadAllocators();
}

void NotifyGraphicsDeviceEvent(int rendererType, int eventType)
{
    if (eventType == kGfxDeviceEventInitialize) gCurrentRendererType = rendererType;
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(eventType);
}

int GetCurrentRendererType()
{
    return gCurrentRendererType;
}
