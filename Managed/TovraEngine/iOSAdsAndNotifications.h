#pragma once
// The iOS-only classes the engine names: the platform's ads, whose native delegates fire the
// static events by method name, and the local and remote notifications over their native wrappers.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Time.h"

namespace TovraEngine::iOS
{
class ADBannerView;
class ADInterstitialAd;

// ADBannerView.BannerWasClickedDelegate, BannerWasLoadedDelegate, BannerFailedToLoadDelegate and
// ADInterstitialAd.InterstitialWasLoadedDelegate, InterstitialWasViewedDelegate: no arguments.
#define TOVRA_AD_EVENT(Type, Outer, Name)                                                                   \
    class Type : public qorvax::MulticastDelegate                                                          \
    {                                                                                                      \
        QORVAX_CLASS(Type, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine.iOS", Name)          \
        {                                                                                                  \
            c.DeclaringType(qorvax::type<Outer>);                                                          \
        }                                                                                                  \
    };
TOVRA_AD_EVENT(BannerWasClickedDelegate, ADBannerView, "BannerWasClickedDelegate")
TOVRA_AD_EVENT(BannerWasLoadedDelegate, ADBannerView, "BannerWasLoadedDelegate")
TOVRA_AD_EVENT(BannerFailedToLoadDelegate, ADBannerView, "BannerFailedToLoadDelegate")
TOVRA_AD_EVENT(InterstitialWasLoadedDelegate, ADInterstitialAd, "InterstitialWasLoadedDelegate")
TOVRA_AD_EVENT(InterstitialWasViewedDelegate, ADInterstitialAd, "InterstitialWasViewedDelegate")
#undef TOVRA_AD_EVENT

// A banner of the shell's over its native handle; the shell's delegate fires the class-wide events.
class ADBannerView : public qorvax::Object
{
public:
    qorvax::IntPtr bannerHandle; // zero for none

    static BannerWasClickedDelegate* s_OnBannerWasClicked;
    static BannerWasLoadedDelegate* s_OnBannerWasLoaded;
    static BannerFailedToLoadDelegate* s_OnBannerFailedToLoad;

    static void add_onBannerWasClicked(BannerWasClickedDelegate* value);
    static void remove_onBannerWasClicked(BannerWasClickedDelegate* value);
    static void add_onBannerWasLoaded(BannerWasLoadedDelegate* value);
    static void remove_onBannerWasLoaded(BannerWasLoadedDelegate* value);
    static void add_onBannerFailedToLoad(BannerFailedToLoadDelegate* value);
    static void remove_onBannerFailedToLoad(BannerFailedToLoadDelegate* value);

    // Invoked by the engine by name, once a frame at most; nothing without subscribers.
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void FireBannerFailedToLoad();

    static void Native_DestroyBanner(qorvax::IntPtr handle);
    void Finalize();

    QORVAX_CLASS(ADBannerView, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "ADBannerView")
    {
        c.Sealed();
        c.Field("bannerHandle", &ADBannerView::bannerHandle, qorvax::kFieldPrivate);
        c.StaticField("onBannerWasClicked", &ADBannerView::s_OnBannerWasClicked, qorvax::kFieldPrivate);
        c.StaticField("onBannerWasLoaded", &ADBannerView::s_OnBannerWasLoaded, qorvax::kFieldPrivate);
        c.StaticField("onBannerFailedToLoad", &ADBannerView::s_OnBannerFailedToLoad, qorvax::kFieldPrivate);
        c.Method("add_onBannerWasClicked", &ADBannerView::add_onBannerWasClicked);
        c.Method("remove_onBannerWasClicked", &ADBannerView::remove_onBannerWasClicked);
        c.Method("add_onBannerWasLoaded", &ADBannerView::add_onBannerWasLoaded);
        c.Method("remove_onBannerWasLoaded", &ADBannerView::remove_onBannerWasLoaded);
        c.Method("add_onBannerFailedToLoad", &ADBannerView::add_onBannerFailedToLoad);
        c.Method("remove_onBannerFailedToLoad", &ADBannerView::remove_onBannerFailedToLoad);
        c.Method("FireBannerWasClicked", &ADBannerView::FireBannerWasClicked);
        c.Method("FireBannerWasLoaded", &ADBannerView::FireBannerWasLoaded);
        c.Method("FireBannerFailedToLoad", &ADBannerView::FireBannerFailedToLoad);
        c.Method("Native_DestroyBanner", &ADBannerView::Native_DestroyBanner);
        c.Finalizer(&ADBannerView::Finalize);
    }
};

// A full-screen ad of the shell's over its native handle.
class ADInterstitialAd : public qorvax::Object
{
public:
    qorvax::IntPtr interstitialHandle; // zero for none

    static InterstitialWasLoadedDelegate* s_OnInterstitialWasLoaded;
    static InterstitialWasViewedDelegate* s_OnInterstitialWasViewed;

    static void add_onInterstitialWasLoaded(InterstitialWasLoadedDelegate* value);
    static void remove_onInterstitialWasLoaded(InterstitialWasLoadedDelegate* value);
    static void add_onInterstitialWasViewed(InterstitialWasViewedDelegate* value);
    static void remove_onInterstitialWasViewed(InterstitialWasViewedDelegate* value);

    static void FireInterstitialWasLoaded();
    static void FireInterstitialWasViewed();

    static void Native_DestroyInterstitial(qorvax::IntPtr handle);
    void Finalize();

    QORVAX_CLASS(ADInterstitialAd, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "ADInterstitialAd")
    {
        c.Sealed();
        c.Field("interstitialHandle", &ADInterstitialAd::interstitialHandle, qorvax::kFieldPrivate);
        c.StaticField("onInterstitialWasLoaded", &ADInterstitialAd::s_OnInterstitialWasLoaded, qorvax::kFieldPrivate);
        c.StaticField("onInterstitialWasViewed", &ADInterstitialAd::s_OnInterstitialWasViewed, qorvax::kFieldPrivate);
        c.Method("add_onInterstitialWasLoaded", &ADInterstitialAd::add_onInterstitialWasLoaded);
        c.Method("remove_onInterstitialWasLoaded", &ADInterstitialAd::remove_onInterstitialWasLoaded);
        c.Method("add_onInterstitialWasViewed", &ADInterstitialAd::add_onInterstitialWasViewed);
        c.Method("remove_onInterstitialWasViewed", &ADInterstitialAd::remove_onInterstitialWasViewed);
        c.Method("FireInterstitialWasLoaded", &ADInterstitialAd::FireInterstitialWasLoaded);
        c.Method("FireInterstitialWasViewed", &ADInterstitialAd::FireInterstitialWasViewed);
        c.Method("Native_DestroyInterstitial", &ADInterstitialAd::Native_DestroyInterstitial);
        c.Finalizer(&ADInterstitialAd::Finalize);
    }
};

// The platform's calendar units, passed through as the repeat interval.
enum class CalendarUnit : int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};
QORVAX_ENUM(CalendarUnit, "TovraEngine.dll", "TovraEngine.iOS", "CalendarUnit")
{
    c.Value("Era", CalendarUnit::Era);
    c.Value("Year", CalendarUnit::Year);
    c.Value("Month", CalendarUnit::Month);
    c.Value("Day", CalendarUnit::Day);
    c.Value("Hour", CalendarUnit::Hour);
    c.Value("Minute", CalendarUnit::Minute);
    c.Value("Second", CalendarUnit::Second);
    c.Value("Week", CalendarUnit::Week);
    c.Value("Weekday", CalendarUnit::Weekday);
    c.Value("WeekdayOrdinal", CalendarUnit::WeekdayOrdinal);
    c.Value("Quarter", CalendarUnit::Quarter);
}

// Indices into the engine's list of platform calendars (the last four from system version 4.0).
enum class CalendarIdentifier : int32_t
{
    GregorianCalendar = 0,
    BuddhistCalendar = 1,
    ChineseCalendar = 2,
    HebrewCalendar = 3,
    IslamicCalendar = 4,
    IslamicCivilCalendar = 5,
    JapaneseCalendar = 6,
    RepublicOfChinaCalendar = 7,
    PersianCalendar = 8,
    IndianCalendar = 9,
    ISO8601Calendar = 10,
};
QORVAX_ENUM(CalendarIdentifier, "TovraEngine.dll", "TovraEngine.iOS", "CalendarIdentifier")
{
    c.Value("GregorianCalendar", CalendarIdentifier::GregorianCalendar);
    c.Value("BuddhistCalendar", CalendarIdentifier::BuddhistCalendar);
    c.Value("ChineseCalendar", CalendarIdentifier::ChineseCalendar);
    c.Value("HebrewCalendar", CalendarIdentifier::HebrewCalendar);
    c.Value("IslamicCalendar", CalendarIdentifier::IslamicCalendar);
    c.Value("IslamicCivilCalendar", CalendarIdentifier::IslamicCivilCalendar);
    c.Value("JapaneseCalendar", CalendarIdentifier::JapaneseCalendar);
    c.Value("RepublicOfChinaCalendar", CalendarIdentifier::RepublicOfChinaCalendar);
    c.Value("PersianCalendar", CalendarIdentifier::PersianCalendar);
    c.Value("IndianCalendar", CalendarIdentifier::IndianCalendar);
    c.Value("ISO8601Calendar", CalendarIdentifier::ISO8601Calendar);
}

// A local notification over its native wrapper (zero after it was destroyed). Without a platform
// notification the properties read null, 0 or false and ignore writes.
class LocalNotification : public qorvax::Object
{
public:
    qorvax::IntPtr notificationWrapper;

