#include "Kits/UIKit/UIApplication.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numbers>
#include <sstream>

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

namespace uikit
{
const char* const UIApplicationLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
const char* const UIApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const UIApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";
const char* const UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

namespace
{
std::mutex gClassLock;
// The property-list <dict> element that makes up the rest of an event line; null when it is none.
std::shared_ptr<const NSDictionary> ScriptedDictionary(std::istringstream& in)
{
    std::string text;
    std::getline(in >> std::ws, text);
    text = "<plist>" + text + "</plist>";
    return std::dynamic_pointer_cast<const NSDictionary>(ReadPropertyList(text.data(), text.size(), nullptr));
}

std::map<std::string, DelegateFactory>& Classes()
{
    static std::map<std::string, DelegateFactory> classes;
    return classes;
}

void Post(const char* name, const void* object = nullptr)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name, object);
}

void SendPhase(UIView* view, UITouch::Phase phase, const std::vector<UITouch>& touches)
{
    switch (phase)
    {
    case UITouch::Began: view->touchesBegan(touches); break;
    case UITouch::Moved:
    case UITouch::Stationary: view->touchesMoved(touches); break;
    case UITouch::Ended: view->touchesEnded(touches); break;
    case UITouch::Cancelled: view->touchesCancelled(touches); break;
    }
}
} // namespace

void RegisterDelegateClass(const std::string& name, DelegateFactory factory)
{
    std::lock_guard<std::mutex> lock(gClassLock);
    Classes()[name] = std::move(factory);
}

std::unique_ptr<UIApplicationDelegate> MakeDelegateOfClass(const std::string& name)
{
    DelegateFactory factory;
    {
        std::lock_guard<std::mutex> lock(gClassLock);
        auto it = Classes().find(name);
        if (it == Classes().end())
            return nullptr;
        factory = it->second;
    }
    return factory();
}

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication application;
    return application;
}

bool UIApplication::openURL(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    m_OpenedURLs.push_back(url);
    return true;
}

void UIApplication::Launch(const std::shared_ptr<const NSDictionary>& options)
{
    m_Terminated = false;
    m_State = UIApplicationStateInactive;
    if (m_Delegate)
        m_Delegate->didFinishLaunchingWithOptions(*this, options);
    Post(UIApplicationDidFinishLaunchingNotification);
}

