// The level scene's pause, result and unit-info screens on live canvas objects, with the player's
// progress saved into a data folder of the test's own: the freeze, the way back to the menu, the
// sound toggle, the payout, the continue, the finish and its automatic form, the progress
// rewards, and the unit-info screen's item and close.
#include <gtest/gtest.h>


#include <memory>
#include <string>

#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/UIPauseScreen.h"
#include "Managed/Game/Screens/UIResultScreen.h"
#include "Managed/Game/Screens/UIUnitInfoScreen.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TestDocuments.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Time.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
namespace te = TovraEngine;

// Counts the unit-info screen's close callbacks.
class CloseCounter : public te::QorvaxBehaviour
{
public:
    int32_t closed;
    void Closed() { ++closed; }
    QORVAX_CLASS(CloseCounter, te::QorvaxBehaviour, "UITests.dll", "UITests", "CloseCounter")
    {
        c.Field("closed", &CloseCounter::closed);
        c.Method("Closed", &CloseCounter::Closed);
    }
};

const ui_tests::UITestClass kCloseCounter{&qorvax::ClassOf<CloseCounter>};

// The screens' world with a persistent data folder of the test's own, a fresh data hub, a scene
// flow with a menu and a shop panel, and the run controller's values put back at the end.
class EndScreenWorld : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        game_tests::ScreenWorld::SetUp();
        m_Documents = std::make_unique<game_tests::TestDocuments>("end-screens");
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        m_Rand = GetScriptingRand();
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        m_AmountA = flow->runAmountA;
        m_AmountB = flow->runAmountB;
        m_Elapsed = flow->elapsed;
        m_Record = flow->levelRecord;
        m_Paused = flow->paused;
        m_MusicVolume = Game::SoundPlayer::get_Instance()->GetMusicVolume();
        m_SoundVolume = Game::SoundPlayer::get_Instance()->GetSoundVolume();
        Game::GameState::get_Instance()->state = 0;
        sceneFlow = AddScript<Game::SceneFlow>(NewUIObject("Scene Flow"));
        sceneFlow->levelSelectPanel = AddScript<Game::ShopPanel>(NewUIObject("Shop Panel"));
    }
    void TearDown() override
    {
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        flow->runAmountA = m_AmountA;
        flow->runAmountB = m_AmountB;
        flow->elapsed = m_Elapsed;
        flow->levelRecord = m_Record;
        flow->SetPaused(m_Paused);
        Game::TimeController::SetFrozen(false);
        Game::SoundPlayer::get_Instance()->SetMusicVolume(m_MusicVolume, true);
        Game::SoundPlayer::get_Instance()->SetSoundVolume(m_SoundVolume, true);
        Game::GameState::get_Instance()->state = 0;
        GetScriptingRand() = m_Rand;
        m_Hub.reset();
        m_Documents.reset();
        game_tests::ScreenWorld::TearDown();
    }
    template <class T> T* On(const char* name) { return AddScript<T>(NewUIObject(name)); }
    static Game::PlayerData* Player() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    static std::string TextOf(te::UI::Text* text) { return qorvax::StringToUTF8(text->get_text()); }
    static int State() { return Game::GameState::get_Instance()->get_State(); }
    // The player's progress as the next start reads it from the file.
    static Game::PlayerData* Saved()
    {
        auto* saved = qorvax::New<Game::PlayerData>();
        saved->Load();
        return saved;
    }

    Game::UIPauseScreen* Pause()
    {
        auto* pause = On<Game::UIPauseScreen>("Pause");
        pause->resumeButton = On<te::UI::Button>("Resume");
        pause->menuButton = On<te::UI::Button>("Menu");
        pause->soundToggle = On<te::UI::Toggle>("Sound");
        pause->OnAwake();
        pause->get_gameObject()->SetActive(false);
        return pause;
    }
    Game::UIResultScreen* Result()
    {
        auto* result = On<Game::UIResultScreen>("Result");
        result->nextButton = On<te::UI::Button>("Next");
        result->continueButton = On<te::UI::Button>("Continue");
        result->currencyText = On<te::UI::Text>("Currency");
        result->currencyRewardText = On<te::UI::Text>("Currency Reward");
        result->secondCounterRewardText = On<te::UI::Text>("Second Reward");
        result->experienceRewardText = On<te::UI::Text>("Experience Reward");
        result->rewardPanelA = Managed<te::GameObject>(NewUIObject("Panel A"));
        result->rewardPanelB = Managed<te::GameObject>(NewUIObject("Panel B"));
        result->OnAwake();
        result->get_gameObject()->SetActive(false);
        return result;
    }
    // A seed whose first draw from {0, 1} is the value.
    static uint32_t SeedDrawing(int value)
    {
        for (uint32_t seed = 1;; ++seed)
        {
            GetScriptingRand().Seed(seed);
            if (te::Random::RangeInt(0, 2) == value)
            {
                GetScriptingRand().Seed(seed);
                return seed;
            }
        }
    }

    Game::SceneFlow* sceneFlow = nullptr;

