#include "Classes/Tovra/TovraADBanner.h"

#include <algorithm>
#include <cstdio>

#include "Classes/TovraAppController.h"
#include "EngineShell/AdEventDelivery.h"
#include "EngineShell/AdViewRegistry.h"
#include "Kits/iAd/ScriptedAdEvents.h"

namespace
{
TovraADBanner* gBanner = nullptr;
TovraInterstitialAd* gInterstitial = nullptr;

// The platform's banner height in points.
constexpr double kBannerHeight = 50;
} // namespace

TovraADBanner::TovraADBanner()
{
    m_View.delegate = this;
    m_Listener.viewDidLayoutSubviews = [this](const uikit::NSNotification&) { Layout(); };
    RegisterViewControllerListener(&m_Listener);
    RegisterAdView(AdViewKind::Banner, this, [](void* banner) { delete static_cast<TovraADBanner*>(banner); });
    Layout();
}

TovraADBanner::~TovraADBanner()
{
    UnregisterAdView(AdViewKind::Banner, this);
    UnregisterViewControllerListener(&m_Listener);
    m_View.delegate = nullptr;
    m_View.removeFromSuperview();
    if (gBanner == this) gBanner = nullptr;
}

uikit::UIView* TovraADBanner::RootView()
{
    const TovraAppController* controller = GetAppController();
    return controller != nullptr ? controller->rootView() : nullptr;
}

void TovraADBanner::Layout()
{
    const uikit::UIView* root = RootView();
    if (root == nullptr) return;
    const uikit::CGRect bounds = root->bounds();
    const double height = std::min(kBannerHeight, bounds.size.height);
    m_View.frame = uikit::CGRectMake(0, bounds.size.height - height, bounds.size.width, height);
}

// Shown while it has an ad.
void TovraADBanner::bannerViewDidLoadAd(iad::ADBannerView&)
{
    if (uikit::UIView* root = RootView(); root != nullptr && m_View.superview() == nullptr)
    {
        root->addSubview(&m_View);
        Layout();
    }
    GetAdEventDelivery().bannerWasLoaded = 1;
}

void TovraADBanner::bannerViewDidFailToReceiveAd(iad::ADBannerView&, const uikit::NSError& error)
{
    m_View.removeFromSuperview();
    std::printf("ADBannerView error: %s\n", error.localizedDescription().c_str());
    std::fflush(stdout);
    GetAdEventDelivery().bannerFailedToLoad = 1;
}

void TovraADBanner::bannerViewActionDidFinish(iad::ADBannerView&)
{
    GetAdEventDelivery().bannerWasClicked = 1;
}

TovraInterstitialAd::TovraInterstitialAd()
{
    m_Ad.delegate = this;
    RegisterAdView(AdViewKind::Interstitial, this,
                   [](void* interstitial) { delete static_cast<TovraInterstitialAd*>(interstitial); });
    m_Ad.Load();
}

TovraInterstitialAd::~TovraInterstitialAd()
{
    UnregisterAdView(AdViewKind::Interstitial, this);
    m_Ad.delegate = nullptr;
    if (gInterstitial == this) gInterstitial = nullptr;
}

void TovraInterstitialAd::interstitialAdDidLoad(iad::ADInterstitialAd&)
{
    GetAdEventDelivery().interstitialWasLoaded = 1;
}

void TovraInterstitialAd::interstitialAdDidFail(iad::ADInterstitialAd&, const uikit::NSError& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.localizedDescription().c_str());
    std::fflush(stdout);
    m_Ad.Load();
}

bool TovraInterstitialAd::interstitialAdActionShouldBegin(iad::ADInterstitialAd&, bool)
{
    GetAdEventDelivery().interstitialWasViewed = 1;
    return true;
}

TovraADBanner& GetTovraADBanner()
{
    if (gBanner == nullptr) gBanner = new TovraADBanner();
    return *gBanner;
}

TovraInterstitialAd& GetTovraInterstitialAd()
{
    if (gInterstitial == nullptr) gInterstitial = new TovraInterstitialAd();
    return *gInterstitial;
}

TovraADBanner* FindTovraADBanner()
{
    return gBanner;
}

TovraInterstitialAd* FindTovraInterstitialAd()
{
    return gInterstitial;
}

void InstallShellAdEvents()
{
    iad::InstallScriptedAdEvents({[] { return &GetTovraADBanner().view(); }, [] { return &GetTovraInterstitialAd().ad(); }});
}

void ReleaseShellAdViews()
{
    iad::UninstallScriptedAdEvents();
    ReleaseAllAdViews();
}
