#pragma once
// The banner and interstitial package without an ad network: banners placed by anchor and size
// code, an interstitial loaded and shown on request. The network's answers (a load completing)
// come from a test or from the event file's "ad-load" lines, between frames; every call is
// recorded as one line.
#include <string>
#include <vector>

namespace ads
{
// A banner's handle: 0 is none.
using BannerHandle = int;

class BannerPackage
{
public:
    // The one package of the process.
    static BannerPackage& Shared();

    bool IsInitialized() const { return m_Initialized; }
    void Initialize();

    // A new banner, loading, shown as soon as its load completes; 0 when the package is not
    // initialised.
    BannerHandle CreateBanner(int anchorCode, int sizeCode);
    // False for a handle the package never gave (logged by the operations below).
    bool IsLoaded(BannerHandle banner) const;
    bool IsOnScreen(BannerHandle banner) const;
    // Ready to show: loaded.
    bool IsReady(BannerHandle banner) const;
    bool ShowWhenLoaded(BannerHandle banner) const;
    // A loaded banner goes on screen; one still loading shows when its load completes.
    void Show(BannerHandle banner);
    // Off screen, and not shown by a load still to come.
    void Hide(BannerHandle banner);
    // Asks the network for a fresh ad in a loaded banner (it stays loaded).
    void Refresh(BannerHandle banner);
    void SetShowWhenLoaded(BannerHandle banner, bool show);

    bool IsInterstitialLoaded() const { return m_Interstitial == Interstitial::Loaded; }
    // Starts a load unless one is loading or loaded.
    void LoadInterstitial();
    // Loads one and shows it as soon as it is loaded (at once when one is loaded).
    void StartInterstitial();
    // Shows the loaded interstitial and clears the loaded state; false (nothing shown) when none
    // is loaded.
    bool ShowInterstitial();
    int InterstitialsShown() const { return m_InterstitialsShown; }

    // The network's answers: the oldest banner still loading, or the interstitial's load,
    // completes. False (logged) when no such load is pending.
    bool CompleteBannerLoad();
    bool CompleteInterstitialLoad();

    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Back to a fresh, uninitialised package (tests).
    void Reset();

private:
    struct Banner
    {
        int anchorCode = 0;
        int sizeCode = 0;
        bool loaded = false;
        bool onScreen = false;
        bool showWhenLoaded = true;
    };
    enum class Interstitial
    {
        None,
        Loading,
        Loaded,
    };

    Banner* Find(BannerHandle banner, const char* operation);
    const Banner* Find(BannerHandle banner, const char* operation) const;
    void Record(std::string line) { m_Calls.push_back(std::move(line)); }
    void PutOnScreen(BannerHandle handle, Banner& banner);
    void ShowLoadedInterstitial();

    bool m_Initialized = false;
    std::vector<Banner> m_Banners;
    Interstitial m_Interstitial = Interstitial::None;
    bool m_ShowInterstitialWhenLoaded = false;
    int m_InterstitialsShown = 0;
    std::vector<std::string> m_Calls;
};
} // namespace ads