private:
    std::unique_ptr<game_tests::TestDocuments> m_Documents;
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    XorShift128 m_Rand;
    int64_t m_AmountA = 0, m_AmountB = 0;
    float m_Elapsed = 0.0f;
    Game::CompositeRecord* m_Record = nullptr;
    bool m_Paused = false;
    float m_MusicVolume = 0.0f, m_SoundVolume = 0.0f;
};

TEST_F(EndScreenWorld, ThePauseFreezesTheRunAndTheTimeControllerUntilItIsHidden)
{
    Game::UIPauseScreen* pause = Pause();
    pause->Show();
    EXPECT_TRUE(pause->get_IsVisible());
    EXPECT_TRUE(Game::GameFlow::get_Instance()->get_Paused());
    EXPECT_TRUE(Game::TimeController::get_IsFrozen());
    pause->resumeButton->get_onClick()->Invoke();
    EXPECT_FALSE(pause->get_IsVisible());
    EXPECT_FALSE(Game::GameFlow::get_Instance()->get_Paused());
    EXPECT_FALSE(Game::TimeController::get_IsFrozen());
}

TEST_F(EndScreenWorld, QuittingThePauseStopsTheMusicAndGoesToTheMenu)
{
    Game::UIPauseScreen* pause = Pause();
    Game::SoundPlayer* sound = Game::SoundPlayer::get_Instance();
    sound->PlayMusic(qorvax::StringLiteral("Sounds/Music"));
    pause->Show();
    pause->menuButton->get_onClick()->Invoke();
    EXPECT_FALSE(sound->IsMusicPlaying());
    EXPECT_EQ(State(), 1);
}

TEST_F(EndScreenWorld, TheSoundToggleSetsBothVolumesAndShowsTheStoredMusicVolume)
{
    Game::UIPauseScreen* pause = Pause();
    Game::SoundPlayer* sound = Game::SoundPlayer::get_Instance();
    struct Case
    {
        float musicBefore;
        bool shownOn;
        bool toggledTo;
        float music, effects;
    };
    for (const Case& c : {Case{0.5f, true, false, 0.0f, 0.0f}, Case{0.0f, false, true, 0.3f, 1.0f}})
    {
        sound->SetMusicVolume(c.musicBefore, true);
        sound->SetSoundVolume(0.7f, true);
        pause->Show();
        EXPECT_EQ(pause->soundToggle->get_isOn(), c.shownOn) << c.musicBefore;
        EXPECT_FLOAT_EQ(sound->GetMusicVolume(), c.musicBefore) << "showing writes no volume";
        pause->soundToggle->set_isOn(c.toggledTo);
        EXPECT_FLOAT_EQ(sound->GetMusicVolume(), c.music);
        EXPECT_FLOAT_EQ(sound->GetSoundVolume(), c.effects);
        EXPECT_FLOAT_EQ(te::PlayerPrefs::GetFloat(qorvax::StringLiteral(Game::Literals::kPrefMusicVolume)), c.music)
            << "saved";
        pause->Hide();
    }
}

