// The packages answer as the network would, in the states that allow it, whether the answer comes
// from a test or from an event line, and record every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Ads/BannerPackage.h"
#include "Kits/Ads/ScriptedAdsEvents.h"
#include "Kits/Ads/VideoPackage.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace
{
class AdsPackages : public testing::Test
{
protected:
    void SetUp() override
    {
        uikit::SetSystemLogSink([this](const std::string& line) { logged.push_back(line); });
        ads::BannerPackage::Shared().Reset();
        ads::VideoPackage::Shared().Reset();
        ads::InstallScriptedAdsEvents();
    }
    void TearDown() override
    {
        ads::UninstallScriptedAdsEvents();
        ads::BannerPackage::Shared().Reset();
        ads::VideoPackage::Shared().Reset();
        uikit::SetSystemLogSink(nullptr);
    }
    static bool Send(const std::string& line) { return uikit::UIApplication::sharedApplication().SendScriptedEvent(line); }

    ads::BannerPackage& banners = ads::BannerPackage::Shared();
    ads::VideoPackage& videos = ads::VideoPackage::Shared();
    std::vector<std::string> logged;
};
} // namespace

TEST_F(AdsPackages, BannersNeedTheInitialisedPackageAndShowWhenTheirLoadCompletes)
{
    EXPECT_EQ(banners.CreateBanner(7, 2), 0) << "not initialised";
    banners.Initialize();
    const ads::BannerHandle first = banners.CreateBanner(7, 2);
    const ads::BannerHandle second = banners.CreateBanner(1, 0);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, first);
    EXPECT_FALSE(banners.IsLoaded(first));
    EXPECT_FALSE(banners.IsReady(first));
    banners.SetShowWhenLoaded(second, false);

    EXPECT_TRUE(Send("ad-load banner"));
    EXPECT_TRUE(banners.IsLoaded(first)) << "the oldest load completes first";
    EXPECT_TRUE(banners.IsOnScreen(first)) << "a new banner shows when loaded";
    EXPECT_FALSE(banners.IsLoaded(second));
    EXPECT_TRUE(Send("ad-load banner"));
    EXPECT_TRUE(banners.IsLoaded(second));
    EXPECT_FALSE(banners.IsOnScreen(second)) << "its flag was cleared";
    EXPECT_FALSE(Send("ad-load banner")) << "nothing left loading";

    banners.Hide(first);
    EXPECT_FALSE(banners.IsOnScreen(first));
    banners.Show(first);
    EXPECT_TRUE(banners.IsOnScreen(first));
    EXPECT_EQ(banners.Calls(), (std::vector<std::string>{
                                   "create banner 7 2 -> none", "initialize", "create banner 7 2 -> 1",
                                   "create banner 1 0 -> 2", "banner 2 show-when-loaded off", "banner 1 loaded",
                                   "banner 1 on screen", "banner 2 loaded", "banner 1 hide", "banner 1 show",
                                   "banner 1 on screen"}));
}

TEST_F(AdsPackages, UnknownBannersAreLoggedAndAnswerFalse)
{
    banners.Initialize();
    for (const ads::BannerHandle handle : {0, -1, 5})
    {
        logged.clear();
        banners.Show(handle);
        EXPECT_FALSE(banners.IsLoaded(handle)) << handle;
        EXPECT_FALSE(banners.IsOnScreen(handle)) << handle;
        EXPECT_EQ(logged.size(), 3u) << handle;
    }
}

TEST_F(AdsPackages, InterstitialsShowOnlyOnceLoaded)
{
    EXPECT_FALSE(banners.ShowInterstitial());
    EXPECT_FALSE(Send("ad-load interstitial")) << "no load asked for";
    banners.LoadInterstitial();
    banners.LoadInterstitial();
    EXPECT_FALSE(banners.ShowInterstitial()) << "still loading";
    EXPECT_TRUE(Send("ad-load interstitial"));
    EXPECT_FALSE(Send("ad-load interstitial")) << "one load, one completion";
    EXPECT_TRUE(banners.IsInterstitialLoaded());
    EXPECT_TRUE(banners.ShowInterstitial());
    EXPECT_FALSE(banners.IsInterstitialLoaded()) << "showing clears the loaded state";
    EXPECT_FALSE(banners.ShowInterstitial());

    banners.StartInterstitial();
    EXPECT_EQ(banners.InterstitialsShown(), 1);
    EXPECT_TRUE(Send("ad-load interstitial"));
    EXPECT_EQ(banners.InterstitialsShown(), 2) << "a started interstitial shows as it loads";
    EXPECT_FALSE(banners.IsInterstitialLoaded());
}

TEST_F(AdsPackages, VideoResultsReachTheShowsCallbackOnce)
{
    std::vector<ads::ShowResult> heard;
    const auto callback = [&](ads::ShowResult result) { heard.push_back(result); };
    EXPECT_FALSE(videos.Show("", callback)) << "not initialised";
    videos.Initialize("1234", false);
    EXPECT_TRUE(videos.IsReady());
    struct Case
    {
        const char* line;
        ads::ShowResult result;
    };
    for (const Case& c : {Case{"ad-video finished", ads::ShowResult::Finished},
                          Case{"ad-video skipped", ads::ShowResult::Skipped},
                          Case{"ad-video failed", ads::ShowResult::Failed}})
    {
        heard.clear();
        ASSERT_TRUE(videos.Show("", callback)) << c.line;
        EXPECT_TRUE(videos.IsShowing());
        EXPECT_FALSE(videos.Show("", callback)) << "one at a time";
        EXPECT_TRUE(Send(c.line));
        EXPECT_FALSE(Send(c.line)) << "no video showing any more";
        EXPECT_EQ(heard, std::vector<ads::ShowResult>{c.result}) << c.line;
    }
    videos.SetVideoAvailable(false);
    EXPECT_FALSE(videos.Show("", callback));
    EXPECT_EQ(videos.Calls().front(), "show default");
    EXPECT_EQ(videos.Calls()[1], "initialize 1234 test-mode off");
}

TEST_F(AdsPackages, MalformedLinesAreLoggedAndChangeNothing)
{
    banners.Initialize();
    const ads::BannerHandle banner = banners.CreateBanner(7, 2);
    videos.Initialize("1", false);
    bool called = false;
    ASSERT_TRUE(videos.Show("", [&](ads::ShowResult) { called = true; }));
    for (const char* line : {"ad-load", "ad-load banners", "ad-load banner now", "ad-load Banner", "ad-video",
                             "ad-video done", "ad-video finished twice", "ad-video 2"})
    {
        logged.clear();
        EXPECT_FALSE(Send(line)) << line;
        EXPECT_FALSE(logged.empty()) << line;
    }
    EXPECT_FALSE(banners.IsLoaded(banner));
    EXPECT_FALSE(called);
    EXPECT_TRUE(videos.IsShowing());
}
