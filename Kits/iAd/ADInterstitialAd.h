#pragma once
#include <string>

#include "Kits/UIKit/UILocalNotification.h"

// Full-screen ads, simulated as the banners are (ADBannerView.h): each outcome comes from a test or
// the event file. Main thread only.
namespace iad
{
class ADInterstitialAd;

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void interstitialAdDidLoad(ADInterstitialAd&) {}
    virtual void interstitialAdDidUnload(ADInterstitialAd&) {}
    virtual void interstitialAdDidFail(ADInterstitialAd&, const uikit::NSError&) {}
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd&, bool /*willLeaveApplication*/) { return true; }
    virtual void interstitialAdActionDidFinish(ADInterstitialAd&) {}
};

class ADInterstitialAd
{
public:
    ADInterstitialAdDelegate* delegate = nullptr;
    bool loaded() const { return m_Loaded; }
    bool actionInProgress() const { return m_ActionInProgress; }

    // Asks the network for an ad; the answer is one of the outcomes below, given later.
    void Load() { ++m_LoadRequests; }
    int LoadRequests() const { return m_LoadRequests; }

    // Outcomes. An action needs a loaded ad, a finish a running action, an unload a loaded ad:
    // otherwise nothing happens and the answer is false.
    void ReceiveAd();
    void FailToReceiveAd(const std::string& description);
    bool Unload();
    bool BeginAction();
    bool FinishAction();

private:
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
    int m_LoadRequests = 0;
};
} // namespace iad