    // Ticks of 2001-01-01 00:00:00 UTC, the native side's date origin.
    static int64_t s_ReferenceDateTicks;

    void ctor();
    void Finalize();

    // Unspecified kind; a notification without a date reads the origin itself.
    qorvax::DateTime get_fireDate();
    // Local and unspecified values are taken as local time; the native side keeps the instant.
    void set_fireDate(qorvax::DateTime value);
    qorvax::String* get_timeZone();
    void set_timeZone(qorvax::String* value);
    CalendarUnit get_repeatInterval();
    void set_repeatInterval(CalendarUnit value);
    CalendarIdentifier get_repeatCalendar();
    void set_repeatCalendar(CalendarIdentifier value);
    qorvax::String* get_alertBody();
    void set_alertBody(qorvax::String* value);
    qorvax::String* get_alertAction();
    void set_alertAction(qorvax::String* value);
    bool get_hasAction();
    void set_hasAction(bool value);
    qorvax::String* get_alertLaunchImage();
    void set_alertLaunchImage(qorvax::String* value);
    int32_t get_applicationIconBadgeNumber();
    void set_applicationIconBadgeNumber(int32_t value);
    qorvax::String* get_soundName();
    void set_soundName(qorvax::String* value);
    static qorvax::String* get_defaultSoundName();
    // A new Hashtable, null without user info; the setter raises "Invalid key/value type." for
    // entries the platform cannot hold.
    qorvax::Object* get_userInfo();
    void set_userInfo(qorvax::Object* value);

