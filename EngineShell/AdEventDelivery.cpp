#include "EngineShell/AdEventDelivery.h"

#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"

AdEventDelivery& GetAdEventDelivery()
{
    static AdEventDelivery delivery;
    return delivery;
}

void DeliverPendingAdEvents()
{
    AdEventDelivery& flags = GetAdEventDelivery();
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    const struct
    {
        uint8_t AdEventDelivery::*flag;
        ScriptingMethodHandle method;
    } kEvents[] = {
        {&AdEventDelivery::bannerWasClicked, classes.adBannerViewFireBannerWasClicked},
        {&AdEventDelivery::bannerWasLoaded, classes.adBannerViewFireBannerWasLoaded},
        {&AdEventDelivery::bannerFailedToLoad, classes.adBannerViewFireBannerFailedToLoad},
        {&AdEventDelivery::interstitialWasLoaded, classes.adInterstitialAdFireInterstitialWasLoaded},
        {&AdEventDelivery::interstitialWasViewed, classes.adInterstitialAdFireInterstitialWasViewed},
    };
    for (const auto& event : kEvents)
    {
        if (flags.*event.flag == 0) continue;
        // Cleared first: a handler that makes the platform report again is heard next frame.
        flags.*event.flag = 0;
        ScriptingInvocation invocation(event.method);
        invocation.InvokeIfValid();
    }
}
