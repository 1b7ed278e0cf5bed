// The leaderboards side of the bridge: score reports in both generations, the simple load, the
// loads of leaderboard objects (their records, ranges, scopes and player lists, the local score),
// and the leaderboards screen.
#include <string>
#include <vector>

#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

class GameCenterLeaderboards : public GameCenterTest
{
protected:
    void SetUp() override
    {
        GameCenterTest::SetUp();
        if (IsSkipped()) return;
        Populate();
        Platform::s_LeaderboardCallback = Listen<gc::GameCenterResultCallback>("OnLeaderboard");
    }
    static ScriptingObjectPtr NewLeaderboardObject()
    {
        return reinterpret_cast<ScriptingObjectPtr>(qorvax::New<RecordingLeaderboard>());
    }
};

// 2^32 + 5 crosses as its low word 5 and high word 1; ranks follow the values.
TEST_F(GameCenterLeaderboards, AnObjectsLoadHandsItTheScoresTheLocalScoreTheRangeAndTheTitle)
{
    LeaderboardWrapper::ReportScore(200, "board.main");
    ScriptingObjectPtr board = NewLeaderboardObject();
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 3, 0, 2);
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"SetScores G:3:5/1#1 G:2:300/0#2 G:1:200/0#3",
                                        "SetLocalScore G:1:200/0#3", "SetMaxRange 4", "SetTitle Main"}));
    Frames(2);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"leaderboard true"});
    EXPECT_EQ(service->Calls().back(), "loadScores board.main time 2 players 0 range 1+3");
    EXPECT_NE(ScriptingObjectGetNativeRecord(board), nullptr) << "the record stays until Dispose";
    LeaderboardWrapper::Dispose(board);
}

TEST_F(GameCenterLeaderboards, NoLocalScoreMeansNoSetLocalScore)
{
    ScriptingObjectPtr board = NewLeaderboardObject();
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 2, 5, 1, 2);
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"SetScores G:2:300/0#2", "SetMaxRange 2", "SetTitle Main"}))
        << "friends only, from rank 2";
    LeaderboardWrapper::Dispose(board);
}

TEST_F(GameCenterLeaderboards, AFailedLoadAnswersFalseOrAnEmptyArray)
{
    Platform::s_ScoreLoaderCallback = Listen<gc::GameCenterScoresCallback>("OnScores");
    ScriptingObjectPtr board = NewLeaderboardObject();
    service->FailNext("loadScores", "offline", 2);
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 10, 0, 2);
    LeaderboardWrapper::LoadScores("board.main");
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"scores"}) << "the simple load answers directly";
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"leaderboard false"});
    LeaderboardWrapper::LoadScoresForObject(board, "board.none", 1, 10, 0, 2);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"leaderboard false"});
    LeaderboardWrapper::Dispose(board);
}

// The simple load asks for the top score of all time.
TEST_F(GameCenterLeaderboards, TheSimpleLoadAsksForTheTopScoreOfAllTime)
{
    Platform::s_ScoreLoaderCallback = Listen<gc::GameCenterScoresCallback>("OnScores");
    LeaderboardWrapper::LoadScores("board.main");
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"scores G:3:" + std::to_string(kBigScore)});
    EXPECT_EQ(service->Calls(), std::vector<std::string>{"loadScores board.main time 2 players 0 range 1+1"});
    EXPECT_EQ(Queued(), 0);
}

// A player list: the players are loaded first and the leaderboard is made for them, with everyone
// in scope and ranks 1 to 10; players that cannot be loaded leave a leaderboard for everyone.
TEST_F(GameCenterLeaderboards, ALoadForPlayersLoadsThemFirst)
{
    ScriptingObjectPtr board = NewLeaderboardObject();
    LeaderboardWrapper::LoadScoresWithUsers(board, "board.main", 2, {"G:4", "G:2"});
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"SetScores G:2:300/0#1 G:4:100/0#2", "SetMaxRange 2",
                                                     "SetTitle Main"}));
    EXPECT_EQ(service->Calls(),
              (std::vector<std::string>{"loadPlayers G:4,G:2",
                                        "loadScores board.main time 2 players 0 for G:4,G:2"}));
    service->ClearCalls();
    LeaderboardWrapper::LoadScoresWithUsers(board, "board.main", 2, {"G:9"});
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{
                                    "loadPlayers G:9", "loadScores board.main time 2 players 0 range 1+10"}));
    Frames(2);
    EXPECT_EQ(TakeHeard().back(), "leaderboard true");
    LeaderboardWrapper::Dispose(board);
}

