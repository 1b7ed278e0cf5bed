// Game Center as scripts use it: GameCenterPlatform's requests through the bindings to the bridge
// and back, its class-wide callbacks and caches, the local player, the social records' defaults
// and text forms, and GcLeaderboard's loads, state and release.
#include <string>

#include "Kits/Qorvax/InternalCalls.h"
#include <vector>

#include "Runtime/GameCenter/GameCenterDelivery.h"
#include "Runtime/GameCenter/GameCenterRecords.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/Texture2D.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

static_assert(sizeof(GcUserProfileData) == sizeof(gc::GcUserProfileData));
static_assert(sizeof(GcAchievementDescriptionData) == sizeof(gc::GcAchievementDescriptionData));
static_assert(sizeof(GcAchievementData) == sizeof(gc::GcAchievementData));
static_assert(sizeof(GcScoreData) == sizeof(gc::GcScoreData));
static_assert(offsetof(GcScoreData, rank) == offsetof(gc::GcScoreData, rank));
static_assert(offsetof(GcAchievementData, lastReportedDate) ==
              offsetof(gc::GcAchievementData, lastReportedDate));

qorvax::String* Str(const char* text)
{
    return qorvax::StringNew(text);
}

std::string Utf8(qorvax::String* text)
{
    return qorvax::StringToUTF8(text);
}

class GameCenterFromScripts : public GameCenterTest
{
protected:
    void SetUp() override
    {
        GameCenterTest::SetUp();
        if (IsSkipped()) return;
        Populate();
        platform = qorvax::New<Platform>();
    }
    // Signs in through the script's request and delivers the answer.
    void SignIn()
    {
        service->SetAuthenticated(false);
        platform->Authenticate(platform->get_LocalPlayer(),
                               Listen<gc::GameCenterResultCallback>("OnAuthenticate"));
        Frames(1);
        ASSERT_EQ(TakeHeard(), std::vector<std::string>{"authenticate true"});
    }
    Platform* platform = nullptr;
};

// Every call the managed wrappers name has its binding.
TEST_F(GameCenterFromScripts, EveryGameCenterCallIsRegistered)
{
    const char* const platformCalls[] = {"Internal_Authenticate",
                                         "Internal_Authenticated",
                                         "Internal_UserName",
                                         "Internal_UserID",
                                         "Internal_Underage",
                                         "Internal_UserImage",
                                         "Internal_LoadFriends",
                                         "Internal_LoadAchievementDescriptions",
                                         "Internal_LoadAchievements",
                                         "Internal_ReportProgress",
                                         "Internal_ReportScore",
                                         "Internal_LoadScores",
                                         "Internal_ShowAchievementsUI",
                                         "Internal_ShowLeaderboardUI",
                                         "Internal_ShowSpecificLeaderboardUI",
                                         "Internal_LoadUsers",
                                         "Internal_ResetAllAchievements",
                                         "Internal_ShowDefaultAchievementBanner"};
    for (const char* call : platformCalls)
        EXPECT_NE(qorvax::ResolveInternalCall(
                      std::string("TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") + call),
                  nullptr)
            << call;
    for (const char* call : {"Internal_LoadScores", "Internal_LoadScoresWithUsers", "Loading", "Dispose"})
        EXPECT_NE(qorvax::ResolveInternalCall(
                      std::string("TovraEngine.SocialPlatforms.GameCenter.GcLeaderboard::") + call),
                  nullptr)
            << call;
}

TEST_F(GameCenterFromScripts, SigningInFillsTheLocalUser)
{
    SignIn();
    social::SocialLocalUser* local = platform->get_LocalPlayer();
    EXPECT_TRUE(local->get_authenticated());
    EXPECT_EQ(Utf8(local->get_userName()), "Ann");
    EXPECT_EQ(Utf8(local->get_id()), "G:1");
    EXPECT_FALSE(local->get_underage());
    auto* image = dynamic_cast<Texture2D*>(
        ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(local->get_image())));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDataWidth(), 4) << "the photo";
}

