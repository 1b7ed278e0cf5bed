// The ads as scripts see them: the class-wide events, fired from the engine's ad-event flags at
// most once a frame, and the release of the shell's ad views by the destroy calls and the
// finalisers, which release only views the shell registered.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineShell/AdEventDelivery.h"
#include "EngineShell/AdViewRegistry.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/iOSAdsAndNotifications.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"

using TovraEngine::iOS::ADBannerView;
using TovraEngine::iOS::ADInterstitialAd;

namespace
{
std::vector<std::string>& AdCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class AdListener : public qorvax::Object
{
public:
    static void Clicked() { AdCalls().push_back("banner clicked"); }
    static void Loaded() { AdCalls().push_back("banner loaded"); }
    static void Failed() { AdCalls().push_back("banner failed"); }
    static void InterstitialLoaded() { AdCalls().push_back("interstitial loaded"); }
    static void InterstitialViewed() { AdCalls().push_back("interstitial viewed"); }

    QORVAX_CLASS(AdListener, qorvax::Object, "ManagedTests.dll", "ManagedTests", "AdListener")
    {
        c.Method("Clicked", &AdListener::Clicked);
        c.Method("Loaded", &AdListener::Loaded);
        c.Method("Failed", &AdListener::Failed);
        c.Method("InterstitialLoaded", &AdListener::InterstitialLoaded);
        c.Method("InterstitialViewed", &AdListener::InterstitialViewed);
    }
};

template <class Delegate> Delegate* AdHandler(const char* method)
{
    return static_cast<Delegate*>(
        qorvax::DelegateCreate(qorvax::ClassOf<Delegate>(), nullptr, qorvax::ClassOf<AdListener>()->GetMethod(method)));
}

// A view of the shell's as the registry sees it: released means deleted.
struct FakeAdView
{
    static void Release(void* view) { static_cast<FakeAdView*>(view)->released += 1; }
    int released = 0;
};

class ScriptAds : public testing::Test
{
protected:
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        AdCalls().clear();
    }
    void TearDown() override
    {
        ADBannerView::s_OnBannerWasClicked = nullptr;
        ADBannerView::s_OnBannerWasLoaded = nullptr;
        ADBannerView::s_OnBannerFailedToLoad = nullptr;
        ADInterstitialAd::s_OnInterstitialWasLoaded = nullptr;
        ADInterstitialAd::s_OnInterstitialWasViewed = nullptr;
        GetAdEventDelivery() = AdEventDelivery();
        for (FakeAdView* view : {&m_Banner, &m_Interstitial})
        {
            UnregisterAdView(AdViewKind::Banner, view);
            UnregisterAdView(AdViewKind::Interstitial, view);
        }
    }
    static void SetEveryFlag()
    {
        AdEventDelivery& flags = GetAdEventDelivery();
        flags.bannerWasClicked = flags.bannerWasLoaded = flags.bannerFailedToLoad = 1;
        flags.interstitialWasLoaded = flags.interstitialWasViewed = 1;
    }

    FakeAdView m_Banner, m_Interstitial;
};
} // namespace

TEST_F(ScriptAds, EachSetFlagFiresItsEventOnceAFrame)
{
    // No subscribers: the flags clear and nothing runs.
    SetEveryFlag();
    ProcessPendingPlayerEvents();
    EXPECT_TRUE(AdCalls().empty());
    const AdEventDelivery& flags = GetAdEventDelivery();
    EXPECT_EQ(flags.bannerWasClicked + flags.bannerWasLoaded + flags.bannerFailedToLoad +
                  flags.interstitialWasLoaded + flags.interstitialWasViewed,
              0);

    ADBannerView::add_onBannerWasClicked(AdHandler<TovraEngine::iOS::BannerWasClickedDelegate>("Clicked"));
    ADBannerView::add_onBannerWasLoaded(AdHandler<TovraEngine::iOS::BannerWasLoadedDelegate>("Loaded"));
    ADBannerView::add_onBannerFailedToLoad(AdHandler<TovraEngine::iOS::BannerFailedToLoadDelegate>("Failed"));
    ADInterstitialAd::add_onInterstitialWasLoaded(
        AdHandler<TovraEngine::iOS::InterstitialWasLoadedDelegate>("InterstitialLoaded"));
    auto* viewed = AdHandler<TovraEngine::iOS::InterstitialWasViewedDelegate>("InterstitialViewed");
    ADInterstitialAd::add_onInterstitialWasViewed(viewed);
    SetEveryFlag();
    ProcessPendingPlayerEvents();
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"banner clicked", "banner loaded", "banner failed",
                                                   "interstitial loaded", "interstitial viewed"}));
    AdCalls().clear();

    // Reported twice in one frame, heard once; nothing the frame after.
    GetAdEventDelivery().bannerWasLoaded = 1;
    GetAdEventDelivery().bannerWasLoaded = 1;
    GetAdEventDelivery().interstitialWasViewed = 1;
    ProcessPendingPlayerEvents();
    ProcessPendingPlayerEvents();
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"banner loaded", "interstitial viewed"}));
    AdCalls().clear();

    ADInterstitialAd::remove_onInterstitialWasViewed(viewed);
    ADInterstitialAd::FireInterstitialWasViewed();
    ADInterstitialAd::FireInterstitialWasLoaded();
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"interstitial loaded"}));
}

