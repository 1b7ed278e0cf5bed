#include "Classes/TovraAppController.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "Classes/Tovra/MoviePlaybackHost.h"
#include "Classes/Tovra/Sensors.h"
#include "Classes/Tovra/TovraADBanner.h"
#include "Classes/UI/SplashScreen.h"
#include "EngineShell/Notifications.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Kits/CoreMotion/GameController.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIDevice.h"
#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SampleScripts/SampleScriptsAssembly.h"
#include "Managed/TextItems/TextItemList.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
ShellState gShell;
std::terminate_handler gPreviousTerminate = nullptr;

void ShellLine(const char* text)
{
    std::puts(text);
    std::fflush(stdout);
}

void ShellAssert(const char* text, const char* file, int line)
{
    uikit::HandleFailedAssertion(text, file, line);
}

void OnTerminate()
{
    const char* what = "unknown";
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            what = e.what();
            HandleUncaughtException(typeid(e).name(), what, "");
        }
        catch (...)
        {
            HandleUncaughtException("unknown", what, "");
        }
    }
    if (gPreviousTerminate != nullptr) gPreviousTerminate();
    std::abort();
}

// The engine's shut-down runs once, whether a script's quit or termination asks first.
void ShutdownEngineOnce()
{
    if (gShell.EngineShutDown) return;
    gShell.EngineShutDown = true;
    PlayerShutdown();
}

// The application's delegate with its windows and views, and the platform's shared objects, were
// made with the engine's allocators, which PlayerFinalCleanup takes down: they go first. Run when
// the process ends (normally or through a script's quit), after the engine's shut-down.
void FinishEngineShutdown()
{
    if (!PlayerIsShutDown()) return;
    // Still up when the start failed before the first frame.
    HideSplashScreen();
    ReleaseShellAdViews();
    uikit::UIApplication::sharedApplication().Reset();
    uikit::NSUserDefaults::resetStandardUserDefaults();
    coremotion::GCController::DisconnectAll();
    PlayerFinalCleanup();
}

void QuitThroughController()
{
    QuitApplication();
}

// What full-screen movies ask of the application controller: its views, the engine's pause and
// the main view controller's notifications.
uikit::UIView* MovieHostRootView()
{
    TovraAppController* app = GetAppController();
    return app != nullptr ? app->rootView() : nullptr;
}

uikit::UIViewController* MovieHostTopMostController()
{
    TovraAppController* app = GetAppController();
    return app != nullptr ? app->topMostController() : nullptr;
}

uint32_t MovieHostRootOrientations()
{
    uikit::UIViewController* root = GetRootViewController();
    return root != nullptr ? root->supportedInterfaceOrientations() : 0x1E;
}

const MoviePlaybackHost kMovieHost{
    &MovieHostRootView,
    &MovieHostTopMostController,
    &MovieHostRootOrientations,
    [](bool paused) { PlayerSetPaused(paused); },
    [] { return PlayerIsPaused(); },
    &RegisterViewControllerListener,
    &UnregisterViewControllerListener,
};

// Touch positions are taken in the game view's coordinates.
uikit::UIView* MainTouchView()
{
    TovraAppController* controller = GetAppController();
    return controller != nullptr ? controller->tovraView() : nullptr;
}
} // namespace

char AppControllerClassName[128] = "TovraAppController";

ShellState& Shell()
{
    return gShell;
}

void ResetShellState()
{
    gShell = ShellState();
}

void RegisterTovraAppControllerClass()
{
    uikit::RegisterDelegateClass("TovraAppController", [] { return std::make_unique<TovraAppController>(); });
}

namespace
{
// The controller made last and not yet destroyed. The delegate is nearly always that one, and a
// live object's address names no other, so matching it answers without the cast; the cast walks
// the class tree and is asked for several times a frame (on a render worker too).
std::atomic<TovraAppController*> gNewestController{nullptr};
} // namespace

