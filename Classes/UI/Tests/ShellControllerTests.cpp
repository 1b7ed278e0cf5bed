// The application controller without the engine's frames: rendering-API selection, the display
// link's frame interval, the main view's reports, the root view controllers and the
// notifications they post.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Tovra/MetalHelper.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/Tests/ShellTestSupport.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Platform/iOS/ShellMetal.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/TargetFrameRate.h"

namespace
{
TEST(ShellRendering, ApiSelectionByListAndSystemVersion)
{
    struct Case
    {
        const char* name;
        const char* systemVersion;
        std::vector<int> renderers; // build settings: 16 Metal, 11 ES3, 8 ES2
        std::vector<int> creatable; // what the machine makes
        int selected;
        std::vector<int> tried;
    };
    const Case cases[] = {
        {"Metal first on OS 7 selects ES3 without Metal", "7.1", {16, 11, 8}, {4, 3, 2}, 3, {3}},
        {"Metal first on OS 9", "9.3", {16, 11, 8}, {4, 3, 2}, 4, {4}},
        {"no Metal device falls to ES3", "9.3", {16, 11, 8}, {3, 2}, 3, {4, 3}},
        {"ES3 before OS 7 is skipped", "6.1", {11, 8}, {3, 2}, 2, {2}},
        {"ES3 unavailable falls to ES2", "9.3", {11, 8}, {2}, 2, {3, 2}},
        {"empty list is ES2", "9.3", {}, {2, 3}, 2, {2}},
        {"only unknown renderers is ES2", "9.3", {21, 4}, {2, 3}, 2, {2}},
        {"only the first three entries are read", "9.3", {99, 98, 97, 11}, {3, 2}, 2, {2}},
        {"nothing can be made", "9.3", {11, 8}, {}, 0, {3, 2}},
    };
    for (const Case& c : cases)
    {
        uikit::DeviceProfile profile;
        profile.systemVersion = c.systemVersion;
        ShellFixture shell("", profile);
        ShellManagers build;
        for (int renderer : c.renderers) build.settings->m_GraphicsAPIs.push_back(renderer);
        std::vector<int> tried;
        RenderingAPIProbe saved = GetRenderingAPIProbe();
        GetRenderingAPIProbe().createGLContext = [&](int api) -> std::unique_ptr<eagl::EAGLContext> {
            tried.push_back(api);
            if (std::find(c.creatable.begin(), c.creatable.end(), api) == c.creatable.end()) return nullptr;
            return eagl::EAGLContext::initWithAPI(eagl::EAGLRenderingAPI(api));
        };
        GetRenderingAPIProbe().createMetalDevice = [&] {
            tried.push_back(4);
            return std::find(c.creatable.begin(), c.creatable.end(), 4) != c.creatable.end();
        };
        TovraAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(TovraSelectedRenderingAPI(), c.selected) << c.name;
        if (c.selected != 0)
        {
            EXPECT_EQ(GetSelectedRenderingAPI(), c.selected) << "the engine reads the same choice: " << c.name;
        }
        EXPECT_EQ(tried, c.tried) << c.name;
        EXPECT_EQ(GetSelectedGLContext() != nullptr, c.selected == 2 || c.selected == 3) << c.name;
        // Asking for the API after a failed selection, or selecting twice, is misuse.
        controller.renderingAPI();
        controller.selectRenderingAPI();
        ASSERT_EQ(shell.assertions.size(), 1u) << c.name;
        if (c.selected == 0)
            EXPECT_EQ(shell.assertions.at(0), "[TovraAppController renderingAPI] called before [TovraAppController selectRenderingApi]");
        else
            EXPECT_EQ(shell.assertions.at(0), "[TovraAppController selectRenderingApi] called twice");
        GetRenderingAPIProbe() = saved;
        ReleaseShellRendering();
        SetSelectedRenderingAPI(0);
    }
}

// The launch's own probe on the kit, a machine with Metal: a list naming an OpenGL ES code first, as
// every sample bundle does, keeps OpenGL ES; Metal first is Metal with its framework loaded; a
// framework or device withdrawn falls to the next entry, the framework unloaded again; unknown
// codes alone give OpenGL ES 2.
TEST(ShellRendering, ApiSelectionOnAMachineWithMetal)
{
    struct Case
    {
        const char* name;
        std::vector<int> renderers;
        void (*withdraw)();
        int selected;
    };
    const Case cases[] = {
        {"no list is ES2", {}, nullptr, 2},
        {"ES3 first keeps ES3", {11, 16}, nullptr, 3},
        {"ES2 first keeps ES2", {8, 16, 11}, nullptr, 2},
        {"unknown codes alone are ES2", {21, 4}, nullptr, 2},
        {"Metal first is Metal", {16, 11}, nullptr, 4},
        {"Metal without its framework falls to ES3", {16, 11}, [] { mtl::WithdrawMetalFramework(true); }, 3},
        {"Metal without a device falls to ES3", {16, 11}, [] { mtl::WithdrawMetalDevice(true); }, 3},
    };
    for (const Case& c : cases)
    {
        ShellFixture shell;
        ShellManagers build;
        for (int renderer : c.renderers) build.settings->m_GraphicsAPIs.push_back(renderer);
        if (c.withdraw != nullptr) c.withdraw();
        TovraAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(TovraSelectedRenderingAPI(), c.selected) << c.name;
        EXPECT_EQ(GetSelectedRenderingAPI(), c.selected) << c.name;
        const bool metal = c.selected == 4;
        EXPECT_EQ(GetMetalBundle() != nullptr, metal) << c.name;
        EXPECT_EQ(GetMetalDevice() != nullptr, metal) << c.name;
        EXPECT_EQ(mtl::LookupGlobalSymbol("MTLCreateSystemDefaultDevice") != nullptr, metal)
            << "the framework stays loaded only while it is the selection: " << c.name;
        if (metal)
        {
            EXPECT_NE(GetMetalBundle()->classNamed("MTLRenderPassDescriptor"), nullptr);
            EXPECT_EQ(GetMetalDevice(), mtl::MTLCreateSystemDefaultDevice());
        }
        ReleaseShellRendering();
        EXPECT_EQ(mtl::LookupGlobalSymbol("MTLCreateSystemDefaultDevice"), nullptr) << c.name;
        SetSelectedRenderingAPI(0);
        mtl::ResetMetalKit();
    }
}

TEST(ShellRendering, FrameIntervalAtCreationAndOnAChange)
{
    const std::map<int, int> atCreation = {{60, 1}, {45, 1}, {30, 2}, {25, 2}, {20, 3}, {1, 60}, {0, 2}, {-7, 2}, {120, 1}};
    for (auto [rate, interval] : atCreation) EXPECT_EQ(FrameIntervalAtCreation(rate), interval) << "created at " << rate;
    const std::map<int, int> onChange = {{60, 1}, {30, 2}, {20, 3}, {1, 60}, {0, 1}, {-7, 1}, {120, 1}, {7, 8}};
    for (auto [rate, interval] : onChange) EXPECT_EQ(FrameIntervalOnChange(rate), interval) << "changed to " << rate;
}

TEST(ShellRendering, DisplayLinkFollowsTheTargetRateAndAcceptsInputOnlyAtFullRate)
{
    ShellFixture shell;
    ShellTestController& app = shell.InstallController();
    struct Case
    {
        int rate;
        int interval;
    };
    for (const Case& c : {Case{60, 1}, Case{30, 2}, Case{-1, 2}})
    {
        ResetShellState();
        SetTargetFrameRate(c.rate);
        app.createDisplayLink();
        ASSERT_NE(app.displayLink(), nullptr);
        EXPECT_EQ(app.displayLink()->frameInterval(), c.interval) << c.rate;
        EXPECT_EQ(Shell().AcceptInputEachFrame, c.interval == 1 && GetProcessorCount() > 1) << c.rate;
        // A script's change reaches the link through the engine's listener; the input rule stays.
        const bool accept = Shell().AcceptInputEachFrame;
        SetTargetFrameRate(0);
        EXPECT_EQ(app.displayLink()->frameInterval(), 1);
        SetTargetFrameRate(20);
        EXPECT_EQ(app.displayLink()->frameInterval(), 3);
        EXPECT_EQ(Shell().AcceptInputEachFrame, accept);
    }
    SetTargetFrameRateListener(nullptr);
    SetTargetFrameRate(-1);
}

// The main display with its surface on the Metal kit, for one test: the framework and its device
// loaded as the launch loads them.
class MetalMainDisplay
{
public:
    MetalMainDisplay()
    {
        EXPECT_TRUE(LoadMetalFramework());
        SetSelectedRenderingAPI(apiMetal);
        DisplayManager::Initialize();
        main = DisplayManager::Instance().mainDisplay();
        main->createWithWindow(&m_Window, &m_View);
        RenderingSurfaceParams params{};
        main->recreateSurface(params);
    }
    ~MetalMainDisplay()
    {
        MetalEndFrame();
        ReleaseShellRendering();
        SetSelectedRenderingAPI(0);
        mtl::ResetMetalKit();
    }
    MetalMainDisplay(const MetalMainDisplay&) = delete;
    MetalMainDisplay& operator=(const MetalMainDisplay&) = delete;

