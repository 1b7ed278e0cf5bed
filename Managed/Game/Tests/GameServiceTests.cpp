// The game service manager's queue over a platform the test scripts (signed in or not, every call
// recorded), and the Game Center platform over the native-services plug-in and the installed game
// service, its completions arriving as native messages in later frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Tovra/NativeToScriptMessages.h"
#include "Kits/GameKit/GameCenterService.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Kits/Qorvax/Metadata.h"
#include "Kits/Qorvax/Text.h"
#include "Kits/UIKit/RunLoop.h"
#include "Managed/Game/Data/GameCenterServicePlatform.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/GameDataHub.h"

namespace
{
namespace lit = Game::Literals;
using Game::GameServiceManager;

std::vector<std::string>& PlatformCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A platform that answers "signed in" as the test says and records what it is asked.
class ScriptedPlatform : public Game::GameServicePlatform
{
public:
    bool signedIn;
    bool IsSignedIn() override { return signedIn; }
    void SignIn() override { PlatformCalls().push_back("sign in"); }
    void ShowLeaderboard() override { PlatformCalls().push_back("leaderboard"); }
    void ShowAchievements() override { PlatformCalls().push_back("achievements"); }
    void ReportScore(int64_t score) override { PlatformCalls().push_back("score " + std::to_string(score)); }
    void ReportAchievementProgress(qorvax::String* id, float percent) override
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f", percent);
        PlatformCalls().push_back("achievement " + qorvax::StringToUTF8(id) + " " + text);
    }
    void ExtraOperation1() override { PlatformCalls().push_back("extra 1"); }
    void ExtraOperation2() override { PlatformCalls().push_back("extra 2"); }
    void ExtraOperation3() override { PlatformCalls().push_back("extra 3"); }

    QORVAX_CLASS(ScriptedPlatform, Game::GameServicePlatform, "GameTests.dll", "GameTests", "ScriptedPlatform")
    {
        c.Field("signedIn", &ScriptedPlatform::signedIn);
        c.VirtualMethod("IsSignedIn", &ScriptedPlatform::IsSignedIn);
        c.VirtualMethod("SignIn", &ScriptedPlatform::SignIn);
        c.VirtualMethod("ShowLeaderboard", &ScriptedPlatform::ShowLeaderboard);
        c.VirtualMethod("ShowAchievements", &ScriptedPlatform::ShowAchievements);
        c.VirtualMethod("ReportScore", &ScriptedPlatform::ReportScore);
        c.VirtualMethod("ReportAchievementProgress", &ScriptedPlatform::ReportAchievementProgress);
        c.VirtualMethod("ExtraOperation1", &ScriptedPlatform::ExtraOperation1);
        c.VirtualMethod("ExtraOperation2", &ScriptedPlatform::ExtraOperation2);
        c.VirtualMethod("ExtraOperation3", &ScriptedPlatform::ExtraOperation3);
    }
};
const game_tests::DeclareForTests<ScriptedPlatform> kDeclaredGameServiceTests;

constexpr const char* kIds[5] = {"ach.zero", "ach.one", "ach.two", "ach.three", "ach.four"};

