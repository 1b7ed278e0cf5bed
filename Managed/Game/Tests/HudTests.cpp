// The in-game HUD, its status widgets, the ground follower and the tween sequence panel on live
// canvas objects in frames of chosen lengths: taps that open the joystick or not, the flash frame
// by frame against its rule, the texts, the screens it shows and hides, the brain's icons, the
// cooldown fill and the scores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/GroundFollower.h"
#include "Managed/Game/Screens/TweenSequencePanel.h"
#include "Managed/Game/Screens/UICooldownFill.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UIScoreLabel.h"
#include "Managed/Game/Screens/UIStatusIndicator.h"
#include "Managed/Game/Tests/HudTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitBrain.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
using Phase = uikit::UITouch::Phase;
using game_tests::HudWorld;

// The play state's part in the tests: asks the HUD to handle the frame's tap.
class TapCaller : public te::QorvaxBehaviour
{
public:
    Game::UIGameHud* hud;
    void Update()
    {
        if (hud != nullptr)
            hud->HandleTap();
    }
    QORVAX_CLASS(TapCaller, te::QorvaxBehaviour, "UITests.dll", "UITests", "TapCaller")
    {
        c.Field("hud", &TapCaller::hud);
        c.Method("Update", &TapCaller::Update);
    }
};

// The run's play state, updated once a frame as the running flow does.
class PlayStepper : public te::QorvaxBehaviour
{
public:
    void Update() { Game::GameFlow::get_Instance()->get_StateMachine()->states->get_Item(1)->Update(); }
    QORVAX_CLASS(PlayStepper, te::QorvaxBehaviour, "UITests.dll", "UITests", "PlayStepper")
    {
        c.Method("Update", &PlayStepper::Update);
    }
};

// A player creature standing still: its component stays disabled, the test sets its parts.
class StillCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord*, qorvax::Object*, float, float, float, float, float, float, float) override
    {
        return true;
    }
    void ChangeState(int32_t, qorvax::Object*) override {}
    QORVAX_CLASS(StillCreature, Game::PlayerCreature, "UITests.dll", "UITests", "StillCreature")
    {
        c.VirtualMethod("Init", &StillCreature::Init);
        c.VirtualMethod("ChangeState", &StillCreature::ChangeState);
    }
};
const ui_tests::UITestClass kTapCaller{&qorvax::ClassOf<TapCaller>};
const ui_tests::UITestClass kPlayStepper{&qorvax::ClassOf<PlayStepper>};
const ui_tests::UITestClass kStillCreature{&qorvax::ClassOf<StillCreature>};

std::string TextOf(te::UI::Text* text)
{
    return qorvax::StringToUTF8(text->get_text());
}

// ---- HUD

class Huds : public HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        Game::GameDataHub::get_Instance()->get_PlayerData()->SetCurrency(0);
        Game::GameDataHub::get_Instance()->get_PlayerData()->SetCounterE(0);
        Game::GameFlow::get_Instance()->set_RunAmountA(0);
        Tovra::GameObject& root = NewUIObject("HUD");
        root.SetName("HUD");
        hudObject = Managed<te::GameObject>(root);
        hudObject->SetActive(false);
        hud = AddScript<Game::UIGameHud>(root);
        hud->timeText = Label("Time", &root);
        hud->countText = Label("Count", &root);
        hud->currencyText = Label("Currency", &root);
        hud->lastScoreText = Label("Last Score", &root);
        hud->currencyText->set_text(qorvax::StringNew("x"));
        hud->lastScoreText->set_text(qorvax::StringNew("x"));
        hud->fillImage = FilledImage("Fill", &root);
        hud->flashOverlay = FilledImage("Flash", &root);
        hud->flashOverlay->get_gameObject()->SetActive(false);
        hud->worldCamera = camera;
        Tovra::GameObject& stick = NewGameObject("Joystick");
        Tovra::GameObject& knob = NewGameObject("Knob");
        static_cast<Transform*>(knob.QueryTransform())->SetParent(static_cast<Transform*>(stick.QueryTransform()), false);
        hud->tapScreen = AddScript<Game::UIJoystick>(stick);
        hud->tapScreen->knob = Managed<te::GameObject>(knob)->get_transform();
        hud->tapScreen->UIScreen::Hide();
        hud->pauseScreen = AddScript<Game::UIPauseScreen>(NewUIObject("Pause", &root));
        hud->resultScreen = AddScript<Game::UIResultScreen>(NewUIObject("Result", &root));
        hud->toggleScreen = AddScript<Game::UIPlainScreen>(NewUIObject("Sub Screen", &root));
        hud->startBanner = AddScript<Game::TweenSequencePanel>(NewUIObject("Banner", &root));
        hud->marker = Managed<te::GameObject>(NewUIObject("Marker", &root));
        hudObject->SetActive(true);
        TakeLog();
    }
    void Tapper()
    {
        AddScript<TapCaller>(NewGameObject("Tapper"))->hud = hud;
    }
    te::Vector3 JoystickAt() { return hud->tapScreen->get_transform()->get_position(); }

    te::GameObject* hudObject = nullptr;
    Game::UIGameHud* hud = nullptr;
};

