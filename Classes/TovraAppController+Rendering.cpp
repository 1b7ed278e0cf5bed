// The application controller's rendering: the rendering API chosen at launch, the display link
// and what one frame does on the shell's side, and the graphics device's callbacks.
#include <memory>
#include <optional>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "Classes/Tovra/MetalHelper.h"
#include "Classes/TovraAppController.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Kits/UIKit/SystemLog.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/Player/TargetFrameRate.h"

namespace
{
std::unique_ptr<eagl::EAGLContext> gSelectedGLContext;
mtl::FrameworkBundleRef gMetalBundle;
mtl::MTLDeviceRef gMetalDevice;

DisplayConnection* MainDisplayConnection()
{
    TovraAppController* app = GetAppController();
    return app != nullptr ? app->mainDisplay() : nullptr;
}

void UnloadMetalFramework()
{
    if (gMetalBundle != nullptr) gMetalBundle->unload();
    gMetalBundle.reset();
    gMetalDevice.reset();
}

void FrameRateListener(int rate)
{
    NotifyFrameRateChange(rate);
}
} // namespace

RenderingAPIProbe& GetRenderingAPIProbe()
{
    static RenderingAPIProbe probe{
        [](int api) { return eagl::EAGLContext::initWithAPI(eagl::EAGLRenderingAPI(api)); },
        [] { return LoadMetalFramework(); },
    };
    return probe;
}

int FrameIntervalAtCreation(int targetFrameRate)
{
    const int rate = targetFrameRate <= 0 ? 30 : targetFrameRate > 60 ? 60 : targetFrameRate;
    return int(60.0f / float(rate));
}

int FrameIntervalOnChange(int rate)
{
    if (rate < 1) return 1;
    const int interval = int(60.0f / float(rate));
    return interval < 1 ? 1 : interval;
}

int TovraSelectedRenderingAPI()
{
    return Shell().selectedAPI;
}

eagl::EAGLContext* GetSelectedGLContext()
{
    return gSelectedGLContext.get();
}

mtl::FrameworkBundleRef GetMetalBundle()
{
    return gMetalBundle;
}

mtl::MTLDeviceRef GetMetalDevice()
{
    return gMetalDevice;
}

bool LoadMetalFramework()
{
    UnloadMetalFramework();
    gMetalBundle = mtl::FrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    if (gMetalBundle == nullptr) return false;
    gMetalBundle->load();
    // Found by name in the program's global scope, as the framework is not linked.
    const auto create = reinterpret_cast<mtl::MTLCreateSystemDefaultDeviceFunction>(
        mtl::LookupGlobalSymbol("MTLCreateSystemDefaultDevice"));
    gMetalDevice = create != nullptr ? create() : nullptr;
    if (gMetalDevice != nullptr) return true;
    UnloadMetalFramework();
    return false;
}

void ReleaseShellRendering()
{
    DisplayManager::Destroy();
    gSelectedGLContext.reset();
    UnloadMetalFramework();
}

bool TovraAppController::paused() const
{
    return PlayerIsPaused();
}

void TovraAppController::setPaused(bool paused)
{
    PlayerSetPaused(paused);
}

void TovraAppController::selectRenderingAPI()
{
    ShellState& shell = Shell();
    if (shell.selectedAPI != 0)
        uikit::HandleFailedAssertion("[TovraAppController selectRenderingApi] called twice", __FILE__, __LINE__);
    int apis[3] = {};
    const int count = PlayerSelectRenderingAPIs(3, apis);
    RenderingAPIProbe& probe = GetRenderingAPIProbe();
    int selected = 0;
    for (int i = 0; i < count && selected == 0; ++i)
    {
        const int api = apis[i];
        if (api == apiOpenGLES2 || (api == apiOpenGLES3 && shell.OSVersion70OrNewer))
        {
            gSelectedGLContext = probe.createGLContext ? probe.createGLContext(api) : nullptr;
            if (gSelectedGLContext != nullptr) selected = api;
        }
        else if (api == apiMetal && shell.OSVersion80OrNewer)
        {
            if (probe.createMetalDevice && probe.createMetalDevice()) selected = api;
        }
    }
    shell.selectedAPI = selected;
    // The engine's devices read the same choice.
    SetSelectedRenderingAPI(selected);
}

int TovraAppController::renderingAPI() const
{
    if (Shell().selectedAPI == 0)
        uikit::HandleFailedAssertion("[TovraAppController renderingAPI] called before [TovraAppController selectRenderingApi]",
                                     __FILE__, __LINE__);
    return Shell().selectedAPI;
}