// Loading follows the platform leaderboard; Dispose releases the record once; a second load
// first releases the record of the first.
TEST_F(GameCenterLeaderboards, RecordsLiveFromALoadToDispose)
{
    ScriptingObjectPtr board = NewLeaderboardObject();
    EXPECT_FALSE(LeaderboardWrapper::Loading(board)) << "no record";
    service->HoldHandlers();
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 10, 0, 2);
    auto* record = static_cast<GameCenterLeaderboardRecord*>(ScriptingObjectGetNativeRecord(board));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->object, board);
    EXPECT_TRUE(LeaderboardWrapper::Loading(board));
    std::weak_ptr<gamekit::GKLeaderboard> first = record->leaderboard;
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 10, 0, 2);
    EXPECT_NE(ScriptingObjectGetNativeRecord(board), nullptr);
    EXPECT_NE(static_cast<GameCenterLeaderboardRecord*>(ScriptingObjectGetNativeRecord(board))->leaderboard,
              first.lock());
    LeaderboardWrapper::Dispose(board);
    EXPECT_EQ(ScriptingObjectGetNativeRecord(board), nullptr);
    LeaderboardWrapper::Dispose(board);
    EXPECT_FALSE(LeaderboardWrapper::Loading(board));
    service->ReleaseHandlers();
    EXPECT_TRUE(first.expired()) << "the loads held their leaderboards until they ended";
    EXPECT_EQ(TakeHeard().size(), 6u) << "both loads still answered the object";
}

// Both generations report a score unchanged, whatever its size.
TEST_F(GameCenterLeaderboards, ScoresReportedInEitherGenerationReachTheServiceUnchanged)
{
    Platform::s_ScoreCallback = Listen<gc::GameCenterResultCallback>("OnScore");
    LeaderboardWrapper::ReportScore(int64_t(1) << 40, "board.main");
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"score true"});
    EXPECT_EQ(service->Calls(), std::vector<std::string>{"reportScores board.main 1099511627776"});
    const std::vector<gamekit::ScoreRecord> scores = service->FindLeaderboard("board.main")->scores;
    EXPECT_EQ(scores.back().value, int64_t(1) << 40);
}

TEST_F(GameCenterLeaderboards, BothLeaderboardScreensOpenOnTheLeaderboards)
{
    uikit::UIWindow window(uikit::CGRectMake(0, 0, 320, 480));
    uikit::UIViewController root;
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    LeaderboardWrapper::ShowSpecificLeaderboardUI("board.main", 0);
    LeaderboardWrapper* current = LeaderboardWrapper::Current();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(root.presentedViewController(), current->leaderboardController());
    EXPECT_TRUE(current->leaderboardController()->leaderboardIdentifier.empty())
        << "the identifier is not applied";
    current->leaderboardController()->Done();
    EXPECT_EQ(LeaderboardWrapper::Current(), nullptr);
    LeaderboardWrapper::ShowLeaderboardUI();
    LeaderboardWrapper::Current()->leaderboardController()->Done();
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"present GKGameCenterViewController state 0",
                                                          "dismiss GKGameCenterViewController",
                                                          "present GKGameCenterViewController state 0",
                                                          "dismiss GKGameCenterViewController"}));
    uikit::UIApplication::sharedApplication().SetKeyWindow(nullptr);
}

class OlderGameCenterLeaderboards : public GameCenterLeaderboards
{
protected:
    gamekit::GameCenterService::Options ServiceOptions() override
    {
        return OlderGeneration(GameCenterTest::ServiceOptions());
    }
};

TEST_F(OlderGameCenterLeaderboards, CategoriesAndPlayerIdentifiersServeTheOlderGeneration)
{
    Platform::s_ScoreCallback = Listen<gc::GameCenterResultCallback>("OnScore");
    LeaderboardWrapper::ReportScore(kBigScore + 1, "board.main");
    ScriptingObjectPtr board = NewLeaderboardObject();
    LeaderboardWrapper::LoadScoresWithUsers(board, "board.main", 2, {"G:1", "G:3"});
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"SetScores G:1:6/1#1 G:3:5/1#2", "SetLocalScore G:1:6/1#1",
                                        "SetMaxRange 2", "SetTitle Main"}));
    EXPECT_EQ(service->Calls(),
              (std::vector<std::string>{"reportScore board.main 4294967302",
                                        "loadScores board.main time 2 players 0 for G:1,G:3"}));
    Frames(2);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"score true", "leaderboard true"}));
    LeaderboardWrapper::Dispose(board);
}
} // namespace
} // namespace gamecenter_tests