TEST_F(GameCenterFromScripts, TheLocalPlayerBeforeSigningInAsksOnlyWhetherItIsSignedIn)
{
    service->SetAuthenticated(false);
    social::SocialLocalUser* local = platform->get_LocalPlayer();
    EXPECT_EQ(TakeLocalPlayerCalls(), (std::map<std::string, int>{{"Internal_Authenticated", 1}}));
    EXPECT_EQ(Utf8(local->get_userName()), "Uninitialized");
    EXPECT_EQ(Utf8(local->get_id()), "0");
    EXPECT_FALSE(local->get_authenticated());
    EXPECT_EQ(local->get_friends()->Length(), 0);
    EXPECT_EQ(local->get_state(), social::UserState::Offline);
    EXPECT_EQ(Utf8(local->ToString()), "Uninitialized - 0 - False - Offline");
    auto* image = dynamic_cast<Texture2D*>(
        ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(local->get_image())));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDataWidth(), 32);
    EXPECT_EQ(platform->get_LocalPlayer(), local);

    service->SetAuthenticated(true);
    platform->get_LocalPlayer();
    EXPECT_EQ(Utf8(local->get_id()), "G:1") << "signed in meanwhile: filled";
    EXPECT_EQ(TakeLocalPlayerCalls()["Internal_UserName"], 1);
    platform->get_LocalPlayer();
    EXPECT_EQ(TakeLocalPlayerCalls(), (std::map<std::string, int>{{"Internal_Authenticated", 1}}))
        << "filled once";
}

// 2^31 + 5 and larger scores reach the service unchanged; their answer comes on the next frame.
TEST_F(GameCenterFromScripts, ScoresCrossAsSixtyFourBits)
{
    SignIn();
    platform->ReportScore((int64_t(1) << 31) + 5, Str("board.main"),
                          Listen<gc::GameCenterResultCallback>("OnScore"));
    EXPECT_EQ(service->Calls().back(), "reportScores board.main 2147483653");
    EXPECT_EQ(service->FindLeaderboard("board.main")->scores.back().value, (int64_t(1) << 31) + 5);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"score true"});

    platform->LoadScores(Str("board.main"), Listen<gc::GameCenterScoresCallback>("OnScores"));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"scores G:3:" + std::to_string(kBigScore)});
}

TEST_F(GameCenterFromScripts, ASecondRequestOfOneKindTakesOverTheCallback)
{
    SignIn();
    platform->ReportScore(1, Str("board.main"), Listen<gc::GameCenterResultCallback>("OnProgress"));
    platform->ReportScore(2, Str("board.main"), Listen<gc::GameCenterResultCallback>("OnScore"));
    Frames(2);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"score true", "score true"}));
}

TEST_F(GameCenterFromScripts, RequestsNeedingASignedInPlayerAnswerAtOnceWithoutOne)
{
    service->SetAuthenticated(false);
    LogCapture log;
    platform->ReportProgress(Str("win"), 10, Listen<gc::GameCenterResultCallback>("OnProgress"));
    platform->ReportScore(10, Str("board.main"), Listen<gc::GameCenterResultCallback>("OnScore"));
    platform->LoadAchievements(Listen<gc::GameCenterAchievementsCallback>("OnAchievements"));
    platform->LoadAchievementDescriptions(Listen<gc::GameCenterDescriptionsCallback>("OnDescriptions"));
    platform->LoadScores(Str("board.main"), Listen<gc::GameCenterScoresCallback>("OnScores"));
    platform->LoadScores(platform->NewLeaderboard(), Listen<gc::GameCenterResultCallback>("OnLeaderboard"));
    platform->LoadUsers(qorvax::NewArray<qorvax::String*>(0),
                        Listen<gc::GameCenterUserProfilesCallback>("OnUsers"));
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"progress false", "score false", "achievements", "descriptions",
                                        "scores", "leaderboard false", "users 0"}));
    EXPECT_EQ(log.CountContaining("not signed in"), 7);
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(service->Calls().empty());
    EXPECT_EQ(Platform::s_ProgressCallback, nullptr) << "nothing stored";
}

