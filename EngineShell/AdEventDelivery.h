#pragma once
#include <cstdint>

// What the shell's ad delegates report, kept as flags: the delegates never call managed code
// themselves. Once per frame the player loop's delivery point invokes, for every set flag, the
// managed static method it stands for and clears the flag, so an event reported twice in one frame
// reaches scripts once. Main thread.
struct AdEventDelivery
{
    uint8_t bannerWasClicked = 0;      // ADBannerView.FireBannerWasClicked
    uint8_t bannerWasLoaded = 0;       // ADBannerView.FireBannerWasLoaded
    uint8_t bannerFailedToLoad = 0;    // ADBannerView.FireBannerFailedToLoad
    uint8_t interstitialWasLoaded = 0; // ADInterstitialAd.FireInterstitialWasLoaded
    uint8_t interstitialWasViewed = 0; // ADInterstitialAd.FireInterstitialWasViewed
};
AdEventDelivery& GetAdEventDelivery();

// Called by ProcessPendingPlayerEvents.
void DeliverPendingAdEvents();