class GameServiceWorld : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        OwnScriptOf<GameServiceManager>();
        OwnScriptOf<Game::GameCenterServicePlatform>();
        OwnScriptOf<ScriptedPlatform>();
        std::string settings = "leaderboardId=board.main\n";
        for (int i = 0; i < 5; ++i) settings += std::string(lit::kSettingAchievementIds[i]) + "=" + kIds[i] + "\n";
        AddTextAsset(lit::kSettingsAsset, settings);
        PlatformCalls().clear();
        nativeservices::NativeServices::Shared().Reset();
        Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
        m_SavedPlayer = hub->playerData;
        m_SavedCreatures = hub->dataF;
        hub->playerData = qorvax::New<Game::PlayerData>();
        hub->dataF = qorvax::New<Game::CreatureSave>();
        Game::PopupManager* popups = Game::PopupManager::get_Instance();
        m_SavedIndicator = popups->waitingIndicator;
        popups->waitingIndicator = Managed(NewGameObject("Indicator", false));
    }
    void TearDown() override
    {
        Game::PopupManager::get_Instance()->waitingIndicator = m_SavedIndicator;
        Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
        hub->playerData = m_SavedPlayer;
        hub->dataF = m_SavedCreatures;
        if (m_Manager != nullptr) TovraEngine::Object::DestroyImmediate(m_Manager->get_gameObject());
        nativeservices::NativeServices::Shared().Reset();
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        gamekit::InstallService(nullptr);
        GameWorld::TearDown();
    }
    // The manager with the scripted platform in place of the build's.
    GameServiceManager* Manager(bool signedIn)
    {
        m_Manager = GameServiceManager::get_Instance();
        m_Platform = m_Manager->get_gameObject()->AddComponent<ScriptedPlatform>();
        m_Platform->signedIn = signedIn;
        m_Manager->platform = m_Platform;
        return m_Manager;
    }
    // A frame's delivery: the plug-in's answers of the main run loop's turn, then the queue.
    static void Deliver()
    {
        uikit::NSRunLoop::mainRunLoop().RunOneTurn();
        DeliverQueuedMessages();
    }
    static bool IndicatorShown() { return Game::PopupManager::get_Instance()->waitingIndicator->get_activeSelf(); }
    static std::string KindAt(GameServiceManager* manager, int32_t index)
    {
        return manager->requestQueue->get_Item(index)->GetClass()->GetName();
    }

    GameServiceManager* m_Manager = nullptr;
    ScriptedPlatform* m_Platform = nullptr;

private:
    Game::PlayerData* m_SavedPlayer = nullptr;
    Game::CreatureSave* m_SavedCreatures = nullptr;
    TovraEngine::GameObject* m_SavedIndicator = nullptr;
};
} // namespace

TEST_F(GameServiceWorld, ProcessNextOnAnEmptyQueueHidesTheIndicator)
{
    GameServiceManager* manager = Manager(true);
    Game::PopupManager::get_Instance()->waitingIndicator->SetActive(true);
    manager->ProcessNext();
    EXPECT_FALSE(IndicatorShown());
    manager->ProcessNext();
    EXPECT_FALSE(IndicatorShown()) << "hidden even when it was not shown";
    EXPECT_TRUE(PlatformCalls().empty());
}

TEST_F(GameServiceWorld, AQueuedOperationSignsInFirstAndLeavesExactlyItsKind)
{
    struct Case
    {
        void (GameServiceManager::*operation)();
        const char* kind;
        const char* signedInCall;
        bool finishes;
    };
    for (const Case& c : {Case{&GameServiceManager::QueueOperationA, "ShowLeaderboardRequest", "leaderboard", false},
                          Case{&GameServiceManager::QueueOperationB, "ShowAchievementsRequest", "achievements", true},
                          Case{&GameServiceManager::QueueOperationC, "ExtraRequest1", "extra 1", false}})
    {
        for (const bool signedIn : {true, false})
        {
            GameServiceManager* manager = Manager(signedIn);
            PlatformCalls().clear();
            Game::PopupManager::get_Instance()->waitingIndicator->SetActive(false);
            (manager->*c.operation)();
            if (signedIn)
            {
                EXPECT_EQ(manager->get_QueueCount(), 0) << c.kind;
                EXPECT_EQ(PlatformCalls(), std::vector<std::string>{c.signedInCall}) << c.kind;
                EXPECT_EQ(IndicatorShown(), !c.finishes) << c.kind;
                continue;
            }
            ASSERT_EQ(manager->get_QueueCount(), 1) << c.kind;
            EXPECT_EQ(KindAt(manager, 0), c.kind);
            EXPECT_EQ(PlatformCalls(), std::vector<std::string>{"sign in"}) << c.kind;
            EXPECT_TRUE(IndicatorShown()) << c.kind;
            // The sign-in's completion runs the operation; still signed out, it signs in again.
            manager->ProcessNext();
            EXPECT_EQ(manager->get_QueueCount(), 0) << c.kind;
        }
    }
}