// A leaderboard loads through its GcLeaderboard: the answers fill the SocialLeaderboard, whose
// loading state follows the platform's; the player filter picks the other internal call.
TEST_F(GameCenterFromScripts, LeaderboardsLoadThroughTheirGcLeaderboard)
{
    SignIn();
    platform->ReportScore(400, Str("board.main"), nullptr);
    social::SocialLeaderboard* board = platform->NewLeaderboard();
    EXPECT_EQ(Utf8(board->ToString()),
              "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' "
              "Scores: '0' UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0'");
    EXPECT_FALSE(platform->GetLoading(board)) << "never loaded";
    board->set_id(Str("board.main"));
    board->set_range(social::SocialRange{1, 3});
    service->HoldHandlers();
    platform->LoadScores(board, Listen<gc::GameCenterResultCallback>("OnLeaderboard"));
    EXPECT_TRUE(platform->GetLoading(board));
    service->ReleaseHandlers();
    EXPECT_FALSE(platform->GetLoading(board));
    Frames(2);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"leaderboard true"});
    EXPECT_EQ(Utf8(board->get_title()), "Main");
    EXPECT_EQ(board->get_maxRange(), 4u);
    ASSERT_EQ(board->get_scores()->Length(), 3);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), kBigScore);
    EXPECT_EQ(Utf8((*board->get_scores())[1]->get_userID()), "G:1");
    EXPECT_EQ(board->get_localUserScore()->get_rank(), 2);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 400);
    EXPECT_EQ(Utf8(board->get_localUserScore()->get_leaderboardID()), "board.main");
    EXPECT_EQ(Platform::m_GcBoards->get_Count(), 1);

    auto* filter = qorvax::NewArray<qorvax::String*>(1);
    (*filter)[0] = Str("G:4");
    board->SetUserFilter(filter);
    board->set_timeScope(social::TimeScope::Today);
    platform->LoadScores(board, Listen<gc::GameCenterResultCallback>("OnLeaderboard"));
    EXPECT_EQ(service->Calls().back(), "loadScores board.main time 0 players 0 for G:4");
    EXPECT_EQ(Platform::m_GcBoards->get_Count(), 2) << "one entry per load";
    EXPECT_EQ(board->get_scores()->Length(), 1);
    EXPECT_EQ(Utf8((*board->get_scores())[0]->get_userID()), "G:4");

    EXPECT_EQ(Raised([&] { platform->LoadScores(platform->NewAchievement(), nullptr); }),
              "System.InvalidCastException");
}

// Dispose (and the finaliser) free the record once; a further load replaces it, releasing the
// earlier one (the program's leak check holds that).
TEST_F(GameCenterFromScripts, AGcLeaderboardReleasesItsRecordOnce)
{
    SignIn();
    auto* loader = qorvax::New<gc::GcLeaderboard>(platform->NewLeaderboard());
    EXPECT_FALSE(loader->Loading());
    loader->Dispose();
    loader->Internal_LoadScores(Str("board.main"), 1, 10, 0, 2);
    const intptr_t first = loader->nativeHandle.value;
    EXPECT_NE(first, 0);
    loader->Internal_LoadScores(Str("board.main"), 1, 10, 0, 2);
    EXPECT_NE(loader->nativeHandle.value, 0);
    loader->Dispose();
    EXPECT_EQ(loader->nativeHandle.value, 0);
    loader->Dispose();
    loader->Internal_LoadScoresWithUsers(Str("board.main"), 2, nullptr);
    EXPECT_NE(loader->nativeHandle.value, 0);
    loader->Finalize();
    EXPECT_EQ(loader->nativeHandle.value, 0);
    EXPECT_EQ(Utf8(loader->leaderboard->get_title()), "Main") << "its answers still reached its leaderboard";
}

// The native side passes seconds since 1970 and words for flags: any non-zero word is true; an
// empty answer is logged once.
TEST_F(GameCenterFromScripts, AchievementsConvertFromTheNativeRecords)
{
    Platform::s_AchievementLoaderCallback = Listen<gc::GameCenterAchievementsCallback>("OnAchievements");
    auto* records = qorvax::NewArray<gc::GcAchievementData>(2);
    (*records)[0] = {Str("a"), 25.0, 2, -1, 86400 * 365 + 3661};
    (*records)[1] = {Str("b"), 100.0, 0, 0, 0};
    Platform::AchievementCallbackWrapper(records);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"achievements a:25 b:100"});
    struct Expected
    {
        bool completed, hidden;
        int year, day, hour, minute, second;
    };
    const Expected expected[] = {{true, true, 1971, 1, 1, 1, 1}, {false, false, 1970, 1, 0, 0, 0}};
    ASSERT_EQ(Listener::s_Achievements->Length(), 2);
    for (int i = 0; i < 2; ++i)
    {
        social::SocialAchievement* got = (*Listener::s_Achievements)[i];
        const qorvax::DateTime date = got->get_lastReportedDate();
        EXPECT_EQ(got->get_completed(), expected[i].completed) << i;
        EXPECT_EQ(got->get_hidden(), expected[i].hidden) << i;
        EXPECT_EQ(std::vector<int>({date.get_Year(), date.get_Month(), date.get_Day(), date.get_Hour(),
                                    date.get_Minute(), date.get_Second()}),
                  std::vector<int>({expected[i].year, 1, expected[i].day, expected[i].hour,
                                    expected[i].minute, expected[i].second}))
            << i;
    }
    Listener::s_Achievements = nullptr;
    auto* achievement = qorvax::New<social::SocialAchievement>(Str("a"), 25.0, true, true,
                                                               qorvax::DateTime::Create(1971, 1, 1, 1, 1, 1));
    EXPECT_EQ(Utf8(achievement->ToString()), "a - 25 - True - True - 01/01/1971 01:01:01");

    LogCapture log;
    Platform::AchievementCallbackWrapper(qorvax::NewArray<gc::GcAchievementData>(0));
    EXPECT_EQ(log.CountContaining("no achievements"), 1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"achievements"});
}

