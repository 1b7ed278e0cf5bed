#include "Runtime/Player/Lifecycle/Tests/PlayerScenarios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/PathUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
const int kFrameCount = 100;

// The device outlives the engine's clean-up and goes before the final clean-up, as the shell's
// does.
RecordingGfxDevice* gDevice = nullptr;

void CreateDevice()
{
    gDevice = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    SetGfxDevice(gDevice);
    NotifyGraphicsDeviceEvent(gDevice->GetRenderer(), kGfxDeviceEventInitialize);
}

void DestroyDevice()
{
    if (gDevice == nullptr) return;
    NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(gDevice, kMemGfxDevice);
    gDevice = nullptr;
}

void Record(const char* event)
{
    GetLifecycleTrace().events.push_back(event);
}

// Every neighbour service the start-up and shut-down steps call records itself, so the trace shows
// where in the sequence each one runs.
void InstallRecordingServices()
{
    EngineLifecycleServices& engine = GetEngineLifecycleServices();
    engine.createScreenManager = [] { Record("service createScreenManager"); };
    engine.destroyScreenManager = [] { Record("service destroyScreenManager"); };
    engine.setCursorLock = [](bool locked)
    { Record(locked ? "service setCursorLock true" : "service setCursorLock false"); };
    engine.setupShaderGlobalState = [] { Record("service setupShaderGlobalState"); };
    engine.loadErrorShader = [] { Record("service loadErrorShader"); };
    engine.releaseErrorShaderAndGlobalState = [] { Record("service releaseErrorShaderAndGlobalState"); };
    engine.setupBuiltinShaderGlobals = [](float time) {
        Record(time < 0 ? "service setupBuiltinShaderGlobals clock"
                        : "service setupBuiltinShaderGlobals given");
    };
    engine.releaseSharedDeviceBuffers = []
    {
        Record(HasGfxDevice() ? "service releaseSharedDeviceBuffers"
                              : "service releaseSharedDeviceBuffers without device");
    };
    engine.clearRendererScene = [] { Record("service clearRendererScene"); };
    engine.forgetCachedTemporaryTexture = [] { Record("service forgetCachedTemporaryTexture"); };

    PlayerShellServices& shell = GetPlayerShellServices();
    shell.savePreferenceStore = [] { Record("service savePreferenceStore"); };
    shell.releaseInputState = [] { Record("service releaseInputState"); };
    shell.shutdownManagedRuntime = [] { Record("service shutdownManagedRuntime"); };
    shell.buildHardwareReport = [] { Record("service buildHardwareReport"); };
    shell.releaseHardwareReport = [] { Record("service releaseHardwareReport"); };
}

// The labels name each global manager by its slot, so the destruction order shows in the trace.
void LabelManagers()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (Object* manager = GetGlobalManagerSlot(slot))
            LabelForDestruction(*manager,
                                "slot " + std::to_string(slot) + " " + Object::GetClassName(*manager));
}

void ReportTrace()
{
    const LifecycleTrace& trace = GetLifecycleTrace();
    std::printf("event: behaviour updates %d\n", trace.behaviourUpdates);
    for (const std::string& event : trace.events)
        std::printf("event: %s\n", event.c_str());
    std::fflush(stdout);
}

int Fail(const char* what)
{
    std::printf("   %s\n", what);
    ReportTrace();
    return 1;
}

int RunPlayer(const std::string& bundle)
{
    CaptureConsole();
    RegisterTestClasses();
    InstallRecordingServices();
    if (const char* quitAfter = std::getenv(kQuitAfterUpdatesVariable))
        GetLifecycleTrace().quitAfterUpdates = std::atoi(quitAfter);
    PlayerPreInitialize();
    // A second call in a row does nothing.
    PlayerPreInitialize();

    const std::string data = JoinPath(bundle, "Data");
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str())) return Fail("engine intialization failed");

    CreateDevice();
    if (!PlayerInitEngineGraphics()) return Fail("gfx intialization failed");
    Record("graphics started");
    PlayerLoadFirstLevel();
    Record("first level loaded");

    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        PlayerLoop();
        // As the shell does: the frame in which a script asked to quit runs to its end.
        InputManager* input = GetInputManager();
        if (input != nullptr && input->GetShouldQuit())
        {
            Record("quit after the frame");
            break;
        }
    }
    GetLifecycleTrace().events.push_back("frames presented " +
                                         std::to_string(gDevice->CountCalls("PresentFrame")));

    SetApplicationFocus(false);
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerRunning);
    SetApplicationFocus(true);

    LabelManagers();
    Record("cleanup");
    PlayerCleanup();
    DestroyDevice();
    PlayerFinalCleanup();
    PlayerFinalCleanup();
    ReportTrace();
    return 0;
}
} // namespace

int RunPlayerScenario(const char* scenario, const char* bundleFolder)
{
    if (std::strcmp(scenario, "player") != 0 || bundleFolder == nullptr)
    {
        std::fprintf(stderr, "unknown scenario %s\n", scenario);
        return 2;
    }
    return RunPlayer(bundleFolder);
}
