// A device without the framework: every request answers at once, with failure or no data, and
// nothing reaches the service.
#include <string>
#include <vector>

#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

class GameCenterWithoutGameKit : public GameCenterTest
{
protected:
    gamekit::GameCenterService::Options ServiceOptions() override
    {
        gamekit::GameCenterService::Options options = GameCenterTest::ServiceOptions();
        options.framework.installed = false;
        return options;
    }
};

TEST_F(GameCenterWithoutGameKit, EveryRequestAnswersAtOnceWithoutReachingTheService)
{
    Populate();
    EXPECT_FALSE(GetGameCenterState().gameKitAvailable);
    Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("OnAuthenticate");
    Platform::s_FriendsCallback = Listen<gc::GameCenterResultCallback>("OnFriends");
    Platform::s_ProgressCallback = Listen<gc::GameCenterResultCallback>("OnProgress");
    Platform::s_ScoreCallback = Listen<gc::GameCenterResultCallback>("OnScore");
    Platform::s_LeaderboardCallback = Listen<gc::GameCenterResultCallback>("OnLeaderboard");
    Platform::s_ResetAchievements = Listen<gc::GameCenterResultCallback>("OnReset");
    Platform::s_AchievementDescriptionLoaderCallback =
        Listen<gc::GameCenterDescriptionsCallback>("OnDescriptions");
    Platform::s_AchievementLoaderCallback = Listen<gc::GameCenterAchievementsCallback>("OnAchievements");
    Platform::s_ScoreLoaderCallback = Listen<gc::GameCenterScoresCallback>("OnScores");
    Platform::s_UsersCallback = Listen<gc::GameCenterUserProfilesCallback>("OnUsers");
    ScriptingObjectPtr board = reinterpret_cast<ScriptingObjectPtr>(qorvax::New<RecordingLeaderboard>());

    PlayerWrapper::Authenticate();
    PlayerWrapper::LoadFriends();
    PlayerWrapper::LoadUsers({"G:2"});
    AchievementWrapper::LoadAchievementDescriptions();
    AchievementWrapper::LoadAchievements();
    AchievementWrapper::ReportProgress(10, "win");
    AchievementWrapper::ResetAchievements();
    LeaderboardWrapper::ReportScore(10, "board.main");
    LeaderboardWrapper::LoadScores("board.main");
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 10, 0, 2);
    LeaderboardWrapper::LoadScoresWithUsers(board, "board.main", 2, {"G:2"});
    AchievementWrapper::ShowAchievementsUI();
    LeaderboardWrapper::ShowLeaderboardUI();
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"authenticate false", "friends false", "users 0", "descriptions",
                                        "achievements", "progress false", "reset false", "score false",
                                        "scores", "leaderboard false", "leaderboard false"}));
    EXPECT_EQ(Queued(), 0);
    EXPECT_FALSE(PlayerWrapper::IsAuthenticated());
    EXPECT_FALSE(PlayerWrapper::IsUnderage());
    EXPECT_EQ(PlayerWrapper::UserName(), "");
    EXPECT_EQ(PlayerWrapper::UserID(), "");
    EXPECT_FALSE(LeaderboardWrapper::Loading(board));
    EXPECT_EQ(AchievementWrapper::Current()->achievementsView(), nullptr)
        << "nothing to show, the wrapper stays";
    EXPECT_EQ(LeaderboardWrapper::Current()->leaderboardController(), nullptr);
    EXPECT_TRUE(service->Calls().empty());
    LeaderboardWrapper::Dispose(board);
}
// The same from scripts: signing in answers false, and the requests that need a signed-in player
// answer at once.
TEST_F(GameCenterWithoutGameKit, ScriptsHearFalseAndNothing)
{
    Populate();
    auto* platform = qorvax::New<Platform>();
    platform->Authenticate(platform->get_LocalPlayer(),
                           Listen<gc::GameCenterResultCallback>("OnAuthenticate"));
    EXPECT_FALSE(Platform::Internal_Authenticated());
    EXPECT_FALSE(platform->get_LocalPlayer()->get_authenticated());
    platform->ReportScore(5, qorvax::StringNew("board.main"),
                          Listen<gc::GameCenterResultCallback>("OnScore"));
    platform->LoadAchievements(Listen<gc::GameCenterAchievementsCallback>("OnAchievements"));
    platform->LoadScores(platform->NewLeaderboard(), Listen<gc::GameCenterResultCallback>("OnLeaderboard"));
    EXPECT_FALSE(platform->GetLoading(platform->NewLeaderboard()));
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"authenticate false", "score false", "achievements",
                                                     "leaderboard false"}));
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(service->Calls().empty());
}
} // namespace
} // namespace gamecenter_tests