    DisplayConnection* main = nullptr;

private:
    uikit::UIWindow m_Window{uikit::CGRectMake(0, 0, 40, 20)};
    uikit::UIView m_View{uikit::CGRectMake(0, 0, 40, 20)};
};

TEST(ShellRendering, PresentsNothingWhileInactiveOrSkipped)
{
    // The main display on the Metal kit: a present applies a pending resolution request, which
    // shows whether the present ran.
    ShellFixture shell;
    shell.InstallController();
    MetalMainDisplay metal;
    DisplayConnection* main = metal.main;
    struct Case
    {
        bool resigned, skip;
        bool presents;
    };
    for (const Case& c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, false}, Case{false, false, true}})
    {
        main->requestRenderingResolution(10, 10);
        Shell().DidResignActive = c.resigned;
        Shell().SkipPresent = c.skip;
        NotifyFramePresent();
        EXPECT_EQ(main->needsRecreateSurface(), !c.presents) << c.resigned << c.skip;
    }
    EXPECT_EQ(main->surface()->targetW, 10u);
}

TEST(ShellRendering, RunFrameRunsItsStepsInOrder)
{
    // The main display on the Metal kit, rendered by the Metal device, where every step of a frame
    // leaves a mark: the frame's command buffer exists from the device's frame start, the display's
    // drawable from the first BeginFrame of the frame to the display's frame end, the present goes
    // into the frame's command buffer, and that buffer is committed at the engine's end of frame,
    // after the present.
    ShellFixture shell;
    ShellManagers managers;
    ShellTestController& app = shell.InstallController();
    MetalMainDisplay metal;
    DisplayConnection* main = metal.main;
    app.SetMainDisplay(main);
    TovraDisplaySurfaceMTL* surface = main->surfaceMTL();
    ASSERT_NE(surface, nullptr);
    GfxDevice* device = CreateGfxDeviceFor(apiMetal, 1, 0);
    ASSERT_NE(device, nullptr);

    static std::vector<std::string> trace;
    static TovraDisplaySurfaceMTL* traced = nullptr;
    static mtl::CAMetalDrawableRef presented;
    trace.clear();
    traced = surface;
    presented.reset();
    PlayerShellCallbacks& callbacks = GetPlayerShellCallbacks();
    const PlayerShellCallbacks savedCallbacks = callbacks;
    callbacks.updateMotionSensors = [] {
        trace.push_back(std::string("input") + (MetalCurrentCommandBuffer() != nullptr ? " (frame begun)" : ""));
    };
    ShellMetalHooks& hooks = GetShellMetalHooks();
    static ShellMetalHooks shellHooks;
    shellHooks = hooks;
    hooks.startFrameRendering = [] {
        const mtl::MTLCommandBufferRef buffer = MetalCurrentCommandBuffer();
        trace.push_back(std::string("start displays") + (buffer != nullptr ? " (frame begun)" : ""));
        if (buffer != nullptr)
            buffer->addCompletedHandler([] {
                trace.push_back(std::string("commit") + (presented != nullptr && presented->presented ? " (presented)" : "") +
                                (traced->drawable != nullptr ? " (display drawing)" : ""));
            });
        shellHooks.startFrameRendering();
    };
    hooks.notifyFramePresented = [](const GfxDeviceStats& statistics) {
        presented = traced->drawable;
        trace.push_back(std::string("present") + (presented != nullptr ? " (display drawing)" : ""));
        shellHooks.notifyFramePresented(statistics);
    };
    PlayerLoopServices& services = GetPlayerLoopServices();
    const PlayerLoopServices savedServices = services;
    services.deliverShellNotifications = [] {
        trace.push_back(std::string("player loop") + (MetalCurrentCommandBuffer() != nullptr ? " (frame begun)" : "") +
                        (traced->drawable != nullptr ? " (display drawing)" : ""));
    };
    Shell().AcceptInputEachFrame = true;
    uikit::NSRunLoop::mainRunLoop().PostInputEvent([] { trace.push_back("pending input"); });
    app.frameRun = [] { trace.push_back("frame done"); };

    const mtl::MTLCommandQueueRef queue = surface->commandQueue;
    ASSERT_NE(queue, nullptr);
    const size_t buffersBefore = queue->buffersMade();
    RunFrame();

    const std::vector<std::string> expected = {
        "input",
        "player loop (frame begun)",
        "start displays (frame begun)",
        "present (display drawing)",
        "commit (presented)",
        "pending input",
        "frame done",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(surface->drawable, nullptr) << "the display let its drawable go at its frame end";

    // One command buffer a frame, committed and completed by the end of it.
    RunFrame();
    RunFrame();
    EXPECT_EQ(queue->buffersMade() - buffersBefore, 3u);
    EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);
    EXPECT_EQ(GetMetalDeviceState().lastCompletedFrame.load(), GetMetalDeviceState().frameCounter.load());

    // A paused engine repaints without a frame.
    trace.clear();
    SetPlayerPause(kPlayerPaused);
    EXPECT_TRUE(PlayerIsPaused());
    app.TovraAppController::repaint();
    EXPECT_TRUE(trace.empty()) << ::testing::PrintToString(trace);
    SetPlayerPause(kPlayerRunning);

    callbacks = savedCallbacks;
    hooks = shellHooks;
    services = savedServices;
    app.frameRun = nullptr;
    presented.reset();
    DestroyGfxDevice(device);
}

