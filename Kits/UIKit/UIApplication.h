#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/UILocalNotification.h"
#include "Kits/UIKit/Views.h"

// The application object, its delegate (made by class name from a registry, as the shell's
// `main` names it), its life-cycle events and the scripted events that drive it here.
namespace uikit
{
class UIApplication;

class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const std::shared_ptr<const NSDictionary>&) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    virtual bool openURL(UIApplication&, const std::string&) { return false; }
    virtual void didReceiveLocalNotification(UIApplication&, const UILocalNotification&) {}
    virtual void didReceiveRemoteNotification(UIApplication&, const NSDictionary&) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::shared_ptr<const NSData>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError&) {}
};

// Launch-option keys of a notification that launched the application (a UILocalNotification, or
// the remote payload's dictionary).
extern const char* const UIApplicationLaunchOptionsLocalNotificationKey;
extern const char* const UIApplicationLaunchOptionsRemoteNotificationKey;

// A kind of event line that another kit adds ("ad ..."): the handler takes the rest of the line
// after the kind and answers whether it was good (it logs why not).
using ScriptedEventHandler = std::function<bool(const std::string& arguments)>;

// Classes made by name.
using DelegateFactory = std::function<std::unique_ptr<UIApplicationDelegate>()>;
void RegisterDelegateClass(const std::string& name, DelegateFactory factory);
std::unique_ptr<UIApplicationDelegate> MakeDelegateOfClass(const std::string& name);

enum UIApplicationState
{
    UIApplicationStateActive,
    UIApplicationStateInactive,
    UIApplicationStateBackground,
};

// Notification names the application posts, after the delegate's matching call.
extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationWillTerminateNotification;
extern const char* const UIApplicationDidReceiveMemoryWarningNotification;
extern const char* const UIScreenDidConnectNotification;
extern const char* const UIScreenDidDisconnectNotification;
extern const char* const UIDeviceOrientationDidChangeNotification;

class UIApplication
{
public:
    static UIApplication& sharedApplication();

    UIApplicationDelegate* delegate() const { return m_Delegate.get(); }
    void SetDelegate(std::unique_ptr<UIApplicationDelegate> delegate) { m_Delegate = std::move(delegate); }
    UIApplicationState applicationState() const { return m_State; }

    bool isIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // True for a URL with a scheme; each opened URL is kept for tests.
    bool openURL(const std::string& url);
    const std::vector<std::string>& OpenedURLs() const { return m_OpenedURLs; }

    UIWindow* keyWindow() const { return m_KeyWindow; }
    void SetKeyWindow(UIWindow* window) { m_KeyWindow = window; }
    UIInterfaceOrientation statusBarOrientation() const { return m_Orientation; }
    void SetStatusBarOrientation(UIInterfaceOrientation orientation);
    // Points; the shell lays its editors out below it.
    double statusBarHeight = 20;

    // Life-cycle events: the delegate's call, then the notification.
    void Launch(const std::shared_ptr<const NSDictionary>& options);
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void ReceiveMemoryWarning();
    // Notifications arriving while the application runs, and the outcome of registering for
    // remote ones: each goes to the delegate.
    void ReceiveLocalNotification(const UILocalNotification& notification);
    void ReceiveRemoteNotification(const NSDictionary& payload);
    void RegisterForRemoteNotifications(const std::shared_ptr<const NSData>& deviceToken);
    void FailToRegisterForRemoteNotifications(const NSError& error);
    // Tells the delegate and stops the main run loop; while the loop runs, the delegate is told
    // once the loop has returned, as a terminating process leaves what it was doing.
    void Terminate();
    // The delegate's part of a termination asked for while the loop ran.
    void FinishTermination();
    bool IsTerminated() const { return m_Terminated; }

    // Touches go to the key window's root view; a rotation to the root view controller when it
    // supports the orientation.
    // A touch without a view is on the root view; one without an identity is finger 1. All
    // touches of one call share one phase.
    void SendTouches(const std::vector<UITouch>& touches);
    // While touches are delivered: every touch down on the screen and those of the event (the
    // event's full set); empty between events.
    const std::vector<UITouch>& allTouches() const { return m_EventTouches; }
    // The device turns; the interface follows when the root view controller supports it.
    void Rotate(UIInterfaceOrientation orientation);
    // Turns the interface to the device's last orientation when the root view controller now
    // supports it (UIViewController::attemptRotationToDeviceOrientation).
    void AttemptRotationToDeviceOrientation();

    // One scripted event line: "active", "resign", "background", "foreground",
    // "memory-warning", "terminate", "screen-connect W H SCALE", "screen-disconnect INDEX",
    // "touch began|moved|ended|cancelled X Y [FINGER]", "rotate ORIENTATION",
    // "local-notification DICT" (LocalNotificationFromDictionary), "remote-notification PAYLOAD"
    // (DICT and PAYLOAD a property list's <dict> element on the line), and the kinds other kits
    // registered. False for a line that is none of these (logged).
    bool SendScriptedEvent(const std::string& line);
    // Schedules "TIME EVENT..." lines on the main run loop, TIME in seconds from now; lines
    // starting with "#" and empty lines are skipped. False (nothing scheduled) when a line is bad.
    bool ScheduleEventScript(const std::string& text);
    bool ScheduleEventScriptFile(const std::string& path);
    // Adds a kind of event line; an empty handler removes it. Kinds outlive Reset.
    void RegisterScriptedEventKind(const std::string& kind, ScriptedEventHandler handler);

    // Back to a fresh, not launched application (tests).
    void Reset();

private:
    std::unique_ptr<UIApplicationDelegate> m_Delegate;
    UIApplicationState m_State = UIApplicationStateInactive;
    bool m_IdleTimerDisabled = false;
    bool m_Terminated = false;
    bool m_TerminationPending = false;
    std::vector<std::string> m_OpenedURLs;
    std::map<std::string, ScriptedEventHandler> m_ScriptedEventKinds;
    UIWindow* m_KeyWindow = nullptr;
    UIInterfaceOrientation m_Orientation = UIInterfaceOrientationPortrait;
    // Unknown until the device first turns.
    UIInterfaceOrientation m_DeviceOrientation = UIInterfaceOrientationUnknown;
    std::vector<UITouch> m_DownTouches;
    std::vector<UITouch> m_EventTouches;
};

// Makes the delegate of the named class, launches, becomes active and runs the main run loop
// until the application terminates. 1 when the class is unknown or launching fails.
int UIApplicationMain(int argc, char** argv, const char* delegateClassName);
} // namespace uikit