TEST_F(GameCenterFromScripts, RecordsStartWithTheirDefaults)
{
    social::SocialAchievement* achievement = platform->NewAchievement();
    EXPECT_EQ(Utf8(achievement->ToString()), "unknown - 0 - False - False - 01/01/0001 00:00:00");
    auto* score = qorvax::New<social::SocialScore>(Str("board.main"), int64_t(5));
    EXPECT_EQ(Utf8(score->get_userID()), "0");
    EXPECT_EQ(Utf8(score->get_formattedValue()), "");
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(score->get_date().get_Year(), qorvax::DateTime::get_Now().get_Year());
    EXPECT_EQ(Utf8(qorvax::New<social::SocialScore>(Str("b"), int64_t(-7), Str("G:2"),
                                                    qorvax::DateTime::Create(2024, 5, 6), Str("-7"), 3)
                       ->ToString()),
              "Rank: '3' Value: '-7' Category: 'b' PlayerID: 'G:2' Date: '05/06/2024 00:00:00'");
    auto* description = qorvax::New<social::SocialAchievementDescription>(
        Str("win"), Str("Win"), nullptr, Str("Won"), Str("Not yet"), true, 10);
    EXPECT_EQ(Utf8(description->ToString()), "win - Win - Won - Not yet - 10 - True");
    social::SocialLeaderboard* board = platform->NewLeaderboard();
    EXPECT_EQ(board->get_localUserScore()->get_value(), 0);
    EXPECT_EQ(Utf8(board->get_localUserScore()->get_leaderboardID()), "Invalid");
    EXPECT_EQ(board->GetUserFilter()->Length(), 0);
}

// Native answers out of range: profiles and images are logged and dropped; a description at a bad
// index raises, and the delivery logs it.
TEST_F(GameCenterFromScripts, AnswersOutsideTheCachesAreLogged)
{
    GameCenterInvokeStatic("ClearAchievementDescriptions", 1);
    GcAchievementDescriptionData data{ScriptingStringNew("win"), nullptr, nullptr, nullptr, nullptr, 1, 5};
    LogCapture log;
    GameCenterInvokeStaticStruct("SetAchievementDescription", &data, 5);
    EXPECT_EQ(log.CountContaining("IndexOutOfRangeException"), 1);
    GameCenterInvokeStaticStruct("SetAchievementDescription", &data, 0);
    EXPECT_TRUE((*Platform::s_AdCache)[0]->get_hidden());
    GameCenterInvokeStatic("ClearFriends", 1);
    GcUserProfileData profile{ScriptingStringNew("Bo"), ScriptingStringNew("G:2"), 1, nullptr};
    GameCenterInvokeStaticStruct("SetFriends", &profile, -1);
    GameCenterInvokeStatic("SetFriendImage", nullptr, 3);
    EXPECT_EQ(log.CountContaining("outside the user list"), 2);
    EXPECT_EQ((*Platform::s_FriendsCache)[0], nullptr);
}

TEST_F(GameCenterFromScripts, FriendsWhileSignedOutAnswerFalse)
{
    service->SetAuthenticated(false);
    platform->LoadFriends(platform->get_LocalPlayer(), Listen<gc::GameCenterResultCallback>("OnFriends"));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"friends false"});
}
} // namespace
} // namespace gamecenter_tests