TEST_F(GameServiceWorld, StartServicesSignsInThenRunsTheTwoExtrasOnCompletions)
{
    GameServiceManager* manager = Manager(false);
    manager->StartServices();
    EXPECT_EQ(PlatformCalls(), std::vector<std::string>{"sign in"});
    ASSERT_EQ(manager->get_QueueCount(), 2);
    EXPECT_EQ(KindAt(manager, 0), "ExtraRequest2");
    EXPECT_EQ(KindAt(manager, 1), "ExtraRequest3");
    manager->ProcessNext();
    manager->ProcessNext();
    manager->ProcessNext();
    EXPECT_EQ(PlatformCalls(), (std::vector<std::string>{"sign in", "extra 2", "extra 3"}));
}

TEST_F(GameServiceWorld, ReportProgressQueuesTheScoreThenEachUnfinishedAchievement)
{
    GameServiceManager* manager = Manager(false);
    manager->StartServices();
    PlatformCalls().clear();
    manager->ReportProgress();
    EXPECT_EQ(manager->get_QueueCount(), 2) << "signed out: not even the queue changes";
    EXPECT_TRUE(PlatformCalls().empty());

    Game::PlayerData* player = Game::GameDataHub::get_Instance()->get_PlayerData();
    player->SetCounterF(1234);
    player->tally0 = 4;
    player->tally1 = 1;
    player->tally2 = 2;
    player->tally3 = 3;
    for (const int32_t id : {11, 12, 13}) Game::GameDataHub::get_Instance()->get_DataF()->Add(id);
    m_Platform->signedIn = true;
    // Achievement 1 finished, in a letter case of its own; 4 reported but below 100.
    manager->AddLoadedAchievement(qorvax::StringNew("ACH.ONE"), false);
    manager->AddLoadedAchievement(qorvax::StringNew(kIds[4]), true);
    manager->ReportProgress();
    EXPECT_EQ(PlatformCalls(), std::vector<std::string>{"score 1234"});
    EXPECT_EQ(manager->get_QueueCount(), 4);
    for (int i = 0; i < 5; ++i) manager->ProcessNext();
    EXPECT_EQ(PlatformCalls(), (std::vector<std::string>{"score 1234", "achievement ach.zero 1.0",
                                                         "achievement ach.two 3.0", "achievement ach.three 60.0",
                                                         "achievement ach.four 4.0"}));

    // All five finished: only the score.
    for (const char* id : kIds) manager->AddLoadedAchievement(qorvax::StringNew(id), true);
    for (const char* id : kIds) manager->MarkReported(qorvax::StringNew(id), 100.0f);
    PlatformCalls().clear();
    manager->ReportProgress();
    EXPECT_EQ(PlatformCalls(), std::vector<std::string>{"score 1234"});
    EXPECT_EQ(manager->get_QueueCount(), 0);
}

TEST_F(GameServiceWorld, AchievementCompletionWalksEveryCaseVariantOfTheId)
{
    GameServiceManager* manager = Manager(true);
    for (int32_t index = 0; index < 5; ++index) EXPECT_FALSE(manager->IsAchievementComplete(index)) << index;
    EXPECT_TRUE(manager->IsAchievementComplete(5));
    EXPECT_TRUE(manager->IsAchievementComplete(-1));
    // Two keys alike but for case: the first in key order is unfinished, the second finished.
    manager->AddLoadedAchievement(qorvax::StringNew("ACH.ZERO"), false);
    manager->AddLoadedAchievement(qorvax::StringNew("ach.zero"), true);
    ASSERT_EQ(manager->incompleteKeys->get_Count(), 2);
    EXPECT_EQ(qorvax::StringToUTF8(manager->incompleteKeys->get_Item(0)), "ach.zero") << "lower case first";
    EXPECT_TRUE(manager->IsAchievementComplete(0));
    manager->AddLoadedAchievement(qorvax::StringNew("ach.zero"), false);
    EXPECT_TRUE(manager->incompleteFlags->get_Item(0)) << "a present id keeps its flag";
    manager->MarkReported(qorvax::StringNew("ach.one"), 100.0f);
    EXPECT_FALSE(manager->IsAchievementComplete(1)) << "no key for it yet";
}