TEST_F(EndScreenWorld, TheResultPaysTheFirstScoreAndTheNextButtonChoosesMenuOrShop)
{
    struct Case
    {
        int64_t currencyBefore;
        int64_t score;
        int draw;
        int state;
    };
    // 100 after the payout returns to the menu whatever the draw; 101 follows the draw.
    for (const Case& c : {Case{90, 10, 0, 1}, Case{90, 10, 1, 1}, Case{91, 10, 0, 3}, Case{91, 10, 1, 1}})
    {
        Player()->SetCurrency(c.currencyBefore);
        Game::GameFlow::get_Instance()->runAmountA = c.score;
        Game::UIResultScreen* result = Result();
        result->Show();
        EXPECT_EQ(Player()->GetCurrency(), c.currencyBefore + c.score);
        EXPECT_EQ(Saved()->GetCurrency(), c.currencyBefore + c.score) << "saved before the finish";
        EXPECT_EQ(TextOf(result->currencyText), std::to_string(c.currencyBefore + c.score));
        Game::GameState::get_Instance()->state = 2;
        SeedDrawing(c.draw);
        result->nextButton->get_onClick()->Invoke();
        EXPECT_EQ(State(), c.state) << c.currencyBefore << " draw " << c.draw;
        EXPECT_FALSE(result->get_IsVisible());
    }
}

TEST_F(EndScreenWorld, FinishingCountsTheGameRaisesTheGiftCounterFromFiveAndKeepsTheBest)
{
    struct Case
    {
        int64_t lastScore, bestBefore;
        int32_t giftBefore;
        int32_t gift;
        int64_t best;
    };
    for (const Case& c : {Case{4, 10, 2, 2, 10}, Case{5, 10, 2, 3, 10}, Case{7, 7, 0, 1, 7}, Case{12, 7, 0, 1, 12}})
    {
        Player()->SetCounterE(c.lastScore);
        Player()->SetCounterF(c.bestBefore);
        Player()->SetLevel(c.giftBefore);
        const int32_t games = Player()->tally0;
        Game::UIResultScreen* result = Result();
        result->Show();
        result->FinishGame();
        EXPECT_EQ(Player()->tally0, games + 1);
        EXPECT_EQ(Player()->GetLevel(), c.gift) << "last score " << c.lastScore;
        EXPECT_EQ(Player()->GetCounterF(), c.best) << "last score " << c.lastScore;
        Game::PlayerData* saved = Saved();
        EXPECT_EQ(saved->tally0, games + 1);
        EXPECT_EQ(saved->GetLevel(), c.gift);
        EXPECT_EQ(saved->GetCounterF(), c.best);
    }
}