TovraAppController* GetAppController()
{
    uikit::UIApplicationDelegate* delegate = uikit::UIApplication::sharedApplication().delegate();
    TovraAppController* newest = gNewestController.load(std::memory_order_acquire);
    if (newest != nullptr && delegate == static_cast<uikit::UIApplicationDelegate*>(newest)) return newest;
    return dynamic_cast<TovraAppController*>(delegate);
}

int TovraMain(int argc, char** argv)
{
    // The platform services the engine reaches through its slots, before any of it starts.
    InstallPlayerPlatformLayer();
    InstallScreenManagerIPhone();
    RegisterTovraAppControllerClass();
    InitApplicationShell();
    PlayerInitWithCommandLine(argc, argv);
    RegisterScriptModules();
    static const char kReadOnlyData[] = "";
    uikit::NSLog("-> registered runtime modules %p\n", static_cast<const void*>(kReadOnlyData));
    std::signal(SIGPIPE, SIG_IGN);
    // What the hook releases, and the run loop the delegate's display link leaves, are made
    // first: static objects made later are gone by the time it runs.
    uikit::UIApplication::sharedApplication();
    uikit::NSRunLoop::mainRunLoop();
    // The shell's ad views stop observing the view controllers there.
    uikit::NSNotificationCenter::defaultCenter();
    coremotion::GCController::controllers();
    std::atexit(&FinishEngineShutdown);
    return uikit::UIApplicationMain(argc, argv, AppControllerClassName);
}

void RegisterScriptModules()
{
    // The managed assemblies the player ships: the engine's API, the canvas UI library, the UI
    // tween kit, the text list of the game's panels, the game and the sample scripts.
    RegisterTovraEngineAssembly();
    RegisterTovraEngineUIAssembly();
    RegisterCanvasTweensAssembly();
    RegisterTextItemsAssembly();
    RegisterGameAssembly();
    RegisterSampleScriptsAssembly();
}

void InitApplicationShell()
{
    InstallExceptionHandler();
    const uikit::UIDevice& device = uikit::UIDevice::currentDevice();
    gShell.OSVersion70OrNewer = device.SystemVersionAtLeast("7.0");
    gShell.OSVersion80OrNewer = device.SystemVersionAtLeast("8.0");
    gShell.OSVersion81OrNewer = device.SystemVersionAtLeast("8.1");
    gShell.OSVersion90OrNewer = device.SystemVersionAtLeast("9.0");
    gShell.OSVersion91OrNewer = device.SystemVersionAtLeast("9.1");
    // Without a console (standard output is no file) the engine's entries also go to the system log.
    std::fputc('\n', stdout);
    if (std::ftell(stdout) < 0) PlayerSetConsoleHandler(&LogToSystemLog);
}

void InstallExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(&OnTerminate);
    if (previous != &OnTerminate) gPreviousTerminate = previous;
}

void HandleUncaughtException(const char* name, const char* reason, const char* callStack)
{
    uikit::NSLog("Uncaught exception: %s: %s\n%s", name, reason, callStack);
}

void AbortApplication()
{
    std::abort();
}

int LogToSystemLog(int, const char* format, va_list args)
{
    uikit::NSLogv(format, args);
    return 1;
}

void QuitApplication()
{
    gShell.DidResignActive = true;
    gShell.EngineShutDown = true;
    TovraAppController* app = GetAppController();
    if (app == nullptr || !app->quitHandler())
    {
        std::fflush(stdout);
        std::exit(0);
    }
    app->quitHandler()();
}

void PostAppNotification(const std::string& name, std::shared_ptr<const uikit::NSDictionary> userInfo)
{
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(name, GetAppController(), std::move(userInfo));
}

void PostViewControllerNotification(const std::string& name)
{
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(name, GetRootViewController());
}

uikit::UIViewController* GetRootViewController()
{
    TovraAppController* app = GetAppController();
    return app != nullptr ? app->rootViewController() : nullptr;
}

TovraView* GetMainView()
{
    TovraAppController* app = GetAppController();
    return app != nullptr ? app->tovraView() : nullptr;
}

