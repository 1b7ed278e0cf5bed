#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

using namespace uikit;

namespace
{
class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Clock = std::make_shared<VirtualClock>();
        NSRunLoop::mainRunLoop().Reset(m_Clock);
        NSNotificationCenter::defaultCenter().RemoveAllObservers();
        UIApplication::sharedApplication().Reset();
    }
    void TearDown() override
    {
        NSNotificationCenter::defaultCenter().RemoveAllObservers();
        UIApplication::sharedApplication().Reset();
        NSRunLoop::mainRunLoop().Reset(std::make_shared<VirtualClock>());
    }
    std::shared_ptr<VirtualClock> m_Clock;
    std::vector<std::string> m_Order;
};
} // namespace

TEST_F(RunLoopTest, ZeroDelayCallsRunAfterTheCurrentTurn)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.DispatchAsync([&] {
        m_Order.push_back("block 1");
        PerformAfterDelay(0, [&] { m_Order.push_back("delayed from block 1"); });
        loop.DispatchAsync([&] { m_Order.push_back("block from block 1"); });
    });
    loop.DispatchAsync([&] { m_Order.push_back("block 2"); });
    PerformAfterDelay(0, [&] { m_Order.push_back("delayed 0"); });

    ASSERT_TRUE(loop.RunOneTurn());
    EXPECT_EQ(m_Order, (std::vector<std::string>{"block 1", "block 2", "delayed 0"}));
    ASSERT_TRUE(loop.RunOneTurn());
    EXPECT_EQ(m_Order, (std::vector<std::string>{"block 1", "block 2", "delayed 0", "block from block 1",
                                                 "delayed from block 1"}));
    EXPECT_FALSE(loop.RunOneTurn());
}

TEST_F(RunLoopTest, TimersFireByDueTimeOnTheVirtualClock)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    PerformAfterDelay(0.5, [&] { m_Order.push_back("0.5 first"); });
    PerformAfterDelay(0.25, [&] { m_Order.push_back("0.25"); });
    PerformAfterDelay(0.5, [&] { m_Order.push_back("0.5 second"); });
    TimerHandle cancelled = loop.ScheduleTimer(0.3, 0, [&] { m_Order.push_back("cancelled"); });
    loop.InvalidateTimer(cancelled);
    loop.RunUntil(1.0);
    EXPECT_EQ(m_Order, (std::vector<std::string>{"0.25", "0.5 first", "0.5 second"}));
    EXPECT_DOUBLE_EQ(loop.Now(), 1.0);
}

TEST_F(RunLoopTest, DisplayLinkTicksSixtyTimesASecondOfVirtualTime)
{
    std::vector<double> stamps;
    CADisplayLink link([&](CADisplayLink& l) { stamps.push_back(l.timestamp()); });
    link.addToRunLoop(NSRunLoop::mainRunLoop());
    NSRunLoop::mainRunLoop().RunUntil(1.0);
    ASSERT_EQ(stamps.size(), 60u);
    EXPECT_NEAR(stamps[0], 1.0 / 60, 1e-12);
    EXPECT_NEAR(stamps[59], 1.0, 1e-9);

    stamps.clear();
    link.setFrameInterval(2);
    NSRunLoop::mainRunLoop().RunUntil(2.0);
    EXPECT_EQ(stamps.size(), 30u);

    stamps.clear();
    link.setPaused(true);
    NSRunLoop::mainRunLoop().RunUntil(3.0);
    EXPECT_TRUE(stamps.empty());
    link.invalidate();
}

TEST_F(RunLoopTest, NotificationsReachObserversInOrderOfAdding)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    ObserverToken second = 0;
    center.addObserver("Ping", [&](const NSNotification&) {
        m_Order.push_back("first");
        center.addObserver("Ping", [&](const NSNotification&) { m_Order.push_back("late"); });
        center.removeObserver(second);
    });
    second = center.addObserver("Ping", [&](const NSNotification&) { m_Order.push_back("second"); });
    center.addObserver("", [&](const NSNotification& n) { m_Order.push_back("all:" + n.name); });
    center.postNotificationName("Ping");
    EXPECT_EQ(m_Order, (std::vector<std::string>{"first", "all:Ping"}));
    m_Order.clear();
    center.postNotificationName("Other");
    EXPECT_EQ(m_Order, (std::vector<std::string>{"all:Other"}));
}

