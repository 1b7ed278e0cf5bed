// The rewarded-video timer over the video package and the runtime's "now" on a clock the test
// sets: the bonus only for a video watched to the end, and the 300 s cooldown kept as decimal
// ticks in the preference store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kits/Ads/ScriptedAdsEvents.h"
#include "Kits/Ads/VideoPackage.h"
#include "Kits/Qorvax/Time.h"
#include "Kits/UIKit/UIApplication.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/RewardedAdTimer.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TestWallClock.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
namespace lit = Game::Literals;
using Game::RewardedAdTimer;

using game_tests::kClockStart;
using game_tests::kTicksPerSecond;

class RewardedWorld : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        ads::VideoPackage::Shared().Reset();
        ads::InstallScriptedAdsEvents();
        TovraEngine::PlayerPrefs::DeleteKey(Key());
        Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
        m_SavedPlayer = hub->playerData;
        hub->playerData = qorvax::New<Game::PlayerData>();
        m_Timer = qorvax::New<RewardedAdTimer>();
    }
    void TearDown() override
    {
        Game::GameDataHub::get_Instance()->playerData = m_SavedPlayer;
        TovraEngine::PlayerPrefs::DeleteKey(Key());
        ads::UninstallScriptedAdsEvents();
        ads::VideoPackage::Shared().Reset();
        GameWorld::TearDown();
    }
    static qorvax::String* Key() { return qorvax::StringLiteral(lit::kPrefRewardedVideoShown); }
    void SetNow(int64_t ticks) { m_Clock.Set(ticks); }
    static bool Send(const std::string& line) { return uikit::UIApplication::sharedApplication().SendScriptedEvent(line); }
    static Game::PlayerData* Player() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    bool PlayerFileExists() const
    {
        return std::filesystem::exists(PersistentFolder() / (std::string(lit::kFilePlayerData) + lit::kPersistentFileExtension));
    }

    RewardedAdTimer* m_Timer = nullptr;

private:
    game_tests::TestWallClock m_Clock;
    Game::PlayerData* m_SavedPlayer = nullptr;
};
} // namespace

TEST_F(RewardedWorld, OnlyAFinishedVideoGrantsThirtyAndSaves)
{
    struct Case
    {
        const char* line;
        int64_t granted;
    };
    m_Timer->Initialise();
    int64_t balance = Player()->GetCurrency();
    for (const Case& c : {Case{"ad-video skipped", 0}, Case{"ad-video failed", 0}, Case{"ad-video finished", 30}})
    {
        ASSERT_TRUE(m_Timer->ShowVideo()) << c.line;
        EXPECT_FALSE(m_Timer->ShowVideo()) << "one showing at a time";
        EXPECT_TRUE(Send(c.line));
        balance += c.granted;
        EXPECT_EQ(Player()->GetCurrency(), balance) << c.line;
        EXPECT_EQ(PlayerFileExists(), c.granted != 0) << c.line;
    }
    EXPECT_FALSE(Send("ad-video finished")) << "no video showing: no bonus from a line alone";
    EXPECT_EQ(Player()->GetCurrency(), balance);
}

TEST_F(RewardedWorld, ShowVideoBeforeInitialisationInitialisesAndReturnsFalse)
{
    EXPECT_FALSE(m_Timer->ShowVideo());
    EXPECT_TRUE(m_Timer->adsInitialised);
    EXPECT_TRUE(ads::VideoPackage::Shared().IsInitialized());
    EXPECT_TRUE(m_Timer->ShowVideo());

    RewardedAdTimer* unsupported = qorvax::New<RewardedAdTimer>();
    ads::VideoPackage::Shared().Reset();
    ads::VideoPackage::Shared().SetSupported(false);
    EXPECT_FALSE(unsupported->ShowVideo());
    EXPECT_FALSE(unsupported->ShowVideo());
    EXPECT_FALSE(unsupported->adsInitialised);
    EXPECT_FALSE(ads::VideoPackage::Shared().IsInitialized());
}

TEST_F(RewardedWorld, TheCooldownRunsOutAfterThreeHundredWholeSeconds)
{
    struct Case
    {
        int64_t elapsedTicks;
        bool ready;
    };
    for (const Case& c : {Case{0, false}, Case{299 * kTicksPerSecond, false},
                          Case{300 * kTicksPerSecond - 1, false}, Case{300 * kTicksPerSecond, true},
                          Case{-5 * kTicksPerSecond, false}})
    {
        RewardedAdTimer* timer = qorvax::New<RewardedAdTimer>();
        SetNow(kClockStart);
        timer->MarkShown();
        SetNow(kClockStart + c.elapsedTicks);
        EXPECT_EQ(timer->IsReady(), c.ready) << c.elapsedTicks;
    }
}

TEST_F(RewardedWorld, RemainingTimeGivesMinutesAndSecondsAndTheFraction)
{
    m_Timer->MarkShown();
    SetNow(kClockStart + (300 - 61) * kTicksPerSecond);
    EXPECT_EQ(qorvax::StringToUTF8(m_Timer->RemainingText(qorvax::StringNew("Watch"))), "01:01");
    EXPECT_FLOAT_EQ(m_Timer->RemainingFraction(), 61.0f / 300.0f);
    EXPECT_FALSE(m_Timer->ready);
    SetNow(kClockStart + 300 * kTicksPerSecond);
    EXPECT_EQ(qorvax::StringToUTF8(m_Timer->RemainingText(qorvax::StringNew("Watch"))), "Watch");
    EXPECT_TRUE(m_Timer->ready);
    EXPECT_EQ(m_Timer->RemainingFraction(), 0.0f);
}

TEST_F(RewardedWorld, TheLastShowingIsKeptAsDecimalTicksAndReadAtInitialise)
{
    m_Timer->MarkShown();
    EXPECT_EQ(qorvax::StringToUTF8(TovraEngine::PlayerPrefs::GetString(Key())), std::to_string(kClockStart));

    // A stored time in the future: not ready until the clock passes it by 300 s.
    const int64_t future = kClockStart + 1000 * kTicksPerSecond;
    TovraEngine::PlayerPrefs::SetString(Key(), qorvax::StringNew(std::to_string(future)));
    RewardedAdTimer* timer = qorvax::New<RewardedAdTimer>();
    timer->Initialise();
    EXPECT_EQ(timer->lastShownTicks, future);
    SetNow(kClockStart + 1299 * kTicksPerSecond);
    EXPECT_FALSE(timer->IsReady());
    SetNow(kClockStart + 1300 * kTicksPerSecond);
    EXPECT_TRUE(timer->IsReady());

    // No stored time: the cooldown starts at the first start.
    TovraEngine::PlayerPrefs::DeleteKey(Key());
    SetNow(kClockStart);
    RewardedAdTimer* first = qorvax::New<RewardedAdTimer>();
    first->Initialise();
    EXPECT_EQ(first->lastShownTicks, kClockStart);
    EXPECT_FALSE(first->ready);
}

TEST_F(RewardedWorld, ADamagedStoredTimeIsLoggedAndTheCooldownStartsNow)
{
    for (const char* damaged : {"", "12x", "soon", "99999999999999999999999"})
    {
        TovraEngine::PlayerPrefs::SetString(Key(), qorvax::StringNew(damaged));
        managed_api_tests::ManagedApiLogRecorder log;
        RewardedAdTimer* timer = qorvax::New<RewardedAdTimer>();
        timer->Initialise();
        EXPECT_EQ(timer->lastShownTicks, kClockStart) << damaged;
        EXPECT_FALSE(log.Entries().empty()) << damaged;
    }
}
