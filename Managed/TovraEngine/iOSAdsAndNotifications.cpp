#include "Managed/TovraEngine/iOSAdsAndNotifications.h"

namespace TovraEngine::iOS
{
BannerWasClickedDelegate* ADBannerView::s_OnBannerWasClicked;
BannerWasLoadedDelegate* ADBannerView::s_OnBannerWasLoaded;
BannerFailedToLoadDelegate* ADBannerView::s_OnBannerFailedToLoad;
InterstitialWasLoadedDelegate* ADInterstitialAd::s_OnInterstitialWasLoaded;
InterstitialWasViewedDelegate* ADInterstitialAd::s_OnInterstitialWasViewed;

void ADBannerView::FireBannerWasClicked()
{
    qorvax::DelegateInvoke(s_OnBannerWasClicked, nullptr);
}

void ADBannerView::FireBannerWasLoaded()
{
    qorvax::DelegateInvoke(s_OnBannerWasLoaded, nullptr);
}

void ADBannerView::FireBannerFailedToLoad()
{
    qorvax::DelegateInvoke(s_OnBannerFailedToLoad, nullptr);
}

void ADInterstitialAd::FireInterstitialWasLoaded()
{
    qorvax::DelegateInvoke(s_OnInterstitialWasLoaded, nullptr);
}

void ADInterstitialAd::FireInterstitialWasViewed()
{
    qorvax::DelegateInvoke(s_OnInterstitialWasViewed, nullptr);
}
} // namespace TovraEngine::iOS