TEST_F(Huds, ItRegistersAsTheSceneInstanceWhenItWakes)
{
    EXPECT_EQ(Game::UIGameHud::get_StoredInstance(), hud);
}

TEST_F(Huds, ATapOpensTheJoystickWhereItTouchesButNotOnTheBlockingLayerNorWhileItIsOpen)
{
    Tapper();
    struct Case
    {
        const char* what;
        bool blocked;
        bool alreadyOpen;
        bool opens;
    };
    const Case cases[] = {
        {"a tap on open ground", false, false, true},
        {"a tap on the blocking layer", true, false, false},
        {"a tap while the joystick is open", false, true, false},
    };
    const float px = 110, py = 84;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tovra::GameObject* blocker = c.blocked ? &Blocker(WorldX(px), WorldY(py)) : nullptr;
        Idle(0.02);
        if (c.alreadyOpen)
            hud->tapScreen->ShowAt(-3, -2);
        Finger(Phase::Began, px, py, 0.02);
        if (c.opens)
        {
            EXPECT_TRUE(hud->tapScreen->get_IsVisible());
            EXPECT_NEAR(JoystickAt().x, WorldX(px), 1e-4);
            EXPECT_NEAR(JoystickAt().y, WorldY(py), 1e-4);
        }
        else if (c.alreadyOpen)
        {
            EXPECT_EQ(JoystickAt().x, -3.0f);
            EXPECT_EQ(JoystickAt().y, -2.0f);
        }
        else
            EXPECT_FALSE(hud->tapScreen->get_IsVisible());
        Finger(Phase::Ended, px, py, 0.2);
        Idle(0.2);
        hud->tapScreen->UIScreen::Hide();
        if (blocker != nullptr)
            Destroy(*blocker);
    }
}

TEST_F(Huds, WhilePlayingATapOpensTheJoystickWithoutAPlayerItStaysShut)
{
    auto* creature = AddScript<StillCreature>(NewGameObject("Creature"), false);
    creature->brain = qorvax::New<Game::UnitBrain>(creature);
    creature->profile = qorvax::New<Game::CreatureProfile>();
    creature->mover = qorvax::New<Game::UnitMover>(creature, qorvax::New<Game::StraightMotion>());
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    Game::PlayerCreature* saved = flow->PlayerUnit;
    AddScript<PlayStepper>(NewGameObject("Play"));
    const float px = 110, py = 84;
    for (bool withPlayer : {false, true})
    {
        SCOPED_TRACE(withPlayer ? "with the player's creature" : "before the player spawns");
        flow->PlayerUnit = withPlayer ? creature : nullptr;
        Idle(0.02);
        Finger(Phase::Began, px, py, 0.02);
        EXPECT_EQ(hud->tapScreen->get_IsVisible(), withPlayer);
        if (withPlayer)
        {
            EXPECT_NEAR(JoystickAt().x, WorldX(px), 1e-4);
            EXPECT_NEAR(JoystickAt().y, WorldY(py), 1e-4);
        }
        Finger(Phase::Ended, px, py, 0.2);
        Idle(0.2);
        hud->tapScreen->UIScreen::Hide();
    }
    flow->PlayerUnit = saved;
    flow->set_Elapsed(0.0f);
    flow->get_StateMachine()->ChangeState(Game::GameFlow::kStartState);
}