namespace
{
std::vector<std::string>* gDelegateLog = nullptr;

class RecordingDelegate : public UIApplicationDelegate
{
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const std::shared_ptr<const NSDictionary>&) override
    {
        gDelegateLog->push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { gDelegateLog->push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { gDelegateLog->push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { gDelegateLog->push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { gDelegateLog->push_back("foreground"); }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { gDelegateLog->push_back("memory"); }
    void applicationWillTerminate(UIApplication&) override { gDelegateLog->push_back("terminate"); }
    void didReceiveLocalNotification(UIApplication&, const UILocalNotification& n) override
    {
        gDelegateLog->push_back("local " + n.alertBody->UTF8String());
    }
    void didReceiveRemoteNotification(UIApplication&, const NSDictionary& payload) override
    {
        gDelegateLog->push_back("remote " + std::to_string(payload.count()));
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::shared_ptr<const NSData>& token) override
    {
        gDelegateLog->push_back("token " + std::to_string(token->length()));
    }
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) override
    {
        gDelegateLog->push_back("error " + error.localizedDescription());
    }
};

class TouchView : public UIView
{
public:
    void touchesBegan(const std::vector<UITouch>& t) override { gDelegateLog->push_back("touch " + std::to_string(int(t[0].location.x))); }
};

class RootController : public UIViewController
{
public:
    void loadView() override { setView(std::make_unique<TouchView>()); }
    // Upside down is not supported: that rotation is ignored.
    uint32_t supportedInterfaceOrientations() override
    {
        return OrientationMask(UIInterfaceOrientationPortrait) | OrientationMask(UIInterfaceOrientationLandscapeRight);
    }
    void viewWillTransitionToSize(CGSize size) override
    {
        gDelegateLog->push_back("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    }
};
} // namespace

TEST_F(RunLoopTest, ApplicationMainRunsAScriptedSessionThroughTheDelegateByClassName)
{
    gDelegateLog = &m_Order;
    RegisterDelegateClass("RecordingDelegate", [] { return std::make_unique<RecordingDelegate>(); });
    NSNotificationCenter::defaultCenter().addObserver(UIApplicationWillResignActiveNotification,
                                                      [&](const NSNotification&) { m_Order.push_back("resign notified"); });
    UIWindow window(CGRectMake(0, 0, 320, 480));
    RootController root;
    window.setRootViewController(&root);
    window.makeKeyAndVisible();

    ASSERT_TRUE(UIApplication::sharedApplication().ScheduleEventScript(
        "# a short session\n"
        "0.1 touch began 12 30\n"
        "0.2 rotate 2\n"
        "0.3 rotate 3\n"
        "0.4 resign\n"
        "0.5 background\n"
        "0.6 memory-warning\n"
        "0.7 foreground\n"
        "0.8 terminate\n"
        "9 touch began 1 1\n"));
    EXPECT_EQ(UIApplicationMain(0, nullptr, "RecordingDelegate"), 0);
    EXPECT_EQ(m_Order, (std::vector<std::string>{"launch", "active", "touch 12", "size 480x320", "resign",
                                                 "resign notified", "background", "memory", "foreground", "terminate"}));
    EXPECT_DOUBLE_EQ(NSRunLoop::mainRunLoop().Now(), 0.8);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
    gDelegateLog = nullptr;

    SetSystemLogSink([](const std::string&) {});
    EXPECT_EQ(UIApplicationMain(0, nullptr, "NoSuchDelegate"), 1);
    EXPECT_FALSE(UIApplication::sharedApplication().ScheduleEventScript("soon active\n"));
    EXPECT_FALSE(UIApplication::sharedApplication().SendScriptedEvent("rotate 9"));
    SetSystemLogSink(nullptr);
}

TEST_F(RunLoopTest, ScreensConnectAndDisconnectByScript)
{
    std::vector<std::string> names;
    NSNotificationCenter::defaultCenter().addObserver("", [&](const NSNotification& n) { names.push_back(n.name); });
    UIApplication& app = UIApplication::sharedApplication();
    ASSERT_TRUE(app.SendScriptedEvent("screen-connect 1920 1080 1"));
    ASSERT_EQ(UIScreen::screens().size(), 2u);
    EXPECT_EQ(UIScreen::screens()[1]->bounds.size.width, 1920);
    ASSERT_TRUE(app.SendScriptedEvent("screen-disconnect 1"));
    EXPECT_EQ(UIScreen::screens().size(), 1u);
    EXPECT_EQ(names, (std::vector<std::string>{UIScreenDidConnectNotification, UIScreenDidDisconnectNotification}));
}

TEST(RunLoopConcurrency, BlocksFromOtherThreadsRunInTheirQueueOrder)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.Reset(std::make_shared<RealClock>());
    std::vector<int> seen;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            loop.DispatchAsync([&seen, i] { seen.push_back(i); });
        loop.DispatchAsync([&] { loop.Stop(); });
    });
    loop.Run();
    poster.join();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    loop.Reset(std::make_shared<VirtualClock>());
}

TEST_F(RunLoopTest, EventScriptsFromAFileAndTheAssertionHandler)
{
    std::string path = (std::filesystem::temp_directory_path() / "uikit-events-test.txt").string();
    std::ofstream(path) << "0.5 memory-warning\n0.25 background\n";
    NSNotificationCenter::defaultCenter().addObserver("", [&](const NSNotification& n) { m_Order.push_back(n.name); });
    ASSERT_TRUE(UIApplication::sharedApplication().ScheduleEventScriptFile(path));
    std::filesystem::remove(path);
    NSRunLoop::mainRunLoop().RunUntil(1);
    EXPECT_EQ(m_Order, (std::vector<std::string>{UIApplicationDidEnterBackgroundNotification,
                                                 UIApplicationDidReceiveMemoryWarningNotification}));
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationStateBackground);
    SetSystemLogSink([](const std::string&) {});
    EXPECT_FALSE(UIApplication::sharedApplication().ScheduleEventScriptFile(path));
    SetSystemLogSink(nullptr);