    QORVAX_CLASS(LocalNotification, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "LocalNotification")
    {
        c.Sealed();
        c.Field("notificationWrapper", &LocalNotification::notificationWrapper, qorvax::kFieldPrivate);
        c.StaticField("referenceDateTicks", &LocalNotification::s_ReferenceDateTicks, qorvax::kFieldPrivate);
        c.Constructor(&LocalNotification::ctor);
        c.Finalizer(&LocalNotification::Finalize);
        c.Property("fireDate", &LocalNotification::get_fireDate, &LocalNotification::set_fireDate);
        c.Property("timeZone", &LocalNotification::get_timeZone, &LocalNotification::set_timeZone);
        c.Property("repeatInterval", &LocalNotification::get_repeatInterval, &LocalNotification::set_repeatInterval);
        c.Property("repeatCalendar", &LocalNotification::get_repeatCalendar, &LocalNotification::set_repeatCalendar);
        c.Property("alertBody", &LocalNotification::get_alertBody, &LocalNotification::set_alertBody);
        c.Property("alertAction", &LocalNotification::get_alertAction, &LocalNotification::set_alertAction);
        c.Property("hasAction", &LocalNotification::get_hasAction, &LocalNotification::set_hasAction);
        c.Property("alertLaunchImage", &LocalNotification::get_alertLaunchImage, &LocalNotification::set_alertLaunchImage);
        c.Property("applicationIconBadgeNumber", &LocalNotification::get_applicationIconBadgeNumber,
                   &LocalNotification::set_applicationIconBadgeNumber);
        c.Property("soundName", &LocalNotification::get_soundName, &LocalNotification::set_soundName);
        c.Property("defaultSoundName", &LocalNotification::get_defaultSoundName);
        c.Property("userInfo", &LocalNotification::get_userInfo, &LocalNotification::set_userInfo);
    }
};

// The native copy of a received remote notification.
class RemoteNotification : public qorvax::Object
{
public:
    qorvax::IntPtr notificationWrapper;

    void Finalize();
    qorvax::String* get_alertBody();
    bool get_hasAction();
    int32_t get_applicationIconBadgeNumber();
    qorvax::String* get_soundName();
    qorvax::Object* get_userInfo(); // a new Hashtable; null for a payload with only "aps"

    QORVAX_CLASS(RemoteNotification, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "RemoteNotification")
    {
        c.Sealed();
        c.Field("notificationWrapper", &RemoteNotification::notificationWrapper, qorvax::kFieldPrivate);
        c.Finalizer(&RemoteNotification::Finalize);
        c.Property("alertBody", &RemoteNotification::get_alertBody);
        c.Property("hasAction", &RemoteNotification::get_hasAction);
        c.Property("applicationIconBadgeNumber", &RemoteNotification::get_applicationIconBadgeNumber);
        c.Property("soundName", &RemoteNotification::get_soundName);
        c.Property("userInfo", &RemoteNotification::get_userInfo);
    }
};

// The local notifications the application received, each read as a new object with its own copy.
class NotificationServices : public qorvax::Object
{
public:
    static int32_t get_localNotificationCount();
    // "Index out of bounds." outside 0 to count - 1.
    static LocalNotification* GetLocalNotification(int32_t index);
    static qorvax::Array<LocalNotification*>* get_localNotifications();

    QORVAX_CLASS(NotificationServices, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "NotificationServices")
    {
        c.Sealed();
        c.Property("localNotificationCount", &NotificationServices::get_localNotificationCount);
        c.Method("GetLocalNotification", &NotificationServices::GetLocalNotification);
        c.Property("localNotifications", &NotificationServices::get_localNotifications);
    }
};

class Device : public qorvax::Object
{
public:
    // The identifier for the vendor in UUID form, read once and kept.
    static qorvax::String* get_vendorIdentifier();

    QORVAX_CLASS(Device, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "Device")
    {
        c.Sealed();
        c.Property("vendorIdentifier", &Device::get_vendorIdentifier);
    }
};
} // namespace TovraEngine::iOS

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::ADBannerView);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::ADInterstitialAd);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::LocalNotification);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::RemoteNotification);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::NotificationServices);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::iOS::Device);