TEST_F(Huds, TheFlashRisesHoldsFallsAndEndsHidden)
{
    constexpr float kStep = 0.125f;
    hud->SetFlash(true);
    // The rule: 0 to 1 at 2 a second; at 1 the hold counts every frame (the arriving one too) and
    // once past 0.5 s the fall starts from 1 at 2 a second; at 0 the overlay is hidden.
    float alpha = 0, hold = 0;
    bool rising = true, shown = true;
    int frame = 0;
    while (shown)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_LT(frame, 40);
        if (rising)
        {
            alpha = std::min(1.0f, alpha + 2 * kStep);
            if (alpha == 1.0f)
            {
                hold += kStep;
                rising = hold <= 0.5f;
            }
        }
        else
        {
            alpha = std::max(0.0f, alpha - 2 * kStep);
            shown = alpha != 0.0f;
        }
        Idle(kStep);
        EXPECT_EQ(hud->flashOverlay->get_color().a, alpha);
        EXPECT_EQ(hud->flashOverlay->get_gameObject()->get_activeSelf(), shown);
        ++frame;
    }
    EXPECT_EQ(frame, 12);
}

TEST_F(Huds, AFlashDuringAFlashRestartsAtZero)
{
    hud->SetFlash(true);
    for (int i = 0; i < 3; ++i)
        Idle(0.125);
    ASSERT_EQ(hud->flashOverlay->get_color().a, 0.75f);
    hud->SetFlash(true);
    Idle(0.125);
    EXPECT_EQ(hud->flashOverlay->get_color().a, 0.25f);
}

TEST_F(Huds, TheFirstFrameWritesTheCurrencyAndLastScoreAndLaterFramesOnlyChanges)
{
    Idle(0.02);
    EXPECT_EQ(TextOf(hud->currencyText), "0");
    EXPECT_EQ(TextOf(hud->lastScoreText), "0");
    hud->currencyText->set_text(qorvax::StringNew("kept"));
    Idle(0.02);
    EXPECT_EQ(TextOf(hud->currencyText), "kept") << "an unchanged value is not written again";
    Game::GameDataHub::get_Instance()->get_PlayerData()->SetCurrency(12345);
    Game::GameDataHub::get_Instance()->get_PlayerData()->SetCounterE(678);
    Idle(0.02);
    EXPECT_EQ(TextOf(hud->currencyText), "12,345");
    EXPECT_EQ(TextOf(hud->lastScoreText), "678");
}

TEST_F(Huds, TheTimeTextSplitsWholeSecondsIntoHoursMinutesAndSeconds)
{
    struct Case
    {
        float seconds;
        int hours, minutes, secs;
    };
    const Case cases[] = {{3725.0f, 1, 2, 5}, {3725.9f, 1, 2, 5}, {0.0f, 0, 0, 0}, {90061.0f, 1, 1, 1}, {59.0f, 0, 0, 59}};
    for (const Case& c : cases)
    {
        hud->SetTimeText(c.seconds);
        const qorvax::String* expected = qorvax::StringFormat(
            Game::Literals::kFormatHudTime,
            {qorvax::BoxValue(c.hours), qorvax::BoxValue(c.minutes), qorvax::BoxValue(c.secs)});
        EXPECT_EQ(TextOf(hud->timeText), qorvax::StringToUTF8(expected)) << c.seconds;
    }
    hud->SetCountText(42);
    EXPECT_EQ(TextOf(hud->countText), "42");
    hud->SetFill(0.25f);
    EXPECT_EQ(hud->fillImage->get_fillAmount(), 0.25f);
}

