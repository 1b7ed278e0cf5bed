#pragma once
#include <array>
#include <cstdarg>
#include <functional>
#include <memory>
#include <string>

#include "Classes/Tovra/DisplaySurface.h"
#include "Classes/UI/TovraView.h"
#include "Classes/UI/TovraViewController.h"
#include "Kits/Metal/Metal.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"

class DisplayConnection;
namespace eagl { class EAGLContext; }

// The application delegate: turns the application's lifecycle into calls on the player's entry
// points, owns the window, the main view, the root view controllers and the display link. Its
// methods live in three sources: lifecycle (TovraAppController.cpp), rendering
// (TovraAppController+Rendering.cpp) and view handling (TovraAppController+ViewHandling.cpp).

// The process-wide state of the shell (main thread only).
struct ShellState
{
    bool EngineStarted = false;
    bool DidResignActive = false;
    bool WasPausedBeforeResign = false;
    bool StartScheduled = false;
    bool OSVersion70OrNewer = false;
    bool OSVersion80OrNewer = false;
    bool OSVersion81OrNewer = false;
    bool OSVersion90OrNewer = false;
    bool OSVersion91OrNewer = false;
    // Rendering.
    int selectedAPI = 0;
    bool AcceptInputEachFrame = false;
    bool GfxInited = false;
    bool SkipPresent = false;
    bool referenceDateSet = false;
    double referenceDate = 0;
    // The engine was shut down (a script's quit or termination); it is never shut down twice.
    bool EngineShutDown = false;
};
ShellState& Shell();
// Back to the state at program start (tests).
void ResetShellState();

// The class UIApplicationMain makes as the delegate; it must name a class registered with the kit.
extern char AppControllerClassName[128];
// Registers TovraAppController under its name (done by TovraMain; tests call it themselves).
void RegisterTovraAppControllerClass();

// A render plug-in's view of the main display.
class RenderPluginDelegate
{
public:
    virtual ~RenderPluginDelegate() = default;
    virtual void mainDisplayInited(TovraDisplaySurfaceBase*) {}
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    // The main display's frame is resolved and about to be copied to the screen.
    virtual void onFrameResolved() {}
};

class TovraAppController : public uikit::UIApplicationDelegate
{
public:
    TovraAppController();
    ~TovraAppController() override;

