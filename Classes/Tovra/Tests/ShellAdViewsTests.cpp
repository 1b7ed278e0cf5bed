// The shell's banner and full-screen ads: made on first use and registered as live views, their
// delegates turning the simulated network's answers into the engine's ad-event flags, the
// interstitial's error printed and answered with a new load, and the event file's "ad" lines.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Tovra/TovraADBanner.h"
#include "EngineShell/AdEventDelivery.h"
#include "EngineShell/AdViewRegistry.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace
{
class ShellAdViews : public testing::Test
{
protected:
    void SetUp() override { GetAdEventDelivery() = AdEventDelivery(); }
    void TearDown() override
    {
        ReleaseShellAdViews();
        GetAdEventDelivery() = AdEventDelivery();
    }
    static int FlagCount()
    {
        const AdEventDelivery& flags = GetAdEventDelivery();
        return flags.bannerWasClicked + flags.bannerWasLoaded + flags.bannerFailedToLoad +
               flags.interstitialWasLoaded + flags.interstitialWasViewed;
    }
};
} // namespace

TEST_F(ShellAdViews, MadeOnFirstUseAndReleasedThroughTheRegistry)
{
    EXPECT_EQ(FindTovraADBanner(), nullptr);
    TovraADBanner& banner = GetTovraADBanner();
    EXPECT_EQ(&GetTovraADBanner(), &banner);
    EXPECT_TRUE(IsLiveAdView(AdViewKind::Banner, &banner));
    EXPECT_FALSE(IsLiveAdView(AdViewKind::Interstitial, &banner));
    TovraInterstitialAd& interstitial = GetTovraInterstitialAd();
    EXPECT_EQ(interstitial.ad().LoadRequests(), 1) << "an interstitial asks for its ad at once";

    DestroyAdView(AdViewKind::Banner, reinterpret_cast<intptr_t>(&banner));
    EXPECT_EQ(FindTovraADBanner(), nullptr);
    EXPECT_FALSE(IsLiveAdView(AdViewKind::Banner, &banner));
    EXPECT_NE(FindTovraInterstitialAd(), nullptr);
    ReleaseShellAdViews();
    EXPECT_EQ(FindTovraInterstitialAd(), nullptr);
    EXPECT_NE(&GetTovraADBanner(), nullptr) << "made again on the next use";
}

TEST_F(ShellAdViews, DelegatesSetTheFlagsAndAnInterstitialErrorReloads)
{
    TovraADBanner& banner = GetTovraADBanner();
    banner.view().ReceiveAd();
    EXPECT_EQ(GetAdEventDelivery().bannerWasLoaded, 1);
    ASSERT_TRUE(banner.view().BeginAction());
    EXPECT_EQ(GetAdEventDelivery().bannerWasClicked, 0) << "a click counts when the ad's action finishes";
    ASSERT_TRUE(banner.view().FinishAction());
    EXPECT_EQ(GetAdEventDelivery().bannerWasClicked, 1);
    testing::internal::CaptureStdout();
    banner.view().FailToReceiveAd("no fill");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: no fill\n");
    EXPECT_EQ(GetAdEventDelivery().bannerFailedToLoad, 1);

    GetAdEventDelivery() = AdEventDelivery();
    TovraInterstitialAd& interstitial = GetTovraInterstitialAd();
    testing::internal::CaptureStdout();
    interstitial.ad().FailToReceiveAd("timed out");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: timed out\n");
    EXPECT_EQ(FlagCount(), 0) << "scripts hear nothing of an interstitial error";
    EXPECT_EQ(interstitial.ad().LoadRequests(), 2);
    interstitial.ad().ReceiveAd();
    ASSERT_TRUE(interstitial.ad().BeginAction());
    EXPECT_EQ(GetAdEventDelivery().interstitialWasLoaded, 1);
    EXPECT_EQ(GetAdEventDelivery().interstitialWasViewed, 1);
}

TEST_F(ShellAdViews, EventLinesReachTheShellsAdsMadeOnFirstUse)
{
    InstallShellAdEvents();
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    EXPECT_EQ(FindTovraADBanner(), nullptr);
    ASSERT_TRUE(application.SendScriptedEvent("ad banner loaded"));
    ASSERT_NE(FindTovraADBanner(), nullptr);
    EXPECT_TRUE(FindTovraADBanner()->view().bannerLoaded());
    ASSERT_TRUE(application.SendScriptedEvent("ad interstitial loaded"));
    EXPECT_EQ(GetAdEventDelivery().bannerWasLoaded + GetAdEventDelivery().interstitialWasLoaded, 2);
    uikit::SetSystemLogSink([](const std::string&) {});
    EXPECT_FALSE(application.SendScriptedEvent("ad interstitial action-finishes"));
    ReleaseShellAdViews();
    EXPECT_FALSE(application.SendScriptedEvent("ad banner loaded")) << "the shut-down removes the lines";
    uikit::SetSystemLogSink(nullptr);
    EXPECT_EQ(FindTovraADBanner(), nullptr);
}
