#pragma once
// The iOS-only classes the engine names: the platform's ads, whose native delegates fire the
// static events by method name, and the local and remote notifications over their native wrappers.
#include "Kits/Qorvax/Delegate.h"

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

class ADBannerView : public qorvax::Object
{
public:
    qorvax::IntPtr bannerHandle; // zero for none

    static BannerWasClickedDelegate* s_OnBannerWasClicked;
    static BannerWasLoadedDelegate* s_OnBannerWasLoaded;
    static BannerFailedToLoadDelegate* s_OnBannerFailedToLoad;

    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void FireBannerFailedToLoad();

    QORVAX_CLASS(ADBannerView, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "ADBannerView")
    {
        c.Sealed();
        c.Field("bannerHandle", &ADBannerView::bannerHandle, qorvax::kFieldPrivate);
        c.StaticField("onBannerWasClicked", &ADBannerView::s_OnBannerWasClicked);
        c.StaticField("onBannerWasLoaded", &ADBannerView::s_OnBannerWasLoaded);
        c.StaticField("onBannerFailedToLoad", &ADBannerView::s_OnBannerFailedToLoad);
        c.Method("FireBannerWasClicked", &ADBannerView::FireBannerWasClicked);
        c.Method("FireBannerWasLoaded", &ADBannerView::FireBannerWasLoaded);
        c.Method("FireBannerFailedToLoad", &ADBannerView::FireBannerFailedToLoad);
    }
};

class ADInterstitialAd : public qorvax::Object
{
public:
    qorvax::IntPtr interstitialHandle; // zero for none

    static InterstitialWasLoadedDelegate* s_OnInterstitialWasLoaded;
    static InterstitialWasViewedDelegate* s_OnInterstitialWasViewed;

    static void FireInterstitialWasLoaded();
    static void FireInterstitialWasViewed();

    QORVAX_CLASS(ADInterstitialAd, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "ADInterstitialAd")
    {
        c.Sealed();
        c.Field("interstitialHandle", &ADInterstitialAd::interstitialHandle, qorvax::kFieldPrivate);
        c.StaticField("onInterstitialWasLoaded", &ADInterstitialAd::s_OnInterstitialWasLoaded);
        c.StaticField("onInterstitialWasViewed", &ADInterstitialAd::s_OnInterstitialWasViewed);
        c.Method("FireInterstitialWasLoaded", &ADInterstitialAd::FireInterstitialWasLoaded);
        c.Method("FireInterstitialWasViewed", &ADInterstitialAd::FireInterstitialWasViewed);
    }
};

// A local notification over its native wrapper (zero after it was destroyed).
class LocalNotification : public qorvax::Object
{
public:
    qorvax::IntPtr notificationWrapper;

    QORVAX_CLASS(LocalNotification, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "LocalNotification")
    {
        c.Sealed();
        c.Field("notificationWrapper", &LocalNotification::notificationWrapper, qorvax::kFieldPrivate);
    }
};

// The native copy of a received remote notification.
class RemoteNotification : public qorvax::Object
{
public:
    qorvax::IntPtr notificationWrapper;

    QORVAX_CLASS(RemoteNotification, qorvax::Object, "TovraEngine.dll", "TovraEngine.iOS", "RemoteNotification")
    {
        c.Sealed();
        c.Field("notificationWrapper", &RemoteNotification::notificationWrapper, qorvax::kFieldPrivate);
    }
};
} // namespace TovraEngine::iOS