TEST_F(Huds, ResetShowsTheHudAndHidesItsScreensBannerMarkerAndFlash)
{
    hud->pauseScreen->Show();
    hud->resultScreen->Show();
    hud->tapScreen->ShowAt(0, 0);
    hud->SetMarkerActive(true);
    hud->SetFill(0.7f);
    hud->SetFlash(true);
    hud->HideHud();
    EXPECT_FALSE(hudObject->get_activeSelf());
    hud->ResetHud();
    EXPECT_TRUE(hudObject->get_activeSelf());
    EXPECT_FALSE(hud->pauseScreen->get_IsVisible());
    EXPECT_FALSE(hud->resultScreen->get_IsVisible());
    EXPECT_FALSE(hud->tapScreen->get_IsVisible());
    EXPECT_FALSE(hud->startBanner->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(hud->marker->get_activeSelf());
    EXPECT_FALSE(hud->flashOverlay->get_gameObject()->get_activeSelf());
    EXPECT_EQ(hud->fillImage->get_fillAmount(), 0.0f);
    EXPECT_EQ(hud->get_ProgressValue()->get_Current(), 0.0f);
    EXPECT_EQ(hud->get_ProgressValue()->get_Target(), 0.0f);
}

TEST_F(Huds, AnApplicationPauseShowsThePauseScreenUnlessTheResultOrTheShareIsUp)
{
    struct Case
    {
        const char* what;
        bool resultShown;
        bool shareOpen;
        bool pauseShown;
    };
    const Case cases[] = {
        {"while playing", false, false, true},
        {"over the result screen", true, false, false},
        {"over the share panel", false, true, false},
    };
    Tovra::GameObject& shareObject = NewUIObject("Share");
    Tovra::GameObject& sharePanel = NewUIObject("Panel", &shareObject);
    hud->sharePanel = AddScript<Game::UISharePanel>(shareObject);
    hud->sharePanel->panel = Managed<te::GameObject>(sharePanel);
    for (const Case& c : cases)
    {
        hud->pauseScreen->Hide();
        c.resultShown ? hud->resultScreen->Show() : hud->resultScreen->Hide();
        hud->sharePanel->panel->SetActive(c.shareOpen);
        hud->OnApplicationPaused();
        EXPECT_EQ(hud->pauseScreen->get_IsVisible(), c.pauseShown) << c.what;
    }
    hud->pauseScreen->Hide();
    hud->resultScreen->Hide();
    hud->sharePanel->panel->SetActive(false);
    hud->OnApplicationPause(false);
    EXPECT_FALSE(hud->pauseScreen->get_IsVisible()) << "a resume asks for nothing";
}

TEST_F(Huds, TheToggleOpensAndClosesItsSubScreen)
{
    Tovra::GameObject& toggleObject = NewUIObject("Toggle");
    auto* toggle = AddScript<te::UI::Toggle>(toggleObject);
    hud->subScreenToggle = toggle;
    hud->OnAwake();
    toggle->set_isOn(true);
    EXPECT_TRUE(hud->toggleScreen->get_IsVisible());
    toggle->set_isOn(false);
    EXPECT_FALSE(hud->toggleScreen->get_IsVisible());
    Managed<te::GameObject>(toggleObject)->SetActive(false);
    hud->OpenToggleScreen();
    EXPECT_TRUE(hud->toggleScreen->get_IsVisible());
    EXPECT_TRUE(toggle->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(toggle->get_isOn());
}

TEST_F(Huds, TheScoreTweensEndWritesTheScoresAndOffersTheShare)
{
    Tovra::GameObject& tweenObject = NewUIObject("Score Tween");
    auto* tween = AddScript<CanvasTweens::CanvasTween>(tweenObject);
    Tovra::GameObject& shareObject = NewUIObject("Share");
    hud->sharePanel = AddScript<Game::UISharePanel>(shareObject);
    Managed<te::GameObject>(shareObject)->SetActive(false);
    hud->scoreTween = tween;
    hud->OnAwake();
    Game::GameDataHub::get_Instance()->get_PlayerData()->SetCounterE(77);
    Game::GameFlow::get_Instance()->set_RunAmountA(5000);
    tween->get_onFinished()->Invoke();
    EXPECT_EQ(TextOf(hud->lastScoreText), "77");
    EXPECT_EQ(TextOf(hud->currencyText), "5,000");
    EXPECT_TRUE(hud->sharePanel->get_gameObject()->get_activeSelf());
}

// ---- Status widgets

class StatusIndicators : public HudWorld
{
protected:
    static constexpr int32_t kExperiencePerLevel = 10;

    void SetUp() override
    {
        HudWorld::SetUp();
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_SavedConstants = registry->constantTable;
        game_tests::TableBytes bytes;
        bytes.Int32(1).Int32(9).Int32(Game::LevelState::kExperienceConstantId).Int32(kExperiencePerLevel);
        registry->constantTable = game_tests::ReadTable<Game::ConstantTable>(bytes.str());

        creature = AddScript<StillCreature>(NewGameObject("Creature"), false);
        creature->brain = qorvax::New<Game::UnitBrain>(creature);
        creature->profile = qorvax::New<Game::CreatureProfile>();
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        m_SavedUnit = flow->PlayerUnit;
        flow->PlayerUnit = creature;
        flow->starvationFraction = 0.4f;
        flow->starvationWarning = false;

        Tovra::GameObject& root = NewUIObject("Indicator");
        indicator = AddScript<Game::UIStatusIndicator>(root);
        indicator->normalIcon = Icon("Normal", root);
        indicator->iconA = Icon("A", root);
        indicator->iconD = Icon("D", root);
        indicator->iconC = Icon("C", root);
        indicator->normalFill = FilledImage("Normal Fill", &root);
        indicator->fillA = FilledImage("Fill A", &root);
        indicator->fillD = FilledImage("Fill D", &root);
        indicator->fillC = FilledImage("Fill C", &root);
        indicator->normalCountText = Label("Count", &root);
        for (te::UI::Image* fill : {indicator->normalFill, indicator->fillA, indicator->fillD, indicator->fillC})
            fill->set_fillAmount(0.9f);
    }
    void TearDown() override
    {
        Game::GameFlow::get_Instance()->PlayerUnit = m_SavedUnit;
        Game::GameFlow::get_Instance()->starvationWarning = false;
        Game::DataTableRegistry::get_Instance()->constantTable = m_SavedConstants;
        HudWorld::TearDown();
    }
    te::GameObject* Icon(const char* name, Tovra::GameObject& parent)
    {
        return Managed<te::GameObject>(NewUIObject(name, &parent));
    }
    // Which icons are on: normal, A, D, C.
    std::string Shown()
    {
        std::string shown;
        for (te::GameObject* icon : {indicator->normalIcon, indicator->iconA, indicator->iconD, indicator->iconC})
            shown += icon->get_activeSelf() ? '1' : '0';
        return shown;
    }

    StillCreature* creature = nullptr;
    Game::UIStatusIndicator* indicator = nullptr;

private:
    Game::ConstantTable* m_SavedConstants = nullptr;
    Game::PlayerCreature* m_SavedUnit = nullptr;
};

TEST_F(StatusIndicators, TheFirstRunningBoostInTheOrderADCIsShownWithItsFill)
{
    struct Case
    {
        const char* what;
        bool a, d, c;
        const char* shown;
        float fillA, fillD, fillC;
    };
    const Case cases[] = {
        {"size and speed boost: only A is handled", true, true, false, "0100", 0.25f, 0.9f, 0.9f},
        {"speed boost and slow-all", false, true, true, "0010", 0.9f, 0.5f, 0.9f},
        {"slow-all alone", false, false, true, "0001", 0.9f, 0.9f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (te::UI::Image* fill : {indicator->fillA, indicator->fillD, indicator->fillC})
            fill->set_fillAmount(0.9f);
        Game::UnitBrain* brain = creature->brain;
        brain->sizeBoostActive = c.a;
        brain->speedBoostActive = c.d;
        brain->slowAllActive = c.c;
        brain->sizeBoostLeft = 0.25f;
        brain->speedBoostLeft = 0.5f;
        brain->slowAllLeft = 0.75f;
        Idle(0.02);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(indicator->fillA->get_fillAmount(), c.fillA);
        EXPECT_EQ(indicator->fillD->get_fillAmount(), c.fillD);
        EXPECT_EQ(indicator->fillC->get_fillAmount(), c.fillC);
    }
}

TEST_F(StatusIndicators, AnEndingBoostBlinksItsIconEachIntervalAndLeavesTheOthers)
{
    indicator->blinkInterval = 0.3f;
    creature->brain->sizeBoostActive = true;
    Idle(0.02);
    ASSERT_EQ(Shown(), "0100");
    creature->brain->sizeBoostEnding = true;
    indicator->blinkTimer = 0;
    // The timer gains a step a frame and flips the icon once it passes the interval.
    constexpr float kStep = 0.125f;
    float timer = 0;
    bool on = true;
    for (int frame = 0; frame < 8; ++frame)
    {
        timer += kStep;
        if (timer > 0.3f)
        {
            on = !on;
            timer = 0;
        }
        Idle(kStep);
        EXPECT_EQ(Shown(), std::string("0") + (on ? '1' : '0') + "00") << "frame " << frame;
    }
}

TEST_F(StatusIndicators, WithoutABoostTheNormalIconShowsTheLevelsStarvationAndExperienceLeft)
{
    struct Case
    {
        const char* what;
        int32_t level;
        bool warning;
        float fill;
    };
    const Case cases[] = {
        {"level 1: no fill", 1, false, 0.0f},
        {"level 1 with the warning: still no blink", 1, true, 0.0f},
        {"level 2: the starvation fraction", 2, false, 0.4f},
        {"level 3", 3, false, 0.4f},
    };
    creature->profile->levelState->SetExperience(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        creature->profile->levelState->SetLevel(c.level);
        Game::GameFlow::get_Instance()->starvationWarning = c.warning;
        for (int i = 0; i < 20; ++i)
            Idle(0.125);
        EXPECT_EQ(Shown(), "1000");
        EXPECT_EQ(indicator->normalFill->get_fillAmount(), c.fill);
        EXPECT_EQ(TextOf(indicator->normalCountText), std::to_string(kExperiencePerLevel - 3));
    }
}

TEST_F(StatusIndicators, TheStarvationWarningBlinksTheNormalIconFromLevelTwo)
{
    creature->profile->levelState->SetLevel(2);
    indicator->blinkInterval = 0.2f;
    Idle(0.02);
    ASSERT_EQ(Shown(), "1000");
    Game::GameFlow::get_Instance()->starvationWarning = true;
    indicator->blinkTimer = 0;
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i)
    {
        Idle(0.125);
        seen.push_back(Shown());
    }
    // 0.125, then 0.25 passes 0.2 (off, reset), 0.125, 0.25 (on).
    EXPECT_EQ(seen, (std::vector<std::string>{"1000", "0000", "0000", "1000"}));
}

TEST_F(StatusIndicators, WithoutAPlayerUnitNothingChanges)
{
    Game::GameFlow::get_Instance()->PlayerUnit = nullptr;
    const std::string before = Shown();
    creature->brain->sizeBoostActive = true;
    Idle(0.02);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(indicator->fillA->get_fillAmount(), 0.9f);
}

class CooldownFills : public HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        cooldown = AddScript<Game::UICooldownFill>(NewUIObject("Cooldown"));
        cooldown->fillImage = FilledImage("Fill");
        cooldown->fillImage->set_fillAmount(0.8f);
    }
    Game::UICooldownFill* cooldown = nullptr;
};

