#include "Kits/Ads/BannerPackage.h"

#include "Kits/UIKit/SystemLog.h"

namespace ads
{
BannerPackage& BannerPackage::Shared()
{
    static BannerPackage package;
    return package;
}

void BannerPackage::Initialize()
{
    Record("initialize");
    m_Initialized = true;
}

BannerHandle BannerPackage::CreateBanner(int anchorCode, int sizeCode)
{
    if (!m_Initialized)
    {
        Record("create banner " + std::to_string(anchorCode) + " " + std::to_string(sizeCode) + " -> none");
        return 0;
    }
    m_Banners.push_back({anchorCode, sizeCode});
    const BannerHandle handle = static_cast<BannerHandle>(m_Banners.size());
    Record("create banner " + std::to_string(anchorCode) + " " + std::to_string(sizeCode) + " -> " +
           std::to_string(handle));
    return handle;
}

BannerPackage::Banner* BannerPackage::Find(BannerHandle banner, const char* operation)
{
    return const_cast<Banner*>(static_cast<const BannerPackage*>(this)->Find(banner, operation));
}

const BannerPackage::Banner* BannerPackage::Find(BannerHandle banner, const char* operation) const
{
    if (banner >= 1 && static_cast<size_t>(banner) <= m_Banners.size())
        return &m_Banners[static_cast<size_t>(banner) - 1];
    uikit::NSLog("ads: %s of unknown banner %d", operation, banner);
    return nullptr;
}

bool BannerPackage::IsLoaded(BannerHandle banner) const
{
    const Banner* found = Find(banner, "loaded state");
    return found != nullptr && found->loaded;
}

bool BannerPackage::IsOnScreen(BannerHandle banner) const
{
    const Banner* found = Find(banner, "screen state");
    return found != nullptr && found->onScreen;
}

bool BannerPackage::IsReady(BannerHandle banner) const
{
    return IsLoaded(banner);
}

bool BannerPackage::ShowWhenLoaded(BannerHandle banner) const
{
    const Banner* found = Find(banner, "show-when-loaded flag");
    return found != nullptr && found->showWhenLoaded;
}

void BannerPackage::PutOnScreen(BannerHandle handle, Banner& banner)
{
    if (banner.onScreen) return;
    banner.onScreen = true;
    Record("banner " + std::to_string(handle) + " on screen");
}

void BannerPackage::Show(BannerHandle banner)
{
    Record("banner " + std::to_string(banner) + " show");
    if (Banner* found = Find(banner, "show"))
    {
        if (found->loaded)
            PutOnScreen(banner, *found);
        else
            found->showWhenLoaded = true;
    }
}

void BannerPackage::Hide(BannerHandle banner)
{
    Record("banner " + std::to_string(banner) + " hide");
    if (Banner* found = Find(banner, "hide"))
    {
        found->onScreen = false;
        found->showWhenLoaded = false;
    }
}

void BannerPackage::Refresh(BannerHandle banner)
{
    Record("banner " + std::to_string(banner) + " refresh");
    Find(banner, "refresh");
}

void BannerPackage::SetShowWhenLoaded(BannerHandle banner, bool show)
{
    Record("banner " + std::to_string(banner) + " show-when-loaded " + (show ? "on" : "off"));
    if (Banner* found = Find(banner, "show-when-loaded flag")) found->showWhenLoaded = show;
}

void BannerPackage::LoadInterstitial()
{
    Record("load interstitial");
    if (m_Interstitial == Interstitial::None) m_Interstitial = Interstitial::Loading;
}

void BannerPackage::StartInterstitial()
{
    Record("start interstitial");
    m_ShowInterstitialWhenLoaded = true;
    if (m_Interstitial == Interstitial::Loaded)
        ShowLoadedInterstitial();
    else
        m_Interstitial = Interstitial::Loading;
}

void BannerPackage::ShowLoadedInterstitial()
{
    m_Interstitial = Interstitial::None;
    m_ShowInterstitialWhenLoaded = false;
    ++m_InterstitialsShown;
    Record("interstitial on screen");
}

bool BannerPackage::ShowInterstitial()
{
    Record("show interstitial");
    if (m_Interstitial != Interstitial::Loaded) return false;
    ShowLoadedInterstitial();
    return true;
}

bool BannerPackage::CompleteBannerLoad()
{
    for (size_t i = 0; i < m_Banners.size(); ++i)
    {
        Banner& banner = m_Banners[i];
        if (banner.loaded) continue;
        const BannerHandle handle = static_cast<BannerHandle>(i + 1);
        banner.loaded = true;
        Record("banner " + std::to_string(handle) + " loaded");
        if (banner.showWhenLoaded) PutOnScreen(handle, banner);
        return true;
    }
    uikit::NSLog("ads: a banner load completed but no banner is loading");
    return false;
}

bool BannerPackage::CompleteInterstitialLoad()
{
    if (m_Interstitial != Interstitial::Loading)
    {
        uikit::NSLog("ads: an interstitial load completed but none is loading");
        return false;
    }
    m_Interstitial = Interstitial::Loaded;
    Record("interstitial loaded");
    if (m_ShowInterstitialWhenLoaded) ShowLoadedInterstitial();
    return true;
}

void BannerPackage::Reset()
{
    *this = BannerPackage();
}
} // namespace ads
