#pragma once
// The overridable ad provider the display manager drives, and its implementation over the banner
// and interstitial package: one banner (anchor 7, size 2) for the whole run and interstitials
// loaded ahead and shown on a later request.
#include "Kits/Ads/BannerPackage.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class AdProvider : public TovraEngine::QorvaxBehaviour
{
public:
    virtual void Initialize() {}
    virtual bool IsReady() { return true; }
    virtual void ShowBanner() {}
    virtual void ShowInterstitial() {}
    virtual void HideBanner() {}
    virtual void SixthOperation() {}
    virtual void SeventhOperation() {}

    QORVAX_CLASS(AdProvider, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "AdProvider")
    {
        c.VirtualMethod("Initialize", &AdProvider::Initialize);
        c.VirtualMethod("IsReady", &AdProvider::IsReady);
        c.VirtualMethod("ShowBanner", &AdProvider::ShowBanner);
        c.VirtualMethod("ShowInterstitial", &AdProvider::ShowInterstitial);
        c.VirtualMethod("HideBanner", &AdProvider::HideBanner);
        c.VirtualMethod("SixthOperation", &AdProvider::SixthOperation);
        c.VirtualMethod("SeventhOperation", &AdProvider::SeventhOperation);
    }
};

class BannerAdProvider : public AdProvider
{
public:
    static constexpr int32_t kAnchorCode = 7;
    static constexpr int32_t kSizeCode = 2;

    // The package's banner handle; 0 while none could be made.
    int32_t banner;

    void Initialize() override
    {
        ads::BannerPackage& package = ads::BannerPackage::Shared();
        package.Initialize();
        banner = package.CreateBanner(kAnchorCode, kSizeCode);
        package.LoadInterstitial();
    }
    bool IsReady() override { return banner != 0 && ads::BannerPackage::Shared().IsReady(banner); }
    void ShowBanner() override
    {
        if (banner == 0) Initialize();
        if (banner == 0) return;
        ads::BannerPackage::Shared().Refresh(banner);
        ads::BannerPackage::Shared().Show(banner);
    }
    void HideBanner() override
    {
        if (banner != 0) ads::BannerPackage::Shared().Hide(banner);
    }
    // Puts a loaded banner that is off the screen back on it, without a new request; one still
    // loading shows itself when it is loaded.
    void ShowIfHidden()
    {
        ads::BannerPackage& package = ads::BannerPackage::Shared();
        if (banner != 0 && package.IsLoaded(banner) && !package.IsOnScreen(banner)) package.Show(banner);
    }
    void ShowInterstitial() override
    {
        AdProvider::ShowInterstitial();
        ads::BannerPackage& package = ads::BannerPackage::Shared();
        if (package.IsInterstitialLoaded())
            package.ShowInterstitial();
        else
            package.LoadInterstitial();
    }

    QORVAX_CLASS(BannerAdProvider, AdProvider, "Game.dll", "Game", "BannerAdProvider")
    {
        c.Field("banner", &BannerAdProvider::banner);
        c.Method("ShowIfHidden", &BannerAdProvider::ShowIfHidden);
        c.VirtualMethod("Initialize", &BannerAdProvider::Initialize);
        c.VirtualMethod("IsReady", &BannerAdProvider::IsReady);
        c.VirtualMethod("ShowBanner", &BannerAdProvider::ShowBanner);
        c.VirtualMethod("HideBanner", &BannerAdProvider::HideBanner);
        c.VirtualMethod("ShowInterstitial", &BannerAdProvider::ShowInterstitial);
    }
};
} // namespace Game
