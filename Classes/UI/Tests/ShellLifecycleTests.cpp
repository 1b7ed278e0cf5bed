// The application controller's lifecycle without the engine's frames: the deferred start, pause
// and focus around resigning by background behaviour, the quit path, and where engine entries go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "Classes/UI/Tests/ShellTestSupport.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/TargetFrameRate.h"

namespace
{
TEST(ShellLifecycle, ActivationsBeforeTheDeferredStartStartOnce)
{
    ShellFixture shell;
    ShellTestController& app = shell.InstallController();
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    testing::internal::CaptureStdout();
    application.BecomeActive();
    application.BecomeActive();
    application.ResignActive();
    application.BecomeActive();
    EXPECT_EQ(app.starts, 0) << "the start waits for a later turn of the run loop";
    EXPECT_TRUE(Shell().StartScheduled);
    uikit::NSRunLoop::mainRunLoop().RunOneTurn();
    uikit::NSRunLoop::mainRunLoop().RunOneTurn();
    EXPECT_EQ(app.starts, 1);
    EXPECT_FALSE(Shell().DidResignActive);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidBecomeActive()\n-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n"
              "-> applicationDidBecomeActive()\n");
}

TEST(ShellLifecycle, ResigningPausesByBackgroundBehaviourAndResumesOnlyWhatItPaused)
{
    struct Case
    {
        const char* name;
        int behaviour;
        bool pausedByScript;
        bool pausedAfterResign;
        bool repaintedOnResign;
        bool snapshot;
        bool pausedAfterActivation;
    };
    const Case cases[] = {
        {"suspend", 0, false, true, true, true, false},
        {"exit", 1, false, true, true, true, false},
        {"keep running", 2, false, false, false, false, false},
        {"unknown value keeps running", 7, false, false, false, false, false},
        {"paused by a script", 0, true, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        ShellFixture shell;
        ShellManagers managers;
        managers.player->iosAppInBackgroundBehavior = c.behaviour;
        ShellTestController& app = shell.InstallController();
        app.SetRootView();
        Shell().EngineStarted = true;
        Shell().OSVersion80OrNewer = true;
        if (c.pausedByScript) PlayerSetPaused(true);
        uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
        testing::internal::CaptureStdout();
        application.ResignActive();
        EXPECT_EQ(PlayerIsPaused(), c.pausedAfterResign) << c.name;
        EXPECT_EQ(app.repaints, c.repaintedOnResign ? 1 : 0) << c.name;
        EXPECT_EQ(Shell().WasPausedBeforeResign, c.pausedByScript) << c.name;
        EXPECT_TRUE(Shell().DidResignActive) << c.name;
        // The snapshot is made on the main queue after the resign.
        EXPECT_EQ(app.snapshotView(), nullptr) << c.name;
        uikit::NSRunLoop::mainRunLoop().RunOneTurn();
        EXPECT_EQ(app.snapshotView() != nullptr, c.snapshot) << c.name;
        if (c.snapshot)
        {
            EXPECT_EQ(app.snapshotView()->superview(), app.rootView()) << c.name;
        }

        application.BecomeActive();
        EXPECT_EQ(app.snapshotView(), nullptr) << c.name;
        EXPECT_EQ(PlayerIsPaused(), c.pausedAfterActivation) << c.name;
        EXPECT_EQ(app.starts, 0) << "a running engine is not started again: " << c.name;
        testing::internal::GetCapturedStdout();
    }
}

TEST(ShellLifecycle, QuitWithAHandlerDrawsNoMoreFramesAndWithoutOneExits)
{
    // A forked child of a process with running threads can inherit a held lock and hang at exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShellFixture shell;
    ShellTestController& app = shell.InstallController();
    EXPECT_EXIT(QuitApplication(), testing::ExitedWithCode(0), "");

    int handled = 0;
    app.setQuitHandler([&handled] { ++handled; });
    EXPECT_NE(GetPlayerShellCallbacks().quitHandler, nullptr) << "the entry points hand a quit to the shell";
    Shell().EngineStarted = true;
    app.createDisplayLink();
    uikit::NSRunLoop::mainRunLoop().RunUntil(0.1);
    const int before = app.repaints;
    EXPECT_GT(before, 0) << "the display link draws while active";
    GetPlayerShellCallbacks().quitHandler();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(Shell().DidResignActive);
    uikit::NSRunLoop::mainRunLoop().RunUntil(0.2);
    EXPECT_EQ(app.repaints, before) << "no frames after the quit";
    app.setQuitHandler(nullptr);
    EXPECT_EQ(GetPlayerShellCallbacks().quitHandler, nullptr);
    SetTargetFrameRateListener(nullptr);
}

// In a child: whether an engine console entry reaches the system log after the shell's set-up
// with standard output on a file (positionable) or on a pipe (not).
int SystemLogGetsConsoleEntries(bool stdoutOnFile)
{
    if (stdoutOnFile)
    {
        char path[] = "/tmp/tovra-shell-stdout-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0 || std::freopen(path, "w", stdout) == nullptr) return 5;
        close(fd);
        unlink(path);
    }
    else
    {
        int fds[2];
        if (pipe(fds) != 0 || dup2(fds[1], 1) < 0) return 5;
    }
    bool logged = false;
    uikit::SetSystemLogSink([&logged](const std::string& line) { logged |= line.find("console entry") != std::string::npos; });
    InitApplicationShell();
    ConsolePrintf("console entry\n");
    return logged ? 3 : 4;
}

TEST(ShellLifecycle, TheSystemLogTakesEngineEntriesOnlyWithoutAPositionableOutput)
{
    // A forked child of a process with running threads can inherit a held lock and hang at exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(SystemLogGetsConsoleEntries(false)), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(std::exit(SystemLogGetsConsoleEntries(true)), testing::ExitedWithCode(4), "");
}

TEST(ShellLifecycle, NotificationsAndURLsArePostedWithTheirObjects)
{
    ShellFixture shell;
    ShellTestController& app = shell.InstallController();
    std::vector<std::string> keys;
    uikit::NSNotificationCenter::defaultCenter().addObserver("kTovraOnOpenURL", [&keys, &app](const uikit::NSNotification& n) {
        EXPECT_EQ(n.object, &app);
        keys = n.userInfo->allKeys();
    });
    EXPECT_TRUE(app.openURL("tovra://open", "", std::make_shared<uikit::NSString>("note")));
    EXPECT_EQ(keys, (std::vector<std::string>{"annotation", "url"})) << "no source application given";
    EXPECT_TRUE(app.openURL("tovra://open", "com.example", nullptr));
    EXPECT_EQ(keys, (std::vector<std::string>{"sourceApplication", "url"}));

    int completions = 0;
    uikit::NSDictionary payload(uikit::NSDictionary::Entries{});
    app.didReceiveRemoteNotification(payload, [&completions](int result) {
        EXPECT_EQ(result, 1);
        ++completions;
    });
    app.didReceiveRemoteNotification(payload, nullptr);
    EXPECT_EQ(completions, 1);
}
} // namespace
