#include "Managed/TovraEngine/iOSAdsAndNotifications.h"

namespace TovraEngine::iOS
{
BannerWasClickedDelegate* ADBannerView::s_OnBannerWasClicked;
BannerWasLoadedDelegate* ADBannerView::s_OnBannerWasLoaded;
BannerFailedToLoadDelegate* ADBannerView::s_OnBannerFailedToLoad;
InterstitialWasLoadedDelegate* ADInterstitialAd::s_OnInterstitialWasLoaded;
InterstitialWasViewedDelegate* ADInterstitialAd::s_OnInterstitialWasViewed;

namespace
{
template <class Event> Event* CombinedAdEvent(Event* event, Event* value)
{
    return static_cast<Event*>(qorvax::DelegateCombine(event, value));
}
template <class Event> Event* RemovedAdEvent(Event* event, Event* value)
{
    return static_cast<Event*>(qorvax::DelegateRemove(event, value));
}
template <class Event> void FireAdEvent(Event* event)
{
    if (event != nullptr) qorvax::DelegateInvoke(event, nullptr);
}
} // namespace

void ADBannerView::add_onBannerWasClicked(BannerWasClickedDelegate* value)
{
    s_OnBannerWasClicked = CombinedAdEvent(s_OnBannerWasClicked, value);
}

void ADBannerView::remove_onBannerWasClicked(BannerWasClickedDelegate* value)
{
    s_OnBannerWasClicked = RemovedAdEvent(s_OnBannerWasClicked, value);
}

void ADBannerView::add_onBannerWasLoaded(BannerWasLoadedDelegate* value)
{
    s_OnBannerWasLoaded = CombinedAdEvent(s_OnBannerWasLoaded, value);
}

void ADBannerView::remove_onBannerWasLoaded(BannerWasLoadedDelegate* value)
{
    s_OnBannerWasLoaded = RemovedAdEvent(s_OnBannerWasLoaded, value);
}

void ADBannerView::add_onBannerFailedToLoad(BannerFailedToLoadDelegate* value)
{
    s_OnBannerFailedToLoad = CombinedAdEvent(s_OnBannerFailedToLoad, value);
}

void ADBannerView::remove_onBannerFailedToLoad(BannerFailedToLoadDelegate* value)
{
    s_OnBannerFailedToLoad = RemovedAdEvent(s_OnBannerFailedToLoad, value);
}

void ADBannerView::FireBannerWasClicked()
{
    FireAdEvent(s_OnBannerWasClicked);
}

void ADBannerView::FireBannerWasLoaded()
{
    FireAdEvent(s_OnBannerWasLoaded);
}

void ADBannerView::FireBannerFailedToLoad()
{
    FireAdEvent(s_OnBannerFailedToLoad);
}

void ADBannerView::Native_DestroyBanner(qorvax::IntPtr handle)
{
    static qorvax::InternalCall<void(qorvax::IntPtr)> s_Call("TovraEngine.iOS.ADBannerView::Native_DestroyBanner(System.IntPtr)");
    s_Call(handle);
}

// The base finaliser does nothing, so a destroy call that raises leaves nothing to run after it.
void ADBannerView::Finalize()
{
    Native_DestroyBanner(bannerHandle);
}

void ADInterstitialAd::add_onInterstitialWasLoaded(InterstitialWasLoadedDelegate* value)
{
    s_OnInterstitialWasLoaded = CombinedAdEvent(s_OnInterstitialWasLoaded, value);
}

void ADInterstitialAd::remove_onInterstitialWasLoaded(InterstitialWasLoadedDelegate* value)
{
    s_OnInterstitialWasLoaded = RemovedAdEvent(s_OnInterstitialWasLoaded, value);
}

void ADInterstitialAd::add_onInterstitialWasViewed(InterstitialWasViewedDelegate* value)
{
    s_OnInterstitialWasViewed = CombinedAdEvent(s_OnInterstitialWasViewed, value);
}

void ADInterstitialAd::remove_onInterstitialWasViewed(InterstitialWasViewedDelegate* value)
{
    s_OnInterstitialWasViewed = RemovedAdEvent(s_OnInterstitialWasViewed, value);
}

void ADInterstitialAd::FireInterstitialWasLoaded()
{
    FireAdEvent(s_OnInterstitialWasLoaded);
}

void ADInterstitialAd::FireInterstitialWasViewed()
{
    FireAdEvent(s_OnInterstitialWasViewed);
}

void ADInterstitialAd::Native_DestroyInterstitial(qorvax::IntPtr handle)
{
    static qorvax::InternalCall<void(qorvax::IntPtr)> s_Call(
        "TovraEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial(System.IntPtr)");
    s_Call(handle);
}

void ADInterstitialAd::Finalize()
{
    Native_DestroyInterstitial(interstitialHandle);
}

int64_t LocalNotification::s_ReferenceDateTicks =
    qorvax::DateTime::Create(2001, 1, 1, 0, 0, 0, qorvax::DateTimeKind::Utc).get_Ticks();

void LocalNotification::ctor()
{
    static qorvax::InternalCall<void(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::InitWrapper()");
    s_Call(this);
}

void LocalNotification::Finalize()
{
    static qorvax::InternalCall<void(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::Destroy()");
    s_Call(this);
}

qorvax::DateTime LocalNotification::get_fireDate()
{
    static qorvax::InternalCall<double(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::GetFireDate()");
    const double seconds = s_Call(this);
    return qorvax::DateTime::FromTicks(s_ReferenceDateTicks + static_cast<int64_t>(seconds * double(qorvax::kTicksPerSecond)));
}

void LocalNotification::set_fireDate(qorvax::DateTime value)
{
    static qorvax::InternalCall<void(LocalNotification*, double)> s_Call(
        "TovraEngine.iOS.LocalNotification::SetFireDate(System.Double)");
    const int64_t ticks = value.ToUniversalTime().get_Ticks();
    s_Call(this, double(ticks - s_ReferenceDateTicks) / double(qorvax::kTicksPerSecond));
}

qorvax::String* LocalNotification::get_timeZone()
{
    static qorvax::InternalCall<qorvax::String*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_timeZone()");
    return s_Call(this);
}

void LocalNotification::set_timeZone(qorvax::String* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::String*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_timeZone(System.String)");
    s_Call(this, value);
}

CalendarUnit LocalNotification::get_repeatInterval()
{
    static qorvax::InternalCall<CalendarUnit(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_repeatInterval()");
    return s_Call(this);
}

void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    static qorvax::InternalCall<void(LocalNotification*, CalendarUnit)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_repeatInterval(TovraEngine.iOS.CalendarUnit)");
    s_Call(this, value);
}

CalendarIdentifier LocalNotification::get_repeatCalendar()
{
    static qorvax::InternalCall<CalendarIdentifier(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_repeatCalendar()");
    return s_Call(this);
}

void LocalNotification::set_repeatCalendar(CalendarIdentifier value)
{
    static qorvax::InternalCall<void(LocalNotification*, CalendarIdentifier)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_repeatCalendar(TovraEngine.iOS.CalendarIdentifier)");
    s_Call(this, value);
}

qorvax::String* LocalNotification::get_alertBody()
{
    static qorvax::InternalCall<qorvax::String*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_alertBody()");
    return s_Call(this);
}

void LocalNotification::set_alertBody(qorvax::String* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::String*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_alertBody(System.String)");
    s_Call(this, value);
}

qorvax::String* LocalNotification::get_alertAction()
{
    static qorvax::InternalCall<qorvax::String*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_alertAction()");
    return s_Call(this);
}

void LocalNotification::set_alertAction(qorvax::String* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::String*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_alertAction(System.String)");
    s_Call(this, value);
}

bool LocalNotification::get_hasAction()
{
    static qorvax::InternalCall<bool(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_hasAction()");
    return s_Call(this);
}

void LocalNotification::set_hasAction(bool value)
{
    static qorvax::InternalCall<void(LocalNotification*, bool)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_hasAction(System.Boolean)");
    s_Call(this, value);
}

qorvax::String* LocalNotification::get_alertLaunchImage()
{
    static qorvax::InternalCall<qorvax::String*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_alertLaunchImage()");
    return s_Call(this);
}

void LocalNotification::set_alertLaunchImage(qorvax::String* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::String*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_alertLaunchImage(System.String)");
    s_Call(this, value);
}

int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    static qorvax::InternalCall<int32_t(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_applicationIconBadgeNumber()");
    return s_Call(this);
}

void LocalNotification::set_applicationIconBadgeNumber(int32_t value)
{
    static qorvax::InternalCall<void(LocalNotification*, int32_t)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)");
    s_Call(this, value);
}

qorvax::String* LocalNotification::get_soundName()
{
    static qorvax::InternalCall<qorvax::String*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_soundName()");
    return s_Call(this);
}

void LocalNotification::set_soundName(qorvax::String* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::String*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_soundName(System.String)");
    s_Call(this, value);
}

qorvax::Object* LocalNotification::get_userInfo()
{
    static qorvax::InternalCall<qorvax::Object*(LocalNotification*)> s_Call("TovraEngine.iOS.LocalNotification::get_userInfo()");
    return s_Call(this);
}

void LocalNotification::set_userInfo(qorvax::Object* value)
{
    static qorvax::InternalCall<void(LocalNotification*, qorvax::Object*)> s_Call(
        "TovraEngine.iOS.LocalNotification::set_userInfo(System.Collections.IDictionary)");
    s_Call(this, value);
}

qorvax::String* LocalNotification::get_defaultSoundName()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.iOS.LocalNotification::get_defaultSoundName()");
    return s_Call();
}

void RemoteNotification::Finalize()
{
    static qorvax::InternalCall<void(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::Destroy()");
    s_Call(this);
}

qorvax::String* RemoteNotification::get_alertBody()
{
    static qorvax::InternalCall<qorvax::String*(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::get_alertBody()");
    return s_Call(this);
}

bool RemoteNotification::get_hasAction()
{
    static qorvax::InternalCall<bool(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::get_hasAction()");
    return s_Call(this);
}

int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    static qorvax::InternalCall<int32_t(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber()");
    return s_Call(this);
}

qorvax::String* RemoteNotification::get_soundName()
{
    static qorvax::InternalCall<qorvax::String*(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::get_soundName()");
    return s_Call(this);
}

qorvax::Object* RemoteNotification::get_userInfo()
{
    static qorvax::InternalCall<qorvax::Object*(RemoteNotification*)> s_Call("TovraEngine.iOS.RemoteNotification::get_userInfo()");
    return s_Call(this);
}

int32_t NotificationServices::get_localNotificationCount()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.iOS.NotificationServices::get_localNotificationCount()");
    return s_Call();
}

LocalNotification* NotificationServices::GetLocalNotification(int32_t index)
{
    static qorvax::InternalCall<LocalNotification*(int32_t)> s_Call(
        "TovraEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)");
    return s_Call(index);
}

qorvax::Array<LocalNotification*>* NotificationServices::get_localNotifications()
{
    const int32_t count = get_localNotificationCount();
    auto* notifications = qorvax::NewArray<LocalNotification*>(count);
    for (int32_t i = 0; i < count; ++i)
        (*notifications)[i] = GetLocalNotification(i);
    return notifications;
}

qorvax::String* Device::get_vendorIdentifier()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.iOS.Device::get_vendorIdentifier()");
    return s_Call();
}
} // namespace TovraEngine::iOS

QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::ADBannerView);
QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::ADInterstitialAd);
QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::LocalNotification);
QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::RemoteNotification);
QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::NotificationServices);
QORVAX_DESCRIBE_CLASS(TovraEngine::iOS::Device);