TEST_F(CooldownFills, ARunningCooldownFillsWithTheFractionLeftAndHidesAtItsEnd)
{
    cooldown->StartCooldown(2.0f, 1.0f);
    EXPECT_TRUE(cooldown->IsVisible());
    EXPECT_EQ(cooldown->GetFraction(), 0.5f);
    float remaining = 1.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        Idle(0.25);
        remaining -= 0.25f;
        EXPECT_TRUE(cooldown->IsVisible());
        EXPECT_FLOAT_EQ(cooldown->GetFraction(), remaining / 2.0f);
    }
    Idle(0.25);
    EXPECT_FALSE(cooldown->IsVisible()) << "nothing left";
    Idle(0.25);
    EXPECT_FLOAT_EQ(cooldown->remaining, 0.0f) << "a hidden fill stops counting";
}

TEST_F(CooldownFills, FractionsDurationsAndAMissingImage)
{
    cooldown->StartCooldown(0.0f, 1.0f);
    EXPECT_EQ(cooldown->GetFraction(), 0.8f) << "a duration of 0 leaves the fill";
    EXPECT_TRUE(cooldown->IsVisible());
    struct Case
    {
        float fraction;
        bool visible;
        float fill;
    };
    const Case cases[] = {{0.3f, true, 0.3f}, {0.0f, false, 0.3f}, {-1.0f, false, 0.3f}, {1.0f, true, 1.0f}};
    for (const Case& c : cases)
    {
        cooldown->SetFraction(c.fraction);
        EXPECT_EQ(cooldown->IsVisible(), c.visible) << c.fraction;
        EXPECT_EQ(cooldown->GetFraction(), c.fill) << c.fraction;
    }
    cooldown->fillImage = nullptr;
    EXPECT_EQ(cooldown->GetFraction(), 0.0f);
    EXPECT_FALSE(cooldown->IsVisible());
    cooldown->StartCooldown(1.0f, 0.5f);
    Idle(0.1);
}