    std::string failed;
    SetAssertionHandler([&](const char* condition, const char*, int) { failed = condition; });
    UIKIT_ASSERT(1 + 1 == 2);
    EXPECT_EQ(failed, "");
    UIKIT_ASSERT(m_Order.empty());
    EXPECT_EQ(failed, "m_Order.empty()");
    SetAssertionHandler(nullptr);

    // Without a handler the failure ends the program, saying why on standard error even when the
    // system log goes elsewhere.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetSystemLogSink([](const std::string&) {});
            HandleFailedAssertion("orientation != 0", "Shell.cpp", 41);
        },
        "\\*\\*\\* Assertion failure: orientation != 0 \\(Shell\\.cpp:41\\)");
}

TEST_F(RunLoopTest, NotificationEventsReachTheDelegate)
{
    gDelegateLog = &m_Order;
    UIApplication& application = UIApplication::sharedApplication();
    application.SetDelegate(std::make_unique<RecordingDelegate>());
    UILocalNotification local;
    local.alertBody = std::make_shared<NSString>("wake");
    application.ReceiveLocalNotification(local);
    application.ReceiveRemoteNotification(NSDictionary({{"aps", std::make_shared<NSDictionary>(NSDictionary::Entries{})}}));
    application.RegisterForRemoteNotifications(std::make_shared<NSData>(std::vector<uint8_t>{1, 2}));
    application.FailToRegisterForRemoteNotifications(NSError("offline"));
    EXPECT_EQ(m_Order, (std::vector<std::string>{"local wake", "remote 1", "token 2", "error offline"}));
    application.SetDelegate(nullptr);
    gDelegateLog = nullptr;
}

namespace
{
// Keeps the notifications the application hands its delegate.
class NotificationKeeper : public UIApplicationDelegate
{
public:
    void didReceiveLocalNotification(UIApplication&, const UILocalNotification& n) override { local->push_back(n); }
    void didReceiveRemoteNotification(UIApplication&, const NSDictionary& payload) override
    {
        remote->push_back(payload.EntriesMap());
    }
    std::vector<UILocalNotification>* local = nullptr;
    std::vector<NSDictionary::Entries>* remote = nullptr;
};
} // namespace