int GetContentOrientation()
{
    TovraView* view = GetMainView();
    return view != nullptr ? view->contentOrientation() : 0;
}

TovraAppController::TovraAppController()
{
    gNewestController.store(this, std::memory_order_release);
}

// The members go in reverse order: the root controllers with the views they own (each leaving
// the window), then the window.
TovraAppController::~TovraAppController()
{
    // From here on the cast answers, as it did while the members and bases go.
    TovraAppController* self = this;
    gNewestController.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void TovraAppController::setQuitHandler(std::function<void()> handler)
{
    _quitHandler = std::move(handler);
    // Without a handler the entry points end the process themselves after the shut-down.
    GetPlayerShellCallbacks().quitHandler = _quitHandler ? &QuitThroughController : nullptr;
}

bool TovraAppController::didFinishLaunchingWithOptions(uikit::UIApplication&, const std::shared_ptr<const uikit::NSDictionary>& options)
{
    ShellLine("-> applicationDidFinishLaunching()");
    if (options != nullptr)
    {
        if (const auto* local = uikit::As<uikit::UILocalNotification>(options->objectForKey(uikit::UIApplicationLaunchOptionsLocalNotificationKey)))
            RecordReceivedLocalNotification(*local);
        if (const auto* remote = uikit::As<uikit::NSDictionary>(options->objectForKey(uikit::UIApplicationLaunchOptionsRemoteNotificationKey)))
            RecordReceivedRemoteNotification(*remote);
    }
    PlayerShellCallbacks& callbacks = GetPlayerShellCallbacks();
    callbacks.gfxInited = &NotifyGraphicsInited;
    callbacks.releaseDisplays = &ReleaseShellRendering;
    GetTouchInputShell().mainView = &MainTouchView;
    SetMoviePlaybackHost(&kMovieHost);
    SetFrameResolvedCallback(&NotifyFrameResolved);
    InstallShellAdEvents();
    PlayerStartNoGraphics(uikit::NSBundle::mainBundle().bundlePath().c_str());
    selectRenderingAPI();
    TovraRenderingView::InitializeForAPI(renderingAPI());
    _window = std::make_unique<uikit::UIWindow>(uikit::UIScreen::mainScreen().bounds);
    _ownedTovraView = createTovraView();
    _tovraView = _ownedTovraView.get();
    DisplayManager::Initialize();
    _mainDisplay = DisplayManager::Instance().mainDisplay();
    _mainDisplay->createWithWindow(_window.get(), _tovraView);
    createUI();
    preStartTovra();
    return true;
}

void TovraAppController::applicationDidBecomeActive(uikit::UIApplication&)
{
    ShellLine("-> applicationDidBecomeActive()");
    if (_snapshotView != nullptr)
    {
        _snapshotView->removeFromSuperview();
        _snapshotView.reset();
    }
    if (gShell.EngineStarted)
    {
        if (PlayerIsPaused() && !gShell.WasPausedBeforeResign)
        {
            PlayerSetPaused(false);
            PlayerDidBecomeActive();
        }
        PlayerSetFocus(true);
    }
    else if (!gShell.StartScheduled)
    {
        gShell.StartScheduled = true;
        uikit::PerformAfterDelay(0, [this] { startTovra(); });
    }
    gShell.DidResignActive = false;
}

void TovraAppController::startTovra()
{
    if (gShell.EngineStarted)
        ShellAssert("[TovraAppController startTovra:] called after Tovra has been initialized", __FILE__, __LINE__);
    StartEngineGraphics();
    DisplayManager::Instance().updateDisplayListInTovra();
    PlayerLoadFirstScene();
    showGameUI();
    createDisplayLink();
    PlayerSetFocus(true);
}

void TovraAppController::applicationWillResignActive(uikit::UIApplication&)
{
    ShellLine("-> applicationWillResignActive()");
    if (gShell.EngineStarted)
    {
        PlayerSetFocus(false);
        gShell.WasPausedBeforeResign = PlayerIsPaused();
        if (!gShell.WasPausedBeforeResign && unsigned(PlayerGetBackgroundBehavior()) <= 1u)
        {
            PlayerWillResignActive();
            repaint();
            PlayerSetPaused(true);
            uikit::NSRunLoop::mainRunLoop().DispatchAsync([this] {
                _snapshotView = createSnapshotView();
                if (_snapshotView != nullptr && _rootView != nullptr) _rootView->addSubview(_snapshotView.get());
            });
        }
    }
    gShell.DidResignActive = true;
}

void TovraAppController::applicationWillEnterForeground(uikit::UIApplication&)
{
    ShellLine("-> applicationWillEnterForeground()");
    if (gShell.EngineStarted && GetMainView() != nullptr) GetMainView()->recreateGLESSurfaceIfNeeded();
}

void TovraAppController::applicationDidEnterBackground(uikit::UIApplication&)
{
    ShellLine("-> applicationDidEnterBackground()");
}

void TovraAppController::applicationDidReceiveMemoryWarning(uikit::UIApplication&)
{
    ShellLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void TovraAppController::applicationWillTerminate(uikit::UIApplication&)
{
    ShellLine("-> applicationWillTerminate()");
    if (_displayLink != nullptr) _displayLink->invalidate();
    // Sensors first: their queue thread hands samples to the engine and its memory is the
    // engine's, so both go while the engine still runs.
    StopMotionUpdates();
    ShutdownEngineOnce();
}

bool TovraAppController::openURL(uikit::UIApplication&, const std::string& url)
{
    return openURL(url, std::string(), nullptr);
}

bool TovraAppController::openURL(const std::string& url, const std::string& sourceApplication, uikit::id annotation)
{
    uikit::NSDictionary::Entries entries;
    if (!url.empty()) entries["url"] = std::make_shared<uikit::NSString>(url);
    if (!sourceApplication.empty()) entries["sourceApplication"] = std::make_shared<uikit::NSString>(sourceApplication);
    if (annotation != nullptr) entries["annotation"] = annotation;
    PostAppNotification("kTovraOnOpenURL", std::make_shared<uikit::NSDictionary>(std::move(entries)));
    return true;
}

void TovraAppController::didReceiveLocalNotification(uikit::UIApplication&, const uikit::UILocalNotification& notification)
{
    uikit::NSDictionary::Entries info;
    info["notification"] = std::make_shared<uikit::UILocalNotification>(notification);
    PostAppNotification("kTovraDidReceiveLocalNotification", std::make_shared<uikit::NSDictionary>(std::move(info)));
    RecordReceivedLocalNotification(notification);
}

void TovraAppController::didReceiveRemoteNotification(uikit::UIApplication&, const uikit::NSDictionary& payload)
{
    didReceiveRemoteNotification(payload, nullptr);
}

void TovraAppController::didReceiveRemoteNotification(const uikit::NSDictionary& payload, const std::function<void(int)>& completion)
{
    PostAppNotification("kTovraDidReceiveRemoteNotification", std::make_shared<uikit::NSDictionary>(payload));
    RecordReceivedRemoteNotification(payload);
    if (completion) completion(1);
}

void TovraAppController::didRegisterForRemoteNotificationsWithDeviceToken(uikit::UIApplication&, const std::shared_ptr<const uikit::NSData>& token)
{
    uikit::NSDictionary::Entries info;
    if (token != nullptr) info["token"] = token;
    PostAppNotification("kTovraDidRegisterForRemoteNotificationsWithDeviceToken", std::make_shared<uikit::NSDictionary>(std::move(info)));
    SetRemoteNotificationDeviceToken(token);
}

void TovraAppController::didFailToRegisterForRemoteNotificationsWithError(uikit::UIApplication&, const uikit::NSError& error)
{
    uikit::NSDictionary::Entries info;
    info["error"] = std::make_shared<uikit::NSError>(error);
    PostAppNotification("kTovraDidFailToRegisterForRemoteNotificationsWithError", std::make_shared<uikit::NSDictionary>(std::move(info)));
    SetRemoteNotificationError(&error);
}
