// The player's own service over its file: what a run stores comes back in the next one, damaged
// files are refused and set aside, and the event file's lines choose the next sign-in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/GameKit/GKPlayer.h"
#include "Kits/GameKit/LocalPlayerFile.h"
#include "Kits/GameKit/ScriptedGameKitEvents.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

namespace
{
using namespace gamekit;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LocalPlayerFile : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("gamekit-file-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        path = (folder / "Library/GameKit/LocalPlayer.plist").string();
        uikit::SetSystemLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        InstallService(nullptr);
        uikit::SetSystemLogSink(nullptr);
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path folder;
    std::string path;
    std::vector<std::string> logged;
};

TEST_F(LocalPlayerFile, ARunsReportsReachTheNextRunUnchanged)
{
    Write(
        "<plist><dict><key>name</key><string>Ann</string><key>identifier</key><string>G:7</string>"
        "<key>players</key><array><dict><key>identifier</key><string>G:8</string><key>name</key><string>Bo</"
        "string>"
        "<key>friend</key><true/></dict></array>"
        "<key>leaderboards</key><array><dict><key>identifier</key><string>board.main</string><key>title</key>"
        "<string>Main</string><key>scores</key><array><dict><key>player</key><string>G:8</string><key>value</"
        "key>"
        "<integer>12</integer><key>date</key><date>2024-01-02T03:04:05Z</date></dict></array></dict></array>"
        "<key>achievements</key><array><dict><key>identifier</key><string>win</string><key>points</key>"
        "<integer>10</integer><key>percent</key><real>25</real></dict></array></dict></plist>");
    std::shared_ptr<GameCenterService> service = MakeLocalPlayerService(path);
    InstallService(service);
    std::shared_ptr<GKLocalPlayer> local = GKLocalPlayer::localPlayer();
    EXPECT_EQ(local->alias(), "Ann");
    EXPECT_EQ(local->playerID(), "G:7");
    EXPECT_FALSE(local->isAuthenticated()) << "a run starts signed out";
    local->authenticateWithCompletionHandler(nullptr);
    ASSERT_TRUE(local->isAuthenticated()) << "and signs in at once";
    GKScoreRef score = GKScore::alloc();
    score->initWithLeaderboardIdentifier("board.main");
    score->value = 5000000000;
    score->reportScoreWithCompletionHandler(nullptr);
    EXPECT_NE(Slurp(path).find("<integer>5000000000</integer>"), std::string::npos);

    InstallService(nullptr);
    auto next = std::make_shared<GameCenterService>();
    std::string error;
    ASSERT_TRUE(ReadLocalPlayer(Slurp(path), *next, &error)) << error;
    const std::optional<LeaderboardRecord> board = next->FindLeaderboard("board.main");
    ASSERT_TRUE(board);
    ASSERT_EQ(board->scores.size(), 2u);
    EXPECT_EQ(board->scores[0].value, 12);
    EXPECT_EQ(board->scores[0].date, 1704164645.0) << "2024-01-02 03:04:05 UTC";
    EXPECT_EQ(board->scores[1].playerID, "G:7");
    EXPECT_EQ(board->scores[1].value, 5000000000);
    EXPECT_EQ(next->FriendIDs(), std::vector<std::string>{"G:8"});
    EXPECT_EQ(next->FindAchievement("win")->percentComplete, 25);
    EXPECT_EQ(next->FindAchievement("win")->maximumPoints, 10);
}

TEST_F(LocalPlayerFile, DamagedFilesAreRefusedAndSetAside)
{
    const char* const damaged[] = {
        "not a property list",
        "<plist><array/></plist>",
        "<plist><dict><key>name</key><string>Ann</string></dict></plist>",
        "<plist><dict><key>name</key><string>Ann</string><key>identifier</key><integer>7</integer></dict></"
        "plist>",
        "<plist><dict><key>name</key><string>A</string><key>identifier</key><string>G:7</"
        "string><key>leaderboards</key>"
        "<array><dict><key>identifier</key><string>b</string><key>scores</key><array><dict><key>player</key>"
        "<string>G:7</string><key>value</key><real>1.5</real></dict></array></dict></array></dict></plist>",
        "<plist><dict><key>name</key><string>A</string><key>identifier</key><string>G:7</"
        "string><key>achievements</key>"
        "<array><dict><key>identifier</key><string>w</string><key>percent</key><real>150</real></dict></"
        "array></dict></plist>",
        "<plist><dict><key>name</key><string>A</string><key>identifier</key><string>G:7</"
        "string><key>players</key>"
        "<string>G:8</string></dict></plist>",
    };
    for (const char* text : damaged)
    {
        GameCenterService service;
        service.SetLocalPlayer({"G:0", "Kept", {}});
        std::string error;
        EXPECT_FALSE(ReadLocalPlayer(text, service, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(service.LocalPlayer().alias, "Kept") << "a refused file changes nothing";
    }
    Write(damaged[2]);
    std::shared_ptr<GameCenterService> service = MakeLocalPlayerService(path);
    EXPECT_EQ(service->LocalPlayer().playerID, "G:1");
    EXPECT_EQ(Slurp(path + ".damaged"), damaged[2]);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("is damaged ('identifier' is not text)"), std::string::npos) << logged[0];
}

TEST_F(LocalPlayerFile, EventLinesChooseTheNextSignIn)
{
    std::shared_ptr<GameCenterService> service = MakeLocalPlayerService(path);
    InstallService(service);
    InstallScriptedGameKitEvents();
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    struct Case
    {
        const char* line;
        bool accepted;
        bool sheet;
        bool signedIn;
    };
    for (const Case& c :
         {Case{"gamekit sign-in fail", true, false, false}, Case{"gamekit sign-in cancel", true, true, false},
          Case{"gamekit sign-in ok", true, true, true}, Case{"gamekit sign-in maybe", false, false, true},
          Case{"gamekit sign-in ok now", false, false, true}, Case{"gamekit sign-out", false, false, true}})
    {
        service->SetAuthenticated(false);
        EXPECT_EQ(application.SendScriptedEvent(c.line), c.accepted) << c.line;
        bool sheetShown = false;
        GKLocalPlayer::localPlayer()->setAuthenticateHandler(
            [&](uikit::UIViewController* view, const GKError*)
            { sheetShown = sheetShown || view != nullptr; });
        service->FinishSignInSheet(); // the run loop closes it in the player
        EXPECT_EQ(sheetShown, c.sheet) << c.line;
        EXPECT_EQ(service->IsAuthenticated(), c.signedIn) << c.line;
    }
    InstallService(nullptr);
    EXPECT_FALSE(application.SendScriptedEvent("gamekit sign-in ok")) << "no service";
    UninstallScriptedGameKitEvents();
    EXPECT_FALSE(application.SendScriptedEvent("gamekit sign-in ok"));
}
} // namespace