void UIApplication::BecomeActive()
{
    m_State = UIApplicationStateActive;
    if (m_Delegate)
        m_Delegate->applicationDidBecomeActive(*this);
    Post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::ResignActive()
{
    m_State = UIApplicationStateInactive;
    if (m_Delegate)
        m_Delegate->applicationWillResignActive(*this);
    Post(UIApplicationWillResignActiveNotification);
}

void UIApplication::EnterBackground()
{
    m_State = UIApplicationStateBackground;
    if (m_Delegate)
        m_Delegate->applicationDidEnterBackground(*this);
    Post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::EnterForeground()
{
    m_State = UIApplicationStateInactive;
    if (m_Delegate)
        m_Delegate->applicationWillEnterForeground(*this);
    Post(UIApplicationWillEnterForegroundNotification);
}

void UIApplication::ReceiveMemoryWarning()
{
    if (m_Delegate)
        m_Delegate->applicationDidReceiveMemoryWarning(*this);
    Post(UIApplicationDidReceiveMemoryWarningNotification);
}

void UIApplication::ReceiveLocalNotification(const UILocalNotification& notification)
{
    if (m_Delegate)
        m_Delegate->didReceiveLocalNotification(*this, notification);
}

void UIApplication::ReceiveRemoteNotification(const NSDictionary& payload)
{
    if (m_Delegate)
        m_Delegate->didReceiveRemoteNotification(*this, payload);
}

void UIApplication::RegisterForRemoteNotifications(const std::shared_ptr<const NSData>& deviceToken)
{
    if (m_Delegate)
        m_Delegate->didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken);
}

void UIApplication::FailToRegisterForRemoteNotifications(const NSError& error)
{
    if (m_Delegate)
        m_Delegate->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void UIApplication::Terminate()
{
    if (m_Terminated)
        return;
    m_Terminated = true;
    NSRunLoop::mainRunLoop().Stop();
    if (NSRunLoop::mainRunLoop().IsRunning())
    {
        m_TerminationPending = true;
        return;
    }
    m_TerminationPending = true;
    FinishTermination();
}

void UIApplication::FinishTermination()
{
    if (!m_TerminationPending)
        return;
    m_TerminationPending = false;
    if (m_Delegate)
        m_Delegate->applicationWillTerminate(*this);
    Post(UIApplicationWillTerminateNotification);
}

void UIApplication::SendTouches(const std::vector<UITouch>& touches)
{
    if (m_KeyWindow == nullptr || m_KeyWindow->rootViewController() == nullptr || touches.empty())
        return;
    UIView* root = m_KeyWindow->rootViewController()->view();
    std::vector<UITouch> sent = touches;
    for (UITouch& touch : sent)
    {
        if (touch.view == nullptr)
            touch.view = root;
        if (touch.identity == 0)
            touch.identity = 1;
        auto down = std::find_if(m_DownTouches.begin(), m_DownTouches.end(),
                                 [&](const UITouch& t) { return t.identity == touch.identity; });
        if (touch.phase == UITouch::Ended || touch.phase == UITouch::Cancelled)
        {
            if (down != m_DownTouches.end())
                m_DownTouches.erase(down);
        }
        else if (down != m_DownTouches.end())
            *down = touch;
        else
            m_DownTouches.push_back(touch);
    }
    m_EventTouches = m_DownTouches;
    for (const UITouch& touch : sent)
        if (touch.phase == UITouch::Ended || touch.phase == UITouch::Cancelled)
            m_EventTouches.push_back(touch);
    SendPhase(root, sent.front().phase, sent);
    m_EventTouches.clear();
}

void UIApplication::Rotate(UIInterfaceOrientation orientation)
{
    m_DeviceOrientation = orientation;
    Post(UIDeviceOrientationDidChangeNotification);
    AttemptRotationToDeviceOrientation();
}

void UIViewController::attemptRotationToDeviceOrientation()
{
    UIApplication::sharedApplication().AttemptRotationToDeviceOrientation();
}

void UIApplication::AttemptRotationToDeviceOrientation()
{
    const UIInterfaceOrientation orientation = m_DeviceOrientation;
    UIViewController* root = m_KeyWindow != nullptr ? m_KeyWindow->rootViewController() : nullptr;
    if (orientation == UIInterfaceOrientationUnknown || root == nullptr || !root->shouldAutorotate() ||
        (root->supportedInterfaceOrientations() & OrientationMask(orientation)) == 0 ||
        orientation == m_Orientation)
        return;
    // The rotation that takes the old interface to the new one (portrait 0, landscape right a
    // quarter turn, landscape left a quarter turn back, upside down a half turn).
    auto angle = [](UIInterfaceOrientation o) {
        return o == UIInterfaceOrientationLandscapeRight  ? 90
               : o == UIInterfaceOrientationLandscapeLeft ? -90
               : o == UIInterfaceOrientationPortraitUpsideDown ? 180
                                                               : 0;
    };
    int degrees = angle(orientation) - angle(m_Orientation);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    UIViewControllerTransitionCoordinator coordinator(CGAffineTransformMakeRotation(degrees * std::numbers::pi / 180.0));
    bool turnsSides = (orientation >= 3) != (m_Orientation >= 3);
    CGRect& frame = m_KeyWindow->frame;
    if (turnsSides) std::swap(frame.size.width, frame.size.height);
    root->viewWillTransitionToSize(frame.size, coordinator);
    m_Orientation = orientation;
    root->view()->frame = m_KeyWindow->bounds();
    root->view()->setNeedsLayout();
    m_KeyWindow->layoutIfNeeded();
    coordinator.Complete();
}

void UIApplication::SetStatusBarOrientation(UIInterfaceOrientation orientation)
{
    m_Orientation = orientation;
}

bool UIApplication::SendScriptedEvent(const std::string& line)
{
    std::istringstream in(line);
    std::string event;
    in >> event;
    if (event == "active")
        BecomeActive();
    else if (event == "resign")
        ResignActive();
    else if (event == "background")
        EnterBackground();
    else if (event == "foreground")
        EnterForeground();
    else if (event == "memory-warning")
        ReceiveMemoryWarning();
    else if (event == "terminate")
        Terminate();
    else if (event == "screen-connect")
    {
        double w, h, scale;
        if (!(in >> w >> h >> scale) || w <= 0 || h <= 0 || scale <= 0)
            return NSLog("bad scripted event: %s", line.c_str()), false;
        Post(UIScreenDidConnectNotification, UIScreen::Connect(w, h, scale));
    }
    else if (event == "screen-disconnect")
    {
        size_t index;
        std::vector<UIScreen*> all = UIScreen::screens();
        if (!(in >> index) || index == 0 || index >= all.size())
            return NSLog("bad scripted event: %s", line.c_str()), false;
        Post(UIScreenDidDisconnectNotification, all[index]);
        UIScreen::Disconnect(all[index]);
    }
    else if (event == "touch")
    {
        static const std::map<std::string, UITouch::Phase> kPhases = {
            {"began", UITouch::Began}, {"moved", UITouch::Moved}, {"ended", UITouch::Ended}, {"cancelled", UITouch::Cancelled}};
        std::string phase;
        UITouch touch;
        if (!(in >> phase >> touch.location.x >> touch.location.y) || kPhases.count(phase) == 0)
            return NSLog("bad scripted event: %s", line.c_str()), false;
        touch.previousLocation = touch.location;
        unsigned long finger = 1;
        std::string number, extra;
        if (in >> number)
        {
            const bool digits = number.size() <= 4 && number.find_first_not_of("0123456789") == std::string::npos;
            finger = digits ? std::stoul(number) : 0;
            if (finger == 0 || finger > 1000 || (in >> extra))
                return NSLog("bad scripted event: %s", line.c_str()), false;
        }
        touch.identity = finger;
        for (const UITouch& down : m_DownTouches)
            if (down.identity == touch.identity)
                touch.previousLocation = down.location;
        touch.phase = kPhases.at(phase);
        touch.timestamp = NSRunLoop::mainRunLoop().Now();
        SendTouches({touch});
    }
    else if (event == "rotate")
    {
        int orientation;
        if (!(in >> orientation) || orientation < 1 || orientation > 4)
            return NSLog("bad scripted event: %s", line.c_str()), false;
        Rotate(UIInterfaceOrientation(orientation));
    }
    else if (event == "local-notification")
    {
        const std::shared_ptr<const NSDictionary> properties = ScriptedDictionary(in);
        std::string error = "not a property-list dictionary";
        const std::shared_ptr<UILocalNotification> notification =
            properties != nullptr ? LocalNotificationFromDictionary(*properties, &error) : nullptr;
        if (notification == nullptr)
            return NSLog("bad scripted event (%s): %s", error.c_str(), line.c_str()), false;
        ReceiveLocalNotification(*notification);
    }
    else if (event == "remote-notification")
    {
        const std::shared_ptr<const NSDictionary> payload = ScriptedDictionary(in);
        if (payload == nullptr)
            return NSLog("bad scripted event (not a property-list dictionary): %s", line.c_str()), false;
        ReceiveRemoteNotification(*payload);
    }
    else if (auto kind = m_ScriptedEventKinds.find(event); kind != m_ScriptedEventKinds.end())
    {
        std::string arguments;
        std::getline(in >> std::ws, arguments);
        // A copy: the handler may change the kinds.
        const ScriptedEventHandler handler = kind->second;
        return handler(arguments);
    }
    else
        return NSLog("bad scripted event: %s", line.c_str()), false;
    return true;
}

void UIApplication::RegisterScriptedEventKind(const std::string& kind, ScriptedEventHandler handler)
{
    if (handler)
        m_ScriptedEventKinds[kind] = std::move(handler);
    else
        m_ScriptedEventKinds.erase(kind);
}

bool UIApplication::ScheduleEventScript(const std::string& text)
{
    return ScheduleTimedScript(text, [this](const std::string& event) { SendScriptedEvent(event); }, "event");
}

bool UIApplication::ScheduleEventScriptFile(const std::string& path)
{
    return ScheduleTimedScriptFile(path, [this](const std::string& event) { SendScriptedEvent(event); }, "event");
}

void UIApplication::Reset()
{
    m_Delegate.reset();
    m_State = UIApplicationStateInactive;
    m_IdleTimerDisabled = false;
    m_Terminated = false;
    m_TerminationPending = false;
    m_OpenedURLs.clear();
    m_KeyWindow = nullptr;
    m_Orientation = UIInterfaceOrientationPortrait;
    m_DeviceOrientation = UIInterfaceOrientationUnknown;
    m_DownTouches.clear();
    m_EventTouches.clear();
    statusBarHeight = 20;
}

int UIApplicationMain(int, char**, const char* delegateClassName)
{
    std::unique_ptr<UIApplicationDelegate> delegate = MakeDelegateOfClass(delegateClassName != nullptr ? delegateClassName : "");
    if (delegate == nullptr)
    {
        NSLog("Unable to instantiate the application delegate of class %s", delegateClassName != nullptr ? delegateClassName : "(null)");
        return 1;
    }
    UIApplication& application = UIApplication::sharedApplication();
    application.SetDelegate(std::move(delegate));
    application.Launch(nullptr);
    if (!application.IsTerminated())
        application.BecomeActive();
    if (!application.IsTerminated())
        NSRunLoop::mainRunLoop().Run();
    application.FinishTermination();
    return 0;
}
} // namespace uikit
