#pragma once
#include <memory>

#include "Classes/UI/TovraView.h"
#include "Kits/iAd/ADBannerView.h"
#include "Kits/iAd/ADInterstitialAd.h"

// The shell's banner and full-screen ads. Each is made on first use, registered with the engine's
// live ad views under its address (the handle scripts hold), and released by a script's destroy call or at shut-down. Their delegates only set
// the engine's ad-event flags (EngineShell/AdEventDelivery.h). Main thread.
class TovraADBanner : public iad::ADBannerViewDelegate
{
public:
    TovraADBanner();
    ~TovraADBanner() override;
    TovraADBanner(const TovraADBanner&) = delete;
    TovraADBanner& operator=(const TovraADBanner&) = delete;

    iad::ADBannerView& view() { return m_View; }

    void bannerViewDidLoadAd(iad::ADBannerView&) override;
    void bannerViewDidFailToReceiveAd(iad::ADBannerView&, const uikit::NSError& error) override;
    void bannerViewActionDidFinish(iad::ADBannerView&) override;

private:
    static uikit::UIView* RootView();
    // Across the bottom of the root view, at the platform's banner height.
    void Layout();

    iad::ADBannerView m_View;
    TovraViewControllerListener m_Listener;
};

class TovraInterstitialAd : public iad::ADInterstitialAdDelegate
{
public:
    TovraInterstitialAd();
    ~TovraInterstitialAd() override;
    TovraInterstitialAd(const TovraInterstitialAd&) = delete;
    TovraInterstitialAd& operator=(const TovraInterstitialAd&) = delete;

    iad::ADInterstitialAd& ad() { return m_Ad; }

    void interstitialAdDidLoad(iad::ADInterstitialAd&) override;
    // Prints the error and asks for another ad; scripts hear nothing of it.
    void interstitialAdDidFail(iad::ADInterstitialAd&, const uikit::NSError& error) override;
    bool interstitialAdActionShouldBegin(iad::ADInterstitialAd&, bool willLeaveApplication) override;

private:
    iad::ADInterstitialAd m_Ad;
};

// The banner also follows the main view controller's layout as its listener. Made on first use.
TovraADBanner& GetTovraADBanner();
TovraInterstitialAd& GetTovraInterstitialAd();
// Null while none is alive.
TovraADBanner* FindTovraADBanner();
TovraInterstitialAd* FindTovraInterstitialAd();

// The event file's "ad" lines reach these two (made on first use); the shut-down releases both and
// removes the lines.
void InstallShellAdEvents();
void ReleaseShellAdViews();