TEST_F(HudWorld, TheScoreLabelWritesBothRunScoresAsPlainDecimals)
{
    Tovra::GameObject& root = NewUIObject("Scores");
    auto* label = AddScript<Game::UIScoreLabel>(root);
    label->firstScoreText = Label("First", &root);
    label->secondScoreText = Label("Second", &root);
    Game::GameFlow::get_Instance()->set_RunAmountA(5000000000);
    Game::GameFlow::get_Instance()->set_RunAmountB(7);
    label->Refresh();
    EXPECT_EQ(TextOf(label->firstScoreText), "5000000000");
    EXPECT_EQ(TextOf(label->secondScoreText), "7");
    Game::GameFlow::get_Instance()->set_RunAmountA(0);
    Game::GameFlow::get_Instance()->set_RunAmountB(0);
    label->secondScoreText = nullptr;
    label->Refresh();
    EXPECT_EQ(TextOf(label->firstScoreText), "0");
}

// ---- Ground follower and tween sequence panel

TEST_F(HudWorld, TheGroundFollowerStaysUnderItsTargetAndWhereItWasOnceTheTargetIsGone)
{
    Tovra::GameObject& targetObject = NewGameObject("Target");
    Place(targetObject, Vector3f(3, 7, -2));
    Tovra::GameObject& followerObject = NewGameObject("Shadow");
    auto* follower = AddScript<Game::GroundFollower>(followerObject);
    follower->target = Managed<te::GameObject>(targetObject)->get_transform();
    follower->flatScale = {2.0f, 3.0f};
    Idle(0.02);
    const te::Vector3 scale = follower->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, 2.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 3.0f);
    te::Vector3 at = follower->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.01f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    Destroy(targetObject);
    Idle(0.02);
    Idle(0.02);
    at = follower->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
}