// Only views the shell registered are released, each once; zero is no view; any other handle is
// logged and left alone.
TEST_F(ScriptAds, DestroyCallsReleaseOnlyTheShellsLiveViews)
{
    RegisterAdView(AdViewKind::Banner, &m_Banner, &FakeAdView::Release);
    RegisterAdView(AdViewKind::Interstitial, &m_Interstitial, &FakeAdView::Release);
    managed_api_tests::ManagedApiLogRecorder log;
    const qorvax::IntPtr banner{reinterpret_cast<intptr_t>(&m_Banner)};
    const qorvax::IntPtr interstitial{reinterpret_cast<intptr_t>(&m_Interstitial)};

    ADBannerView::Native_DestroyBanner(qorvax::IntPtr{0});
    ADBannerView::Native_DestroyBanner(interstitial); // the other kind's view
    ADInterstitialAd::Native_DestroyInterstitial(qorvax::IntPtr{0x5150});
    EXPECT_EQ(m_Banner.released + m_Interstitial.released, 0);
    const std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> refused = log.Entries();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].message.find("ADBannerView: the handle 0x"), std::string::npos) << refused[0].message;
    EXPECT_NE(refused[1].message.find("ADInterstitialAd: the handle 0x5150 is no ad view of this application"),
              std::string::npos)
        << refused[1].message;

    ADBannerView::Native_DestroyBanner(banner);
    EXPECT_EQ(m_Banner.released, 1);
    EXPECT_FALSE(IsLiveAdView(AdViewKind::Banner, &m_Banner));
    ADBannerView::Native_DestroyBanner(banner);
    EXPECT_EQ(m_Banner.released, 1) << "a released view is no longer the shell's";

    // From the finaliser thread the release waits for the main thread.
    std::thread([&] { ADInterstitialAd::Native_DestroyInterstitial(interstitial); }).join();
    EXPECT_EQ(m_Interstitial.released, 0);
    GetBackgroundWorkerPool().RunMainThreadCallbacks();
    EXPECT_EQ(m_Interstitial.released, 1);
}

// A finaliser calls the destroy call with the object's handle.
TEST_F(ScriptAds, FinalisersReleaseTheirViews)
{
    RegisterAdView(AdViewKind::Banner, &m_Banner, &FakeAdView::Release);
    RegisterAdView(AdViewKind::Interstitial, &m_Interstitial, &FakeAdView::Release);
    auto* banner = qorvax::New<ADBannerView>();
    banner->bannerHandle.value = reinterpret_cast<intptr_t>(&m_Banner);
    auto* interstitial = qorvax::New<ADInterstitialAd>();
    interstitial->interstitialHandle.value = reinterpret_cast<intptr_t>(&m_Interstitial);
    auto* none = qorvax::New<ADBannerView>();
    banner->Finalize();
    interstitial->Finalize();
    none->Finalize();
    EXPECT_EQ(m_Banner.released, 1);
    EXPECT_EQ(m_Interstitial.released, 1);
    // Finalised once: the collector leaves them alone.
    for (qorvax::Object* object : {static_cast<qorvax::Object*>(banner), static_cast<qorvax::Object*>(interstitial),
                                   static_cast<qorvax::Object*>(none)})
        qorvax::GCSuppressFinalize(object);
}