TEST(ShellRendering, TheAppControllerIsTheDelegateOnlyWhileThatIsAController)
{
    ShellFixture shell;
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    EXPECT_EQ(GetAppController(), nullptr) << "no delegate";
    ShellTestController& first = shell.InstallController();
    EXPECT_EQ(GetAppController(), &first);
    {
        const TovraAppController newer;
        EXPECT_EQ(GetAppController(), &first) << "a newer controller that is not the delegate";
    }
    EXPECT_EQ(GetAppController(), &first) << "after the newer one went";
    ShellTestController& second = shell.InstallController();
    EXPECT_EQ(GetAppController(), &second) << "the first one replaced";
    application.SetDelegate(std::make_unique<uikit::UIApplicationDelegate>());
    EXPECT_EQ(GetAppController(), nullptr) << "a delegate of another class";
    application.SetDelegate(nullptr);
    EXPECT_EQ(GetAppController(), nullptr);
}

TEST(ShellMainView, LayoutReportsSizeAndOrientationAndMarksOnlyAChange)
{
    ShellFixture shell;
    TovraView view(uikit::CGRectMake(0, 0, 320, 480), 2.0);
    EXPECT_EQ(GetIOSScreenState().surfaceWidth, 640);
    EXPECT_EQ(GetIOSScreenState().surfaceHeight, 960);
    view.layoutSubviews();
    EXPECT_FALSE(view.needsRecreate()) << "an unchanged layout";

    // From-orientation 0 takes the target directly; otherwise the turn between them applies.
    view.willRotateToOrientation(1, 0);
    EXPECT_EQ(view.contentOrientation(), 1);
    view.willRotateToOrientation(3, 1);
    EXPECT_EQ(view.contentOrientation(), 3);
    view.willRotateToOrientation(9, 0);
    EXPECT_EQ(view.contentOrientation(), 1) << "values above 4 are portrait";

    // A landscape size with a portrait orientation is corrected by the engine's report.
    view.frame.size = uikit::CGSize{480, 320};
    view.layoutSubviews();
    EXPECT_TRUE(view.needsRecreate());
    EXPECT_EQ(view.contentOrientation(), 3);
    EXPECT_EQ(GetIOSScreenState().surfaceWidth, 960);
    // Before the graphics exist, a re-creation only clears the mark.
    view.recreateGLESSurface();
    EXPECT_FALSE(view.needsRecreate());
}