    // Lifecycle.
    bool didFinishLaunchingWithOptions(uikit::UIApplication&, const std::shared_ptr<const uikit::NSDictionary>& options) override;
    void applicationDidBecomeActive(uikit::UIApplication&) override;
    void applicationWillResignActive(uikit::UIApplication&) override;
    void applicationDidEnterBackground(uikit::UIApplication&) override;
    void applicationWillEnterForeground(uikit::UIApplication&) override;
    void applicationWillTerminate(uikit::UIApplication&) override;
    void applicationDidReceiveMemoryWarning(uikit::UIApplication&) override;
    bool openURL(uikit::UIApplication&, const std::string& url) override;
    // The URL with the application that opened it and its annotation (either may be empty).
    bool openURL(const std::string& url, const std::string& sourceApplication, uikit::id annotation);
    void didReceiveLocalNotification(uikit::UIApplication&, const uikit::UILocalNotification& notification) override;
    void didReceiveRemoteNotification(uikit::UIApplication&, const uikit::NSDictionary& payload) override;
    // A null completion is not called; a given one once with 1 (no new data).
    void didReceiveRemoteNotification(const uikit::NSDictionary& payload, const std::function<void(int)>& completion);
    void didRegisterForRemoteNotificationsWithDeviceToken(uikit::UIApplication&, const std::shared_ptr<const uikit::NSData>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(uikit::UIApplication&, const uikit::NSError& error) override;
    uint32_t supportedInterfaceOrientationsForWindow() const { return 30; }
    virtual void startTovra();
    virtual void shouldAttachRenderDelegate() {}
    virtual void preStartTovra() {}

    // Rendering.
    bool paused() const;
    void setPaused(bool paused);
    void createDisplayLink();
    void repaintDisplayLink();
    virtual void repaint();
    void callbackGfxInited();
    void callbackPresent();
    void callbackFramerateChange(int rate);
    void selectRenderingAPI();
    int renderingAPI() const;
    // Called after every frame the shell runs (RunFrame), for subclasses that count or watch them.
    virtual void didRunFrame() {}

    // View handling.
    virtual std::unique_ptr<TovraView> createTovraView();
    virtual std::unique_ptr<TovraViewControllerBase> createAutorotatingTovraViewController();
    virtual std::unique_ptr<TovraViewControllerBase> createTovraViewControllerForOrientation(int orientation);
    TovraViewControllerBase* createRootViewControllerForOrientation(int orientation);
    TovraViewControllerBase* createRootViewController();
    uikit::UIViewController* topMostController() const;
    virtual void willStartWithViewController(uikit::UIViewController* controller);
    void willTransitionToViewController(uikit::UIViewController* to, uikit::UIViewController* from);
    void transitionToViewController(uikit::UIViewController* controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void orientInterface(int orientation);
    void orientTovra(int orientation) { orientInterface(orientation); }
    void checkOrientationRequest();
    std::unique_ptr<uikit::UIView> createSnapshotView();
    void createUI();
    void showGameUI();

    // Properties.
    TovraView* tovraView() const { return _tovraView; }
    uikit::UIView* rootView() const { return _rootView; }
    uikit::UIViewController* rootViewController() const { return _rootController; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    int interfaceOrientation() const { return _curOrientation; }
    uikit::UIWindow* window() const { return _window.get(); }
    // A window assigned from outside is ignored: the controller keeps its own.
    void setWindow(uikit::UIWindow*) {}
    uikit::UIView* snapshotView() const { return _snapshotView.get(); }
    uikit::CADisplayLink* displayLink() const { return _displayLink.get(); }
    const std::shared_ptr<RenderPluginDelegate>& renderDelegate() const { return _renderDelegate; }
    void setRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate) { _renderDelegate = std::move(delegate); }
    const std::function<void()>& quitHandler() const { return _quitHandler; }
    void setQuitHandler(std::function<void()> handler);
    TovraViewControllerBase* viewControllerForOrientation(int o) const { return _viewControllerForOrientation[size_t(o)].get(); }

protected:
    // Until the root view controller takes it, the main view is the controller's.
    std::unique_ptr<TovraView> _ownedTovraView;
    TovraView* _tovraView = nullptr;
    std::unique_ptr<uikit::CADisplayLink> _displayLink;
    std::unique_ptr<uikit::UIWindow> _window;
    uikit::UIView* _rootView = nullptr;
    uikit::UIViewController* _rootController = nullptr;
    std::unique_ptr<uikit::UIView> _snapshotView;
    DisplayConnection* _mainDisplay = nullptr;
    std::array<std::unique_ptr<TovraViewControllerBase>, 5> _viewControllerForOrientation;
    int _curOrientation = 0;
    std::shared_ptr<RenderPluginDelegate> _renderDelegate;
    std::function<void()> _quitHandler;
};

// The application delegate when it is a TovraAppController, else null.
TovraAppController* GetAppController();

// Plain entry points.
// The program: the shell's set-up, then UIApplicationMain with AppControllerClassName.
int TovraMain(int argc, char** argv);
void RegisterScriptModules();
void InitApplicationShell();
void InstallExceptionHandler();
void HandleUncaughtException(const char* name, const char* reason, const char* callStack);
[[noreturn]] void AbortApplication();
int LogToSystemLog(int logType, const char* format, va_list args);
void QuitApplication();
void PostAppNotification(const std::string& name, std::shared_ptr<const uikit::NSDictionary> userInfo);
void PostViewControllerNotification(const std::string& name);
uikit::UIViewController* GetRootViewController();
TovraView* GetMainView();
int GetContentOrientation();

// Rendering entry points.
void RunFrame();
void NotifyGraphicsInited();
void NotifyFramePresent();
void NotifyFrameResolved();
void NotifyFrameRateChange(int rate);
void InitMainDisplayRendering();
int TovraSelectedRenderingAPI();
eagl::EAGLContext* GetSelectedGLContext();
// The Metal framework's bundle and the system's device, loaded when Metal is tried at launch and
// kept while it is the selection (nil otherwise).
mtl::FrameworkBundleRef GetMetalBundle();
mtl::MTLDeviceRef GetMetalDevice();
// Loads the framework from its system path and makes the device through the function it finds by
// name; when either is missing the bundle is unloaded and the answer is false.
bool LoadMetalFramework();
// The engine's shut-down is about to destroy the device: the displays and the selected context go.
void ReleaseShellRendering();

// What the launch can create (the machine's GL contexts, the Metal framework); tests replace it.
struct RenderingAPIProbe
{
    // A context of that API (2 or 3), or null.
    std::function<std::unique_ptr<eagl::EAGLContext>(int api)> createGLContext;
    // The Metal framework and its device load (LoadMetalFramework).
    std::function<bool()> createMetalDevice;
};
RenderingAPIProbe& GetRenderingAPIProbe();
// The frame interval of the display link for a target rate at creation and on a script's change.
int FrameIntervalAtCreation(int targetFrameRate);
int FrameIntervalOnChange(int rate);