TEST_F(EndScreenWorld, AContinueCostsTenReloadsTheStageAndItsResultFinishesAfterTwoSeconds)
{
    Game::GameFlow::get_Instance()->runAmountA = 0;
    Player()->SetCurrency(9);
    Game::UIResultScreen* result = Result();
    result->Show();
    result->continueButton->get_onClick()->Invoke();
    EXPECT_EQ(Player()->GetCurrency(), 9) << "below the price nothing happens";
    EXPECT_TRUE(result->get_IsVisible());
    EXPECT_FALSE(Game::GameDataHub::get_Instance()->get_Continue());

    Player()->SetCurrency(10);
    {
        serialize_test::LogCapture log;
        result->continueButton->get_onClick()->Invoke();
        EXPECT_GE(log.Count("Stage1"), 1) << "the stage's scene was asked for";
    }
    EXPECT_EQ(Player()->GetCurrency(), 0);
    EXPECT_EQ(Saved()->GetCurrency(), 0);
    EXPECT_TRUE(Game::GameDataHub::get_Instance()->get_Continue());
    EXPECT_EQ(State(), 2);
    EXPECT_FALSE(result->get_IsVisible());

    // The reloaded stage's result: no buttons, and the finish comes by itself.
    Game::UIResultScreen* again = Result();
    Game::GameState::get_Instance()->state = 2;
    const int32_t games = Player()->tally0;
    again->Show();
    EXPECT_FALSE(again->nextButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(again->continueButton->get_gameObject()->get_activeSelf());
    // The finish comes in the frame whose summed frame times first reach 2 s, and only then.
    float sum = 0.0f;
    for (int frame = 1; frame <= 200 && sum < 2.0f; ++frame)
    {
        Frame(0.25);
        sum += te::Time::get_deltaTime();
        EXPECT_EQ(Player()->tally0 == games + 1, sum >= 2.0f) << frame;
    }
    EXPECT_EQ(State(), 1);
    EXPECT_FALSE(again->get_IsVisible());
    Frame(0.25);
    EXPECT_EQ(Player()->tally0, games + 1) << "finished once";
}

TEST_F(EndScreenWorld, TheRewardsFollowTheProgressAndAreAddedOnce)
{
    struct Case
    {
        float elapsed, limit;
        int32_t valueI, valueJ;
    };
    for (const Case& c : {Case{30.0f, 60.0f, 40, 7} /* half the limit: 20 and 3 */, Case{60.0f, 60.0f, 40, 7}, Case{0.0f, 60.0f, 40, 7}})
    {
        auto* record = qorvax::New<Game::CompositeRecord>();
        record->factor = c.limit;
        record->valueI = c.valueI;
        record->valueJ = c.valueJ;
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        flow->levelRecord = record;
        flow->elapsed = c.elapsed;
        Player()->SetCurrency(3);
        Player()->SetCounterB(4);
        const int32_t experience = Game::GameDataHub::get_Instance()->get_DataB()->get_Value();
        // The test's own arithmetic of the progress fraction.
        const float percent = c.elapsed / c.limit * 100.0f;
        const int currency = int(percent * float(c.valueI) / 100.0f);
        const int second = int(percent * float(c.valueJ) / 100.0f);
        Game::UIResultScreen* result = Result();
        serialize_test::LogCapture log;
        result->PresentReward();
        EXPECT_FALSE(result->rewardPanelA->get_activeSelf());
        EXPECT_TRUE(result->rewardPanelB->get_activeSelf());
        EXPECT_EQ(TextOf(result->currencyRewardText), std::to_string(currency)) << c.elapsed;
        EXPECT_EQ(TextOf(result->secondCounterRewardText), std::to_string(second)) << c.elapsed;
        EXPECT_EQ(TextOf(result->experienceRewardText), "0");
        EXPECT_EQ(Player()->GetCurrency(), 3 + currency);
        EXPECT_EQ(Player()->GetCounterB(), 4 + second);
        EXPECT_EQ(Game::GameDataHub::get_Instance()->get_DataB()->get_Value(), experience);
        for (int frame = 0; frame < 60; ++frame)
            Frame(0.05);
        EXPECT_EQ(Player()->GetCurrency(), 3 + currency) << "the save grants nothing again";
        EXPECT_EQ(Saved()->GetCurrency(), 3 + currency) << "and writes the rewards";
        EXPECT_EQ(Saved()->GetCounterB(), 4 + second);
    }
}

TEST_F(EndScreenWorld, TheUnitInfoIgnoresAMissingItemAndHidingClosesOnce)
{
    auto* info = On<Game::UIUnitInfoScreen>("Unit Info");
    info->nameText = On<te::UI::Text>("Name");
    info->closeButton = On<te::UI::Button>("Close");
    info->OnAwake();
    info->nameText->set_text(qorvax::StringNew("kept"));
    info->ShowItem(987654);
    EXPECT_EQ(TextOf(info->nameText), "kept") << "a missing item changes nothing";

    Tovra::GameObject& previewObject = NewUIObject("Preview");
    Game::Unit* preview = AddScript<Game::PlayerCreature>(previewObject, false);
    info->previewUnit = preview;
    auto* counter = On<CloseCounter>("Close Counter");
    info->closeCallback =
        te::Events::NewEventCallback<>(counter, qorvax::ClassOf<CloseCounter>()->GetMethod("Closed"));
    info->closeButton->get_onClick()->Invoke();
    Frame(0.02);
    EXPECT_TRUE(te::Object::op_Equality(preview, nullptr)) << "the preview is destroyed";
    EXPECT_EQ(counter->closed, 1);
    info->Hide();
    EXPECT_EQ(counter->closed, 1) << "the callback was cleared";
}
} // namespace
