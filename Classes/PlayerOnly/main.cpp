// The headless player: starts the engine on a bundle folder (its Data folder holds the content),
// loads the first level, runs frames and shuts down, as the application shell drives it.
// usage: tovra-player [--frames N] bundle-folder
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kits/UIKit/NSBundle.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
const long kDefaultFrames = 300;
const long kMaxFrames = 100000000;

int Usage()
{
    std::fprintf(stderr, "usage: tovra-player [--frames N] bundle-folder\n");
    return 2;
}

// No rendering device exists on this machine yet: frames run against the device that records its
// calls, emptied every frame so that a long run keeps no history.
RecordingGfxDevice* CreateHeadlessDevice()
{
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice, kGfxRendererNull);
    SetGfxDevice(device);
    AdjustCapsAfterDeviceCreation(GetGraphicsCaps());
    CreateTextureIdMap();
    InitRenderSurfaceMap();
    NotifyGraphicsDeviceEvent(device->GetRenderer(), kGfxDeviceEventInitialize);
    return device;
}

void DestroyHeadlessDevice(RecordingGfxDevice* device)
{
    NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(device, kMemGfxDevice);
    DestroyTextureIdMap();
}

int FailStartUp(const char* what)
{
    std::printf("   %s\n", what);
    return 1;
}

// Start-up, frames and the engine's shut-down; the process's final clean-up follows in main.
int RunPlayer(const char* bundle, long frames)
{
    const std::string data = JoinPath(bundle, "Data");
    // The player's entry points will start the runtime; until they do, the program starts it before
    // the engine, on the Managed folder of the data, as they will.
    const std::string managed = JoinPath(data, "Managed");
    static const char* const runtimeArguments[] = {""};
    RegisterTovraEngineAssembly();
    if (!QorvaxInitializeRuntime(managed.c_str(), managed.c_str(), 1, runtimeArguments))
        return FailStartUp("QORVAX intialization failed");
    GetPlayerShellServices().shutdownManagedRuntime = &QorvaxShutdownRuntime;
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle)) return FailStartUp("engine intialization failed");

    RecordingGfxDevice* device = CreateHeadlessDevice();
    if (!PlayerInitEngineGraphics()) return FailStartUp("gfx intialization failed");
    PlayerLoadFirstLevel();
    SetApplicationFocus(true);

    long ran = 0;
    while (ran < frames)
    {
        PlayerLoop();
        device->ClearCalls();
        ++ran;
        // A script's quit request lets the frame finish; the player then shuts down.
        InputManager* input = GetInputManager();
        if (input != nullptr && input->GetShouldQuit()) break;
    }
    std::printf("Ran %ld frames\n", ran);

    PlayerCleanup();
    DestroyHeadlessDevice(device);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    long frames = kDefaultFrames;
    const char* bundle = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
        {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames < 0 || frames > kMaxFrames) return Usage();
        }
        else if (arg[0] != '-' && bundle == nullptr)
            bundle = argv[i];
        else
            return Usage();
    }
    if (bundle == nullptr) return Usage();
    // The engine resolves its files against the data folder it is given, so that folder is made
    // absolute here, as the application bundle's path always is.
    char absoluteBundle[PATH_MAX];
    if (realpath(bundle, absoluteBundle) == nullptr)
    {
        std::fprintf(stderr, "tovra-player: no bundle folder at %s\n", bundle);
        return 1;
    }

    // The device's services: the bundle given, the player's platform layer, the iOS screen manager.
    uikit::NSBundle::SetMainBundlePath(absoluteBundle);
    InstallPlayerPlatformLayer();
    InstallScreenManagerIPhone();
    PlayerPreInitialize();
    SetupCommandLine(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    const int status = RunPlayer(absoluteBundle, frames);
    // Every allocation of the run is released by now: the final clean-up stops the allocators.
    PlayerFinalCleanup();
    return status;
}