// Notification lines carry their properties and payloads as property-list dictionaries; a line that
// names an unknown property, one of the wrong kind, or no dictionary is logged and delivers nothing.
TEST_F(RunLoopTest, NotificationLinesReachTheDelegateAndBadOnesNothing)
{
    std::vector<UILocalNotification> local;
    std::vector<NSDictionary::Entries> remote;
    auto keeper = std::make_unique<NotificationKeeper>();
    keeper->local = &local;
    keeper->remote = &remote;
    UIApplication& app = UIApplication::sharedApplication();
    app.SetDelegate(std::move(keeper));

    ASSERT_TRUE(app.SendScriptedEvent(
        "local-notification <dict><key>alertBody</key><string>Tea at five</string>"
        "<key>fireDate</key><date>2027-03-04T17:00:00Z</date><key>hasAction</key><false/>"
        "<key>applicationIconBadgeNumber</key><integer>3</integer><key>timeZone</key><string>Europe/Oslo</string>"
        "<key>repeatInterval</key><integer>16</integer><key>userInfo</key><dict><key>room</key><string>B2</string></dict></dict>"));
    ASSERT_TRUE(app.SendScriptedEvent("local-notification <dict/>"));
    ASSERT_TRUE(app.SendScriptedEvent(
        "remote-notification <dict><key>aps</key><dict><key>alert</key><string>Hi</string></dict>"
        "<key>level</key><integer>4</integer></dict>"));
    ASSERT_EQ(local.size(), 2u);
    const UILocalNotification& tea = local[0];
    ASSERT_NE(tea.alertBody, nullptr);
    EXPECT_EQ(tea.alertBody->UTF8String(), "Tea at five");
    ASSERT_NE(tea.fireDate, nullptr);
    EXPECT_EQ(tea.fireDate->ISO8601Text(), "2027-03-04T17:00:00Z");
    EXPECT_FALSE(tea.hasAction);
    EXPECT_EQ(tea.applicationIconBadgeNumber, 3);
    ASSERT_NE(tea.timeZone, nullptr);
    EXPECT_EQ(tea.timeZone->name(), "Europe/Oslo");
    EXPECT_EQ(tea.repeatInterval, 16u);
    ASSERT_NE(tea.userInfo, nullptr);
    EXPECT_TRUE(IsEqual(tea.userInfo->objectForKey("room"), std::make_shared<NSString>("B2")));
    EXPECT_EQ(local[1].alertBody, nullptr);
    EXPECT_EQ(local[1].fireDate, nullptr);
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_EQ(remote[0].size(), 2u);

    std::vector<std::string> logged;
    SetSystemLogSink([&](const std::string& line) { logged.push_back(line); });
    for (const char* line :
         {"local-notification", "local-notification <array/>", "local-notification <dict><key>alertBody</key>",
          "local-notification <dict><key>colour</key><string>red</string></dict>",
          "local-notification <dict><key>fireDate</key><string>tomorrow</string></dict>",
          "local-notification <dict><key>hasAction</key><integer>1</integer></dict>",
          "local-notification <dict><key>repeatInterval</key><integer>-2</integer></dict>",
          "local-notification <dict><key>applicationIconBadgeNumber</key><real>1.5</real></dict>",
          "local-notification <dict><key>timeZone</key><string></string></dict>",
          "local-notification <dict><key>userInfo</key><string>x</string></dict>",
          "remote-notification", "remote-notification <string>aps</string>", "remote-notification <dict>"})
        EXPECT_FALSE(app.SendScriptedEvent(line)) << line;
    SetSystemLogSink(nullptr);
    EXPECT_EQ(local.size(), 2u);
    EXPECT_EQ(remote.size(), 1u);
    ASSERT_EQ(logged.size(), 13u);
    EXPECT_NE(logged[3].find("unknown local-notification property colour"), std::string::npos) << logged[3];
}