void TovraAppController::createDisplayLink()
{
    const int interval = FrameIntervalAtCreation(PlayerGetTargetFrameRate());
    if (interval < 1) uikit::HandleFailedAssertion("animationFrameInterval >= 1", __FILE__, __LINE__);
    _displayLink = std::make_unique<uikit::CADisplayLink>([this](uikit::CADisplayLink&) { repaintDisplayLink(); });
    _displayLink->setFrameInterval(interval);
    _displayLink->addToRunLoop(uikit::NSRunLoop::mainRunLoop());
    Shell().AcceptInputEachFrame = interval == 1 && GetProcessorCount() > 1;
    SetTargetFrameRateListener(&FrameRateListener);
}

void TovraAppController::callbackFramerateChange(int rate)
{
    if (_displayLink != nullptr) _displayLink->setFrameInterval(FrameIntervalOnChange(rate));
}

void TovraAppController::repaintDisplayLink()
{
    _displayLink->setPaused(true);
    if (!Shell().DidResignActive) repaint();
    // A quit handler may have let the link go with the engine.
    if (_displayLink != nullptr) _displayLink->setPaused(false);
}

void TovraAppController::repaint()
{
    checkOrientationRequest();
    if (_tovraView != nullptr) _tovraView->recreateGLESSurfaceIfNeeded();
    PlayerPrepareRepaint();
    if (!PlayerIsPaused()) RunFrame();
}

void TovraAppController::callbackGfxInited()
{
    if (Shell().selectedAPI == apiMetal)
        InitRenderingMTL();
    else
    {
        InitMainDisplayRendering();
        // The device renders in the main display's context and presents through the shell.
        SetMainDisplayGLContext(GetMainGLContext(), &NotifyFramePresent);
        if (HasGfxDevice()) GetGfxDevice().AcquireThreadContext();
        // A device client without a worker thread leaves making the context current to its caller.
        MakeMainGLContextCurrent();
        if (HasGfxDevice()) GetGfxDevice().RebindBackBuffer(0);
        InitRenderingGLES();
        // A render worker takes the context back for the frames; a direct device keeps it here.
        if (RendersOnGfxWorkerThread()) GetGfxDevice().ReleaseThreadContext();
    }
    Shell().GfxInited = true;
    shouldAttachRenderDelegate();
    if (_renderDelegate != nullptr && _mainDisplay != nullptr) _renderDelegate->mainDisplayInited(_mainDisplay->surface());
    if (_tovraView != nullptr) _tovraView->recreateGLESSurface();
    if (_mainDisplay != nullptr && _mainDisplay->surface() != nullptr) _mainDisplay->surface()->allowScreenshot = 1;
}

void TovraAppController::callbackPresent()
{
    if (Shell().DidResignActive || Shell().SkipPresent) return;
    DisplayManager::Instance().present();
}

void RunFrame()
{
    ShellState& shell = Shell();
    if (shell.EngineShutDown) return;
    DisplayConnection* main = MainDisplayConnection();
    TovraDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    {
        // A render worker keeps the context for the frames: this thread only records them.
        std::optional<GLContextScope> scope;
        if (!RendersOnGfxWorkerThread()) scope.emplace(surface);
        UpdateEngineInput();
        PlayerStartFrame(surface != nullptr ? surface->engineColorBuffer : nullptr,
                         surface != nullptr ? surface->engineDepthBuffer : nullptr);
        PlayerRunFrame();
        // A script's quit shut the engine down inside the frame.
        if (shell.EngineShutDown) return;
        DisplayManager::Instance().endFrameRendering();
        PlayerEndFrame();
        // Input already pending is handled with the frame's context still current.
        uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
        if (!shell.referenceDateSet)
        {
            shell.referenceDateSet = true;
            shell.referenceDate = loop.Now();
        }
        if (shell.AcceptInputEachFrame) loop.acceptInputForMode(shell.referenceDate);
    }
    if (TovraAppController* app = GetAppController()) app->didRunFrame();
}

void NotifyGraphicsInited()
{
    if (TovraAppController* app = GetAppController()) app->callbackGfxInited();
}

void NotifyFramePresent()
{
    if (TovraAppController* app = GetAppController()) app->callbackPresent();
}

void NotifyFrameResolved()
{
    TovraAppController* app = GetAppController();
    if (app != nullptr && app->renderDelegate() != nullptr) app->renderDelegate()->onFrameResolved();
}

void NotifyFrameRateChange(int rate)
{
    if (TovraAppController* app = GetAppController()) app->callbackFramerateChange(rate);
}

void InitMainDisplayRendering()
{
    if (DisplayConnection* main = MainDisplayConnection()) main->initRendering();
}