class TweenSequencePanels : public HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        Tovra::GameObject& root = NewUIObject("Banner");
        panelObject = Managed<te::GameObject>(root);
        panelObject->SetActive(false);
        panel = AddScript<Game::TweenSequencePanel>(root);
        panel->firstTween = Tween("First", root);
        panel->secondTween = Tween("Second", root);
        panel->secondTween->get_gameObject()->SetActive(false);
        panel->overlay = Managed<te::GameObject>(NewUIObject("Overlay", &root));
        panelObject->SetActive(true);
    }
    CanvasTweens::CanvasTween* Tween(const char* name, Tovra::GameObject& parent)
    {
        Tovra::GameObject& object = NewUIObject(name, &parent);
        AddEngineComponent(object, UI::CanvasRenderer::kClassID);
        AddScript<te::UI::Image>(object);
        auto* tween = AddScript<CanvasTweens::CanvasTween>(object);
        tween->duration = 0.1f;
        return tween;
    }
    bool Active(CanvasTweens::CanvasTween* tween) { return tween->get_gameObject()->get_activeSelf(); }

    te::GameObject* panelObject = nullptr;
    Game::TweenSequencePanel* panel = nullptr;
};

TEST_F(TweenSequencePanels, TheFirstTweensEndPlaysTheSecondAndTheSecondsEndHidesThePanel)
{
    panel->Hide();
    panel->Show();
    EXPECT_TRUE(panelObject->get_activeSelf());
    EXPECT_TRUE(Active(panel->firstTween));
    EXPECT_TRUE(panel->firstTween->get_isPlaying());
    for (int i = 0; i < 10 && Active(panel->firstTween); ++i)
        Idle(0.05);
    EXPECT_FALSE(Active(panel->firstTween));
    EXPECT_TRUE(Active(panel->secondTween));
    EXPECT_FALSE(panel->overlay->get_activeSelf());
    for (int i = 0; i < 10 && panelObject->get_activeSelf(); ++i)
        Idle(0.05);
    EXPECT_FALSE(panelObject->get_activeSelf());
}

TEST_F(TweenSequencePanels, PlaySecondTwiceSwitchesOnce)
{
    panel->PlaySecond();
    ASSERT_TRUE(Active(panel->secondTween));
    panel->firstTween->get_gameObject()->SetActive(true);
    panel->PlaySecondWithOverlay();
    EXPECT_TRUE(Active(panel->firstTween)) << "no second switch";
    EXPECT_TRUE(panel->overlay->get_activeSelf()) << "the overlay stays as the switch did not run";
}
} // namespace
