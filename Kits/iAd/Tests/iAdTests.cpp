// The ads' delegates hear what the simulated network answers, in the states the platform allows,
// whether the answer comes from a test or from an event line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/iAd/ScriptedAdEvents.h"

namespace
{
class RecordingAdDelegate : public iad::ADBannerViewDelegate, public iad::ADInterstitialAdDelegate
{
public:
    void bannerViewDidLoadAd(iad::ADBannerView&) override { calls.push_back("banner loaded"); }
    void bannerViewDidFailToReceiveAd(iad::ADBannerView&, const uikit::NSError& error) override
    {
        calls.push_back("banner failed " + error.localizedDescription());
    }
    bool bannerViewActionShouldBegin(iad::ADBannerView&, bool) override
    {
        calls.push_back("banner action?");
        return allowActions;
    }
    void bannerViewActionDidFinish(iad::ADBannerView&) override { calls.push_back("banner finished"); }
    void interstitialAdDidLoad(iad::ADInterstitialAd&) override { calls.push_back("interstitial loaded"); }
    void interstitialAdDidUnload(iad::ADInterstitialAd&) override { calls.push_back("interstitial unloaded"); }
    void interstitialAdDidFail(iad::ADInterstitialAd&, const uikit::NSError& error) override
    {
        calls.push_back("interstitial failed " + error.localizedDescription());
    }
    bool interstitialAdActionShouldBegin(iad::ADInterstitialAd&, bool) override
    {
        calls.push_back("interstitial action?");
        return allowActions;
    }
    void interstitialAdActionDidFinish(iad::ADInterstitialAd&) override { calls.push_back("interstitial finished"); }

    std::vector<std::string> calls;
    bool allowActions = true;
};

class ScriptedAds : public testing::Test
{
protected:
    void SetUp() override
    {
        uikit::SetSystemLogSink([this](const std::string& line) { logged.push_back(line); });
        banner.delegate = &delegate;
        interstitial.delegate = &delegate;
        iad::InstallScriptedAdEvents({[this] { return &banner; }, [this] { return &interstitial; }});
    }
    void TearDown() override
    {
        iad::UninstallScriptedAdEvents();
        uikit::SetSystemLogSink(nullptr);
    }
    bool Send(const std::string& line) { return uikit::UIApplication::sharedApplication().SendScriptedEvent(line); }

    RecordingAdDelegate delegate;
    iad::ADBannerView banner;
    iad::ADInterstitialAd interstitial;
    std::vector<std::string> logged;
};
} // namespace

TEST_F(ScriptedAds, BannerOutcomesReachTheDelegateInTheStatesThatAllowThem)
{
    EXPECT_FALSE(Send("ad banner action-begins")) << "no ad to tap yet";
    EXPECT_TRUE(Send("ad banner loaded"));
    EXPECT_TRUE(banner.bannerLoaded());
    EXPECT_FALSE(Send("ad banner action-finishes")) << "no action running";
    EXPECT_TRUE(Send("ad banner action-begins"));
    EXPECT_TRUE(banner.bannerViewActionInProgress());
    EXPECT_FALSE(Send("ad banner action-begins")) << "one action at a time";
    EXPECT_TRUE(Send("ad banner action-finishes"));
    EXPECT_TRUE(Send("ad banner failed  no ad inventory \r"));
    EXPECT_FALSE(banner.bannerLoaded());
    delegate.allowActions = false;
    EXPECT_TRUE(Send("ad banner loaded"));
    EXPECT_FALSE(Send("ad banner action-begins")) << "the delegate refused";
    EXPECT_FALSE(banner.bannerViewActionInProgress());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"banner loaded", "banner action?", "banner finished",
                                                        "banner failed no ad inventory", "banner loaded",
                                                        "banner action?"}));
}

TEST_F(ScriptedAds, InterstitialOutcomesUseUpAShownAd)
{
    EXPECT_FALSE(Send("ad interstitial unloaded"));
    EXPECT_TRUE(Send("ad interstitial loaded"));
    EXPECT_TRUE(Send("ad interstitial action-begins"));
    EXPECT_TRUE(Send("ad interstitial action-finishes"));
    EXPECT_FALSE(interstitial.loaded());
    EXPECT_FALSE(Send("ad interstitial action-begins")) << "the shown ad is gone";
    EXPECT_TRUE(Send("ad interstitial loaded"));
    EXPECT_TRUE(Send("ad interstitial unloaded"));
    EXPECT_TRUE(Send("ad interstitial failed timed out"));
    interstitial.Load();
    interstitial.Load();
    EXPECT_EQ(interstitial.LoadRequests(), 2);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"interstitial loaded", "interstitial action?", "interstitial finished",
                                        "interstitial loaded", "interstitial unloaded",
                                        "interstitial failed timed out"}));
}

TEST_F(ScriptedAds, MalformedLinesAreLoggedAndChangeNothing)
{
    for (const char* line : {"ad", "ad banner", "ad banner exploded", "ad banner failed", "ad banner loaded now",
                             "ad poster loaded", "ad interstitial unloaded twice", "ad interstitial failed"})
        EXPECT_FALSE(Send(line)) << line;
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_FALSE(banner.bannerLoaded());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("bad scripted ad event"), std::string::npos) << logged.back();

    // Without the application's ads, or without the kind, the lines are refused too.
    iad::InstallScriptedAdEvents({});
    EXPECT_FALSE(Send("ad banner loaded"));
    iad::UninstallScriptedAdEvents();
    EXPECT_FALSE(Send("ad banner loaded"));
    EXPECT_TRUE(delegate.calls.empty());
}