TEST(ShellMainView, ListenersObserveAllSevenNotificationsUntilUnregistered)
{
    ShellFixture shell;
    std::vector<std::string> heard;
    TovraViewControllerListener listener;
    auto record = [&heard](const uikit::NSNotification& n) { heard.push_back(n.name); };
    listener.viewDidLayoutSubviews = listener.viewDidDisappear = listener.viewWillDisappear = listener.viewDidAppear =
        listener.viewWillAppear = listener.interfaceWillChangeOrientation = listener.interfaceDidChangeOrientation = record;
    TovraViewControllerListener partial;
    partial.viewDidAppear = record;
    RegisterViewControllerListener(&listener);
    RegisterViewControllerListener(&partial);
    const std::vector<std::string> names = {"kTovraViewDidLayoutSubviews", "kTovraViewDidDisappear", "kTovraViewWillDisappear",
                                            "kTovraViewDidAppear", "kTovraViewWillAppear", "kTovraInterfaceWillChangeOrientation",
                                            "kTovraInterfaceDidChangeOrientation"};
    for (const std::string& name : names) PostViewControllerNotification(name);
    std::vector<std::string> expected = names;
    expected.insert(expected.begin() + 4, "kTovraViewDidAppear");
    EXPECT_EQ(heard, expected);

    UnregisterViewControllerListener(&listener);
    UnregisterViewControllerListener(&partial);
    heard.clear();
    for (const std::string& name : names) PostViewControllerNotification(name);
    EXPECT_TRUE(heard.empty());
}

