// The achievements side of the bridge: descriptions with their images, the player's achievements,
// progress reports against the cache (refusals, reports that load the cache first, what a reset
// leaves), the banner setting and the achievements screen.
#include <string>
#include <vector>

#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

class GameCenterAchievements : public GameCenterTest
{
protected:
    void SetUp() override
    {
        GameCenterTest::SetUp();
        if (IsSkipped()) return;
        Populate();
        Platform::s_ProgressCallback = Listen<gc::GameCenterResultCallback>("OnProgress");
    }
    // One report and the answer it gets on the next frame.
    std::string Report(const char* identifier, double progress)
    {
        AchievementWrapper::ReportProgress(progress, identifier);
        Frames(1);
        const std::vector<std::string> heard = TakeHeard();
        return heard.size() == 1 ? heard[0] : "heard " + std::to_string(heard.size());
    }
    std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        for (const std::string& call : service->Calls())
            if (call.rfind("reportAchievement", 0) == 0) reports.push_back(call);
        return reports;
    }
};

TEST_F(GameCenterAchievements, AReportAtOrBelowTheCachedPercentIsRefusedAndAHigherOneSent)
{
    service->AddAchievement({"win", "Win", "Won", "Not yet", false, 10, {}, 50, kNow - 10});
    AchievementWrapper::LoadAchievements();
    ASSERT_EQ(AchievementWrapper::CachedPercent("win"), 50.0);
    EXPECT_EQ(Report("win", 50), "progress false");
    EXPECT_TRUE(Reports().empty()) << "refused before the service";
    EXPECT_EQ(Report("win", 60), "progress true");
    EXPECT_EQ(Reports(), std::vector<std::string>{"reportAchievement win 60 banner 0"});
    EXPECT_EQ(service->FindAchievement("win")->percentComplete, 60);
    AchievementWrapper::SetShowsCompletionBanner(true);
    EXPECT_EQ(Report("win", 100), "progress true");
    EXPECT_EQ(Report("win", 100.5), "progress false") << "complete: nothing more is sent";
    EXPECT_EQ(Reports().back(), "reportAchievement win 100 banner 1");
    AchievementWrapper::SetShowsCompletionBanner(false);
}

// The cache takes the percentage before the service answers: a report the service rejects still
// raises it, so the same report again is refused.
TEST_F(GameCenterAchievements, ARejectedReportStillRaisesTheCache)
{
    AchievementWrapper::LoadAchievements();
    service->FailNext("reportAchievement", "offline");
    EXPECT_EQ(Report("win", 70), "progress false");
    EXPECT_EQ(AchievementWrapper::CachedPercent("win"), 70.0);
    EXPECT_EQ(Report("win", 70), "progress false");
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Report("lost", 10), "progress false") << "the service knows no such achievement";
    EXPECT_EQ(AchievementWrapper::CachedPercent("lost"), 10.0);
}

// Without a cache the report loads the player's achievements first; when that load fails the
// report answers false (and nothing is sent).
TEST_F(GameCenterAchievements, AReportWithoutACacheLoadsItFirst)
{
    service->FailNext("loadAchievements", "offline");
    EXPECT_EQ(Report("win", 30), "progress false");
    EXPECT_FALSE(AchievementWrapper::HasCache());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Report("win", 30), "progress true");
    EXPECT_TRUE(AchievementWrapper::HasCache());
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"loadAchievements", "loadAchievements",
                                                          "reportAchievement win 30 banner 0"}));
}

TEST_F(GameCenterAchievements, AResetKeepsTheCache)
{
    Platform::s_ResetAchievements = Listen<gc::GameCenterResultCallback>("OnReset");
    AchievementWrapper::ReportProgress(40, "win");
    AchievementWrapper::ResetAchievements();
    Frames(2);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"progress true", "reset true"}));
    EXPECT_EQ(service->FindAchievement("win")->percentComplete, 0) << "the service forgot";
    EXPECT_EQ(AchievementWrapper::CachedPercent("win"), 40.0) << "the cache did not";
    EXPECT_EQ(Report("win", 40), "progress false");
    AchievementWrapper::LoadAchievements();
    EXPECT_FALSE(AchievementWrapper::CachedPercent("win")) << "a load replaces it";
    EXPECT_EQ(Report("win", 40), "progress true");
}

