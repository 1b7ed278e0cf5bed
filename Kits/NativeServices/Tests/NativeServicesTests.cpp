// The plug-in's Game Center calls over an installed game service: each completion goes out once,
// on the main run loop's next turn, as a message to the subscribed object, with the outcome the
// service gave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kits/GameKit/GameCenterService.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

namespace
{
struct Message
{
    std::string object, method, text;
    bool operator==(const Message&) const = default;
};

class NativeServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::SetSystemLogSink([this](const std::string& line) { logged.push_back(line); });
        services.Reset();
        services.SetMessageSink([this](const std::string& object, const std::string& method, const std::string& text) {
            messages.push_back({object, method, text});
        });
        service = std::make_shared<gamekit::GameCenterService>(gamekit::GameCenterService::Options{});
        service->SetLocalPlayer({"G:1", "Ada", {}});
        gamekit::LeaderboardRecord board;
        board.identifier = "board";
        service->AddLeaderboard(board);
        gamekit::AchievementRecord achievement;
        achievement.identifier = "first";
        service->AddAchievement(achievement);
        gamekit::InstallService(service);
    }
    void TearDown() override
    {
        gamekit::InstallService(nullptr);
        services.Reset();
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::SetSystemLogSink(nullptr);
    }
    // The messages the next turn of the main run loop delivers.
    std::vector<Message> Turn()
    {
        messages.clear();
        uikit::NSRunLoop::mainRunLoop().RunOneTurn();
        return messages;
    }
    nativeservices::NativeServices& services = nativeservices::NativeServices::Shared();
    std::shared_ptr<gamekit::GameCenterService> service;
    std::vector<Message> messages;
    std::vector<std::string> logged;
};
} // namespace

TEST_F(NativeServicesTest, SignInReportsItsOutcomeAndASignedInPlayersAchievements)
{
    services.Subscribe("Listener");
    service->SetNextSignIn(gamekit::SignIn::kFails);
    services.InitGameCenter();
    EXPECT_TRUE(messages.empty()) << "never inside the call";
    ASSERT_EQ(Turn(), (std::vector<Message>{{"Listener", "OnSignInFinished", "0"}}));
    EXPECT_TRUE(Turn().empty()) << "once";
    services.InitGameCenter();
    ASSERT_EQ(Turn(), (std::vector<Message>{{"Listener", "OnSignInFinished", "1"},
                                            {"Listener", "OnAchievementsLoaded", "1"}}));
    services.SubmitAchievement("first", 60.0f);
    services.LoadAchievements();
    EXPECT_EQ(Turn(), (std::vector<Message>{{"Listener", "OnAchievementReported", "1\t60\tfirst"},
                                            {"Listener", "OnAchievementsLoaded", "1\n60\tfirst"}}));
}

TEST_F(NativeServicesTest, ReportsAnswerWithTheServicesOutcome)
{
    services.Subscribe("Listener");
    struct Case
    {
        bool signedIn;
        const char* failing;
        const char* score;
        const char* achievement;
    };
    for (const Case& c : {Case{false, "", "0", "0\t20\tfirst"}, Case{true, "", "1", "1\t20\tfirst"},
                          Case{true, "reportScore", "0", "1\t20\tfirst"},
                          Case{true, "reportAchievement", "1", "0\t20\tfirst"}})
    {
        service->SetAuthenticated(c.signedIn);
        if (*c.failing) service->FailNext(c.failing, "offline");
        services.ReportScore("board", -1, 17);
        services.SubmitAchievement("first", 20.0f);
        EXPECT_EQ(Turn(), (std::vector<Message>{{"Listener", "OnScoreReported", c.score},
                                                {"Listener", "OnAchievementReported", c.achievement}}))
            << c.signedIn << c.failing;
    }
    EXPECT_EQ(services.Calls().back(), "submit achievement first 20");
    EXPECT_EQ(services.Calls()[services.Calls().size() - 2], "report score -1 to board context 17");
}

TEST_F(NativeServicesTest, WithoutAListenerOrAServiceCompletionsAreLoggedNotLost)
{
    services.InitGameCenter();
    EXPECT_TRUE(Turn().empty());
    EXPECT_FALSE(logged.empty());
    services.Subscribe("Listener");
    gamekit::InstallService(nullptr);
    services.InitGameCenter();
    services.ReportScore("board", 5, 17);
    EXPECT_EQ(Turn(), (std::vector<Message>{{"Listener", "OnSignInFinished", "0"}, {"Listener", "OnScoreReported", "0"}}));
}

TEST_F(NativeServicesTest, TheDialogAnswersItsListenerWithTheScriptedChoiceOnce)
{
    services.SetNextDialogChoice(false);
    services.ShowDialog("", "Allow?", "Yes", "No", "Prompt");
    services.ShowDialog("", "Allow?", "Yes", "No", "Prompt");
    EXPECT_TRUE(messages.empty()) << "never inside the call";
    EXPECT_EQ(Turn(), (std::vector<Message>{{"Prompt", "OnDialogResult", "0"}, {"Prompt", "OnDialogResult", "1"}}));
    EXPECT_EQ(services.Calls().back(), "dialog '': 'Allow?' [Yes|No] to Prompt");
    services.ShowDialog("", "Allow?", "Yes", "No", "");
    EXPECT_TRUE(Turn().empty());
    EXPECT_FALSE(logged.empty());
}

TEST_F(NativeServicesTest, PermissionsEventsAndTheMobileServicesAreRecordedWithoutEffect)
{
    EXPECT_FALSE(services.QueryPermission(60));
    services.RequestPermissions({60});
    services.RequestPermissions({});
    services.ReportEvent("buy", "42");
    services.StartMobileServices();
    services.SendMobileEvent("gift", std::string("7"));
    services.SendMobileEvent("rate", std::nullopt);
    EXPECT_TRUE(Turn().empty());
    EXPECT_EQ(services.Calls(), (std::vector<std::string>{"query permission 60", "request permissions 60",
                                                          "request permissions", "report event buy '42'",
                                                          "start mobile services", "mobile event gift '7'",
                                                          "mobile event rate none"}));
}