TEST_F(GameServiceWorld, ScoresAndAchievementsNeedASignedInPlayer)
{
    GameServiceManager* manager = Manager(true);
    manager->ReportScore(-1);
    manager->ReportAchievement(2, 50.0f);
    manager->ReportAchievement(5, 50.0f);
    manager->ReportAchievement(-1, 50.0f);
    m_Platform->signedIn = false;
    manager->ReportScore(7);
    manager->ReportAchievement(2, 50.0f);
    manager->ReportStoredScore();
    EXPECT_EQ(PlatformCalls(), (std::vector<std::string>{"score -1", "achievement ach.two 50.0", "score 0"}));
}

TEST_F(GameServiceWorld, GameCenterCompletionsArriveAsMessagesAndAdvanceTheQueueOnce)
{
    gamekit::GameCenterService::Options options;
    auto service = std::make_shared<gamekit::GameCenterService>(options);
    service->SetLocalPlayer({"G:1", "Ada", {}});
    gamekit::LeaderboardRecord board;
    board.identifier = "board.main";
    service->AddLeaderboard(board);
    for (const char* id : kIds)
    {
        gamekit::AchievementRecord achievement;
        achievement.identifier = id;
        service->AddAchievement(achievement);
    }
    gamekit::InstallService(service);
    m_Manager = GameServiceManager::get_Instance();
    auto* platform = static_cast<Game::GameCenterServicePlatform*>(m_Manager->get_Platform());
    ASSERT_NE(platform, nullptr);
    m_Manager->StartServices();
    EXPECT_EQ(m_Manager->get_QueueCount(), 2) << "the start's sign-in has not completed";
    platform->Start();
    nativeservices::NativeServices& plugin = nativeservices::NativeServices::Shared();
    EXPECT_EQ(plugin.RegisteredAchievementIds(), std::vector<std::string>(std::begin(kIds), std::end(kIds)));
    EXPECT_EQ(m_Manager->get_QueueCount(), 2) << "completions wait for the next delivery";
    Deliver();
    EXPECT_EQ(m_Manager->get_QueueCount(), 0) << "sign-in and achievements loaded: two steps";
    EXPECT_EQ(m_Manager->incompleteKeys->get_Count(), 0) << "nothing reported yet";

    Game::GameDataHub::get_Instance()->get_PlayerData()->SetCounterF(50);
    Game::GameDataHub::get_Instance()->get_PlayerData()->tally1 = 100;
    m_Manager->ReportProgress();
    EXPECT_EQ(m_Manager->get_QueueCount(), 5);
    // One step a frame: each completion starts the next report.
    for (int left = 4; left >= 0; --left)
    {
        Deliver();
        EXPECT_EQ(m_Manager->get_QueueCount(), left);
    }
    Deliver();
    EXPECT_FALSE(IndicatorShown());
    const std::vector<std::string>& calls = plugin.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "report score 50 to board.main context 17"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "submit achievement ach.three 0"), calls.end());
    EXPECT_EQ(calls.back(), "submit achievement ach.four 0");

    // A damaged or unexpected completion is logged and advances once.
    platform->OnSignInFinished(qorvax::StringNew("maybe"));
    EXPECT_EQ(plugin.Calls().back(), std::string("alert ") + lit::kSignInFailedTitle + ": " + lit::kSignInFailedMessage);
    platform->OnAchievementsLoaded(qorvax::StringNew("1\nbroken\n100\tach.zero"));
    EXPECT_TRUE(m_Manager->IsAchievementComplete(0));
    platform->OnAchievementsLoaded(qorvax::StringNew("1\n50\tach.one"));
    // A report marks its achievement only when it succeeded and names it whole.
    for (const char* damagedOrFailed : {"1", "1\t100", "1\t100\t", "0\t100\tach.one", "yes\t100\tach.one"})
    {
        platform->OnAchievementReported(qorvax::StringNew(damagedOrFailed));
        EXPECT_FALSE(m_Manager->IsAchievementComplete(1)) << damagedOrFailed;
    }
    platform->OnAchievementReported(qorvax::StringNew("1\t100\tach.one"));
    EXPECT_TRUE(m_Manager->IsAchievementComplete(1));
}