TEST_F(GameCenterAchievements, LoadedAchievementsReachTheCallbackDirectly)
{
    service->AddAchievement({"win", "Win", "Won", "Not yet", false, 10, {}, 100, kNow - 10});
    service->AddAchievement({"secret", "Secret", "", "", true, 5, {}, 25, 86400.75});
    Platform::s_AchievementLoaderCallback = Listen<gc::GameCenterAchievementsCallback>("OnAchievements");
    AchievementWrapper::LoadAchievements();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"achievements win:100 secret:25"});
    EXPECT_EQ(Queued(), 0);

    service->FailNext("loadAchievements", "offline");
    AchievementWrapper::LoadAchievements();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"achievements"}) << "an empty array";
}

TEST_F(GameCenterAchievements, NoDescriptionsClearAtOnceAndTriggerOnALaterFrame)
{
    auto none = std::make_shared<gamekit::GameCenterService>(ServiceOptions());
    none->SetAuthenticated(true);
    gamekit::InstallService(none);
    Platform::s_AchievementDescriptionLoaderCallback =
        Listen<gc::GameCenterDescriptionsCallback>("OnDescriptions");
    Platform::s_AdCache = qorvax::NewArray<social::SocialAchievementDescription*>(1);
    LogCapture log;
    AchievementWrapper::LoadAchievementDescriptions();
    EXPECT_EQ(Platform::s_AdCache->Length(), 0);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(Queued(), 1);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"descriptions"});
    EXPECT_EQ(log.CountContaining("no achievement descriptions"), 1);
    gamekit::InstallService(service);
}

// Every image, failed or not, counts towards the end; a failed one sends no image.
TEST_F(GameCenterAchievements, DescriptionsArriveWithTheImagesThatLoaded)
{
    Platform::s_AchievementDescriptionLoaderCallback =
        Listen<gc::GameCenterDescriptionsCallback>("OnDescriptions");
    service->FailNext("loadImage", "offline");
    AchievementWrapper::LoadAchievementDescriptions();
    ASSERT_EQ(Queued(), 1);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"descriptions win secret"})
        << "win's image failed, secret has none";
    social::SocialAchievementDescription* win = (*Platform::s_AdCache)[0];
    EXPECT_EQ(qorvax::StringToUTF8(win->m_Title), "Win");
    EXPECT_EQ(qorvax::StringToUTF8(win->m_AchievedDescription), "Won");
    EXPECT_EQ(win->m_Points, 10);
    EXPECT_TRUE((*Platform::s_AdCache)[1]->m_Hidden);

    AchievementWrapper::LoadAchievementDescriptions();
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"descriptions win+image secret"});

    std::vector<std::string> logged;
    uikit::SetSystemLogSink([&](const std::string& line) { logged.push_back(line); });
    service->FailNext("loadAchievementDescriptions", "offline");
    AchievementWrapper::LoadAchievementDescriptions();
    uikit::SetSystemLogSink(nullptr);
    EXPECT_EQ(Platform::s_AdCache->Length(), 2) << "the clear comes through the queue";
    EXPECT_EQ(Queued(), 2);
    Frames(2);
    EXPECT_EQ(Platform::s_AdCache->Length(), 0);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"descriptions"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Failed to load achievement descriptions offline\n");
}

TEST_F(GameCenterAchievements, TheScreenShowsAchievementsUntilTheUserIsDone)
{
    uikit::UIWindow window(uikit::CGRectMake(0, 0, 320, 480));
    uikit::UIViewController root;
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    AchievementWrapper::ShowAchievementsUI();
    AchievementWrapper* current = AchievementWrapper::Current();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->achievementsView(), nullptr);
    EXPECT_EQ(root.presentedViewController(), current->achievementsView());
    current->achievementsView()->Done();
    EXPECT_EQ(AchievementWrapper::Current(), nullptr);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"present GKGameCenterViewController state 1",
                                                          "dismiss GKGameCenterViewController"}));
    uikit::UIApplication::sharedApplication().SetKeyWindow(nullptr);
}
} // namespace
} // namespace gamecenter_tests