TEST(ShellViewControllers, ARequestFrom1To4SwapsTheRootControllerOnceAtTheNextRepaint)
{
    ShellFixture shell;
    ShellManagers build;
    ShellTestController& app = shell.InstallController();
    GetIOSScreenState().requestedOrientation = 1;
    app.createUI();
    TovraViewControllerBase* portrait = app.viewControllerForOrientation(1);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(app.rootViewController(), portrait);
    EXPECT_EQ(app.interfaceOrientation(), 1);
    EXPECT_EQ(app.rootView(), app.tovraView());
    EXPECT_EQ(portrait->view(), app.tovraView());

    std::vector<std::string> heard;
    TovraViewControllerListener listener;
    listener.viewWillAppear = [&heard](const uikit::NSNotification&) { heard.push_back("appear"); };
    RegisterViewControllerListener(&listener);

    // The engine asks for landscape left while paused: the repaint applies it, runs no frame.
    SetPlayerPause(kPlayerPaused);
    ASSERT_TRUE(PlayerIsPaused());
    GetIOSScreenState().requestedOrientation = 4;
    EXPECT_EQ(app.rootViewController(), portrait) << "nothing before the repaint";
    app.repaint();
    TovraViewControllerBase* landscape = app.viewControllerForOrientation(4);
    ASSERT_NE(landscape, nullptr);
    EXPECT_NE(dynamic_cast<TovraLandscapeLeftOnlyViewController*>(landscape), nullptr);
    EXPECT_EQ(app.rootViewController(), landscape);
    EXPECT_EQ(app.window()->rootViewController(), landscape);
    EXPECT_EQ(landscape->view(), app.tovraView()) << "the game view moved to the new controller";
    EXPECT_FALSE(portrait->isViewLoaded());
    EXPECT_EQ(app.interfaceOrientation(), 4);
    EXPECT_EQ(uikit::UIApplication::sharedApplication().statusBarOrientation(), uikit::UIInterfaceOrientationLandscapeLeft);
    app.repaint();
    app.repaint();
    EXPECT_EQ(heard.size(), 1u) << "swapped once";
    EXPECT_EQ(app.rootViewController(), landscape);
    EXPECT_GT(app.tovraView()->bounds().size.width, app.tovraView()->bounds().size.height) << "the interface turned";
    UnregisterViewControllerListener(&listener);

    // Switching to auto-rotation makes the auto-rotating controller the root.
    GetIOSScreenState().requestedOrientation = 5;
    app.repaint();
    EXPECT_NE(dynamic_cast<TovraDefaultViewController*>(app.rootViewController()), nullptr);
    EXPECT_EQ(app.rootViewController(), app.viewControllerForOrientation(0));
    EXPECT_EQ(app.viewControllerForOrientation(0)->view(), app.tovraView());
    EXPECT_TRUE(shell.assertions.empty()) << shell.assertions.front();

    // Bad orientations are misuse.
    EXPECT_EQ(app.createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(app.createTovraViewControllerForOrientation(7), nullptr);
    EXPECT_EQ(shell.assertions, (std::vector<std::string>{"Bad UIInterfaceOrientation provided", "bad UIInterfaceOrientation provided"}));
}

TEST(ShellViewControllers, RotationsReachTheMainViewOnlyForSupportedOrientations)
{
    ShellFixture shell;
    ShellManagers build;
    ShellTestController& app = shell.InstallController();
    GetIOSScreenState().requestedOrientation = 5;
    app.createUI();
    HideActivityIndicator();
    HideSplashScreen();
    app.window()->setRootViewController(app.rootViewController());
    uikit::UIApplication::sharedApplication().SetKeyWindow(app.window());
    // Without a screen manager no orientation is allowed: a rotation changes nothing.
    uikit::UIApplication::sharedApplication().Rotate(uikit::UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(app.interfaceOrientation(), 1);
    EXPECT_EQ(app.tovraView()->contentOrientation(), 1);
}
} // namespace
