// The screen base and the screens on it, popups, the waiting indicator and the fade, on live
// canvas objects in frames of chosen lengths: the order of the hooks, the countdown's bar and
// text, the fade's values over time, and what a popup shows and does when its buttons are pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/PerformanceMonitor.h"
#include "Managed/Game/Data/PerformanceOverlayScreen.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/UIClosableScreen.h"
#include "Managed/Game/Screens/UIFadeTransition.h"
#include "Managed/Game/Screens/UITimerScreen.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ScreenWorld;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
std::vector<std::string> TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(Calls());
    return calls;
}

// Records every hook it is given, calling the base first.
class RecordingScreen : public Game::UICountdownScreen
{
public:
    void OnAwake() override { Game::UIScreen::OnAwake(), Calls().push_back("OnAwake"); }
    void OnStart() override { Game::UIScreen::OnStart(), Calls().push_back("OnStart"); }
    void OnUpdate() override { Game::UIScreen::OnUpdate(), Calls().push_back("OnUpdate"); }
    void FourthHook() override { Calls().push_back("FourthHook"); }
    void FifthHook() override { Calls().push_back("FifthHook"); }
    void OnRefresh() override { Calls().push_back("OnRefresh " + std::string(get_IsVisible() ? "shown" : "hidden")); }
    void OnVisibilityChanged(bool visible) override
    {
        Calls().push_back(std::string("OnVisibilityChanged ") + (visible ? "true" : "false"));
    }
    QORVAX_CLASS(RecordingScreen, Game::UICountdownScreen, "UITests.dll", "UITests", "RecordingScreen")
    {
        c.VirtualMethod("OnAwake", &RecordingScreen::OnAwake);
        c.VirtualMethod("OnStart", &RecordingScreen::OnStart);
        c.VirtualMethod("OnUpdate", &RecordingScreen::OnUpdate);
        c.VirtualMethod("FourthHook", &RecordingScreen::FourthHook);
        c.VirtualMethod("FifthHook", &RecordingScreen::FifthHook);
        c.VirtualMethod("OnRefresh", &RecordingScreen::OnRefresh);
        c.VirtualMethod("OnVisibilityChanged", &RecordingScreen::OnVisibilityChanged);
    }
};

class RefreshCounter : public Game::UIClosableScreen
{
public:
    void OnRefresh() override { Calls().push_back("OnRefresh"); }
    QORVAX_CLASS(RefreshCounter, Game::UIClosableScreen, "UITests.dll", "UITests", "RefreshCounter")
    {
        c.VirtualMethod("OnRefresh", &RefreshCounter::OnRefresh);
    }
};

// The callbacks a popup or a fade is given: each records its name and whether the popup it
// watches is still there.
class Answers : public qorvax::Object
{
public:
    Game::UIPopup* watched;
    void Yes() { Record("yes"); }
    void No() { Record("no"); }
    void Faded() { Record("faded"); }
    void Record(const char* what)
    {
        Calls().push_back(std::string(what) + (watched == nullptr ? "" : te::Object::op_Equality(watched, nullptr) ? " after close" : " before close"));
    }
    te::Events::EventCallback<>* Callback(const char* method)
    {
        return te::Events::NewEventCallback<>(this, qorvax::ClassOf<Answers>()->GetMethod(method));
    }
    QORVAX_CLASS(Answers, qorvax::Object, "UITests.dll", "UITests", "Answers")
    {
        c.Field("watched", &Answers::watched);
        c.Method("Yes", &Answers::Yes);
        c.Method("No", &Answers::No);
        c.Method("Faded", &Answers::Faded);
    }
};

const ui_tests::UITestClass kRecordingScreen{&qorvax::ClassOf<RecordingScreen>};
const ui_tests::UITestClass kRefreshCounter{&qorvax::ClassOf<RefreshCounter>};
const ui_tests::UITestClass kAnswers{&qorvax::ClassOf<Answers>};

class Screens : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        Calls().clear();
        Frame(0.25);
    }
    void TearDown() override
    {
        Calls().clear();
        ScreenWorld::TearDown();
    }
    te::UI::Text* TextOn(Tovra::GameObject& go) { return Managed<te::GameObject>(go)->GetComponent<te::UI::Text>(); }
    te::UI::Image* FilledImage(Tovra::GameObject& parent)
    {
        Tovra::GameObject& fill = NewUIObject("Fill", &parent);
        AddEngineComponent(fill, UI::CanvasRenderer::kClassID);
        auto* image = AddScript<te::UI::Image>(fill);
        image->set_type(te::UI::ImageType::Filled);
        return image;
    }
    te::UI::Text* TextUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& label = NewUIObject(name, &parent);
        AddEngineComponent(label, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Text>(label);
    }
};

TEST_F(Screens, TheMessagesRunTheHooksAndShowAndHideNeverTestTheState)
{
    Tovra::GameObject& go = NewUIObject("Screen");
    auto* screen = AddScript<RecordingScreen>(go);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnAwake", "FourthHook"}));
    Frame(0.25);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnStart", "OnUpdate"}));
    screen->Show();
    screen->Show();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnRefresh shown", "OnVisibilityChanged true", "OnRefresh shown",
                                                     "OnVisibilityChanged true"}));
    screen->Hide();
    screen->Hide();
    EXPECT_FALSE(screen->get_IsVisible());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnVisibilityChanged false", "OnVisibilityChanged false"}));
    Frame(0.25);
    EXPECT_TRUE(TakeCalls().empty());
    // Showing a hidden screen: refreshed while still hidden, then on, then told; enabling runs
    // the fourth hook, never the fifth.
    screen->Show();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnRefresh hidden", "FourthHook", "OnVisibilityChanged true"}));
    screen->Refresh();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnRefresh shown"}));
}

TEST_F(Screens, AScreenOverridingNoHookDoesNothingOnTheMessages)
{
    Tovra::GameObject& go = NewUIObject("Plain");
    Tovra::GameObject& part = NewUIObject("Part", &go);
    auto* screen = AddScript<Game::UIPlainScreen>(go);
    Frame(0.25);
    Frame(0.25);
    Managed<te::GameObject>(go)->SetActive(false);
    Managed<te::GameObject>(go)->SetActive(true);
    EXPECT_TRUE(screen->get_IsVisible());
    EXPECT_TRUE(Managed<te::GameObject>(part)->get_activeSelf());
    EXPECT_TRUE(TakeLog().empty());
    // The objects array: present elements in order, absent ones skipped.
    auto* objects = qorvax::NewArray<te::GameObject*>(2);
    (*objects)[1] = Managed<te::GameObject>(part);
    Game::UIScreen::SetObjectsActive(objects, false);
    EXPECT_FALSE(Managed<te::GameObject>(part)->get_activeSelf());
    Game::UIScreen::SetObjectsActive(nullptr, true);
}

TEST_F(Screens, AClosableScreenRefreshesTwicePerOpeningAndItsButtonHidesIt)
{
    Tovra::GameObject& go = NewUIObject("Closable", nullptr);
    Tovra::GameObject& close = NewUIObject("Close", &go);
    AddEngineComponent(close, UI::CanvasRenderer::kClassID);
    AddScript<te::UI::Image>(close);
    auto* button = AddScript<te::UI::Button>(close);
    Managed<te::GameObject>(go)->SetActive(false);
    auto* screen = AddScript<RefreshCounter>(go);
    screen->closeButton = button;
    // Listeners attach on Awake, which a hidden object runs at its first activation.
    screen->Show();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnRefresh", "OnRefresh"}));
    button->get_onClick()->Invoke();
    EXPECT_FALSE(screen->get_IsVisible());
    // No button: nothing to listen to.
    auto* bare = AddScript<RefreshCounter>(NewUIObject("Bare"));
    bare->Show();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnRefresh", "OnRefresh"}));
}

TEST_F(Screens, ACountdownFillsItsBarAndStopsOncePastItsDuration)
{
    Tovra::GameObject& go = NewUIObject("Countdown");
    auto* screen = AddScript<Game::UICountdownScreen>(go);
    screen->fillImage = FilledImage(go);
    screen->timeText = TextUnder(go, "Time");
    EXPECT_EQ(screen->duration, 1.0f);
    Managed<te::GameObject>(go)->SetActive(false);
    EXPECT_TRUE(screen->StartCountdown(2.0f));
    EXPECT_TRUE(screen->get_IsVisible());
    // Frames of 0.5 s: a quarter of the bar each, the time left in tenths.
    const struct
    {
        float fill;
        const char* text;
        bool running;
    } steps[] = {{0.25f, "1.5", true}, {0.5f, "1.0", true}, {0.75f, "0.5", true}, {1.0f, "0.0", true},
                 {1.0f, "-0.5", false}, {1.0f, "-0.5", false}};
    for (const auto& step : steps)
    {
        Frame(0.5);
        EXPECT_FLOAT_EQ(screen->fillImage->get_fillAmount(), step.fill);
        EXPECT_EQ(screen->timeText->get_text()->ToUTF8(), step.text);
        EXPECT_EQ(screen->running, step.running);
    }
    screen->StopCountdown();
    EXPECT_EQ(screen->fillImage->get_fillAmount(), 0.0f);

    // No duration: a full bar at once, then read as one second.
    screen->StartCountdown(0.0f);
    Frame(0.25);
    EXPECT_EQ(screen->fillImage->get_fillAmount(), 1.0f);
    EXPECT_EQ(screen->duration, 1.0f);
    EXPECT_EQ(screen->timeText->get_text()->ToUTF8(), "0.8");
    EXPECT_FALSE(screen->running);
}

class Fades : public Screens
{
protected:
    Game::UIFadeTransition* Fade(bool stored)
    {
        Tovra::GameObject& go = NewUIObject("Fade");
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        AddScript<te::UI::Image>(go);
        AddEngineComponent(go, UI::CanvasGroup::kClassID);
        m_Group = static_cast<UI::CanvasGroup*>(go.QueryComponentExactClassID(UI::CanvasGroup::kClassID));
        m_Tween = AddScript<CanvasTweens::CanvasTween>(go);
        m_Tween->delay = 0.25f;
        Managed<te::GameObject>(go)->SetActive(false);
        auto* fade = AddScript<Game::UIFadeTransition>(go);
        if (stored)
            fade->tween = m_Tween;
        return fade;
    }
    float Alpha() { return m_Group->GetAlpha(); }

    UI::CanvasGroup* m_Group = nullptr;
    CanvasTweens::CanvasTween* m_Tween = nullptr;
};

TEST_F(Fades, InOverHalfASecondOutAfterHalfASecondOverOne)
{
    for (bool stored : {true, false})
    {
        SCOPED_TRACE(stored ? "tween stored" : "tween looked up");
        Game::UIFadeTransition* fade = Fade(stored);
        auto* answers = qorvax::New<Answers>();
        fade->Play(1, answers->Callback("Faded"));
        EXPECT_TRUE(fade->get_gameObject()->get_activeSelf());
        EXPECT_EQ(m_Tween->startAlpha, 0.0f);
        EXPECT_EQ(m_Tween->endAlpha, 1.0f);
        EXPECT_EQ(m_Tween->duration, 0.5f);
        // The fade in keeps the delay it found.
        EXPECT_EQ(m_Tween->delay, 0.25f);
        // Its delay, then a linear rise over 0.5 s, t the time of the frames since the play.
        for (double t : {0.125, 0.25, 0.375, 0.5, 0.625, 0.75})
        {
            Frame(0.125);
            EXPECT_NEAR(Alpha(), std::min(1.0, std::max(0.0, (t - 0.25) / 0.5)), 1e-5) << t;
        }
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"faded"}));
        EXPECT_TRUE(fade->get_gameObject()->get_activeSelf());

        fade->Play(0, answers->Callback("Faded"));
        EXPECT_EQ(m_Tween->startAlpha, 1.0f);
        EXPECT_EQ(m_Tween->endAlpha, 0.0f);
        EXPECT_EQ(m_Tween->delay, 0.5f);
        EXPECT_EQ(m_Tween->duration, 1.0f);
        for (double t : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5})
        {
            Frame(0.25);
            EXPECT_NEAR(Alpha(), 1.0 - std::min(1.0, std::max(0.0, (t - 0.5) / 1.0)), 1e-5) << t;
        }
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"faded"}));
        EXPECT_FALSE(fade->get_gameObject()->get_activeSelf());

        // A fade in after a fade out keeps the fade out's delay.
        fade->Play(1, nullptr);
        EXPECT_EQ(m_Tween->delay, 0.5f);
        EXPECT_TRUE(fade->get_gameObject()->get_activeSelf());
    }
}

TEST_F(Fades, WithoutATweenNothingPlays)
{
    Tovra::GameObject& go = NewUIObject("Bare fade");
    Managed<te::GameObject>(go)->SetActive(false);
    auto* fade = AddScript<Game::UIFadeTransition>(go);
    auto* answers = qorvax::New<Answers>();
    fade->Play(1, answers->Callback("Faded"));
    EXPECT_TRUE(fade->get_gameObject()->get_activeSelf());
    Frame(1.0);
    EXPECT_TRUE(TakeCalls().empty());
}

class Popups : public Screens
{
protected:
    void SetUp() override
    {
        Screens::SetUp();
        // The button labels' texts.
        using game_tests::Row;
        namespace lit = Game::Literals;
        Game::DataTableRegistry::get_Instance()->textTable = qorvax::New<Game::TextTable>(game_tests::Rows(
            {Row({{lit::kColumnId, "6"}, {lit::kColumnText1, "Yes"}, {lit::kColumnText2, "Yes"},
                  {lit::kColumnText3, "Yes"}, {lit::kColumnText4, "Yes"}}),
             Row({{lit::kColumnId, "7"}, {lit::kColumnText1, "No"}, {lit::kColumnText2, "No"},
                  {lit::kColumnText3, "No"}, {lit::kColumnText4, "No"}})}));
    }
    static bool Shown(te::UI::Button* button) { return button->get_gameObject()->get_activeSelf(); }
    static std::string Text(te::UI::Text* text) { return text->get_text() == nullptr ? "" : text->get_text()->ToUTF8(); }
    te::Transform* Canvas()
    {
        if (m_Canvas == nullptr)
            m_Canvas = &TaggedCanvas();
        return Managed<te::GameObject>(*m_Canvas)->get_transform();
    }
    Tovra::GameObject* m_Canvas = nullptr;
};

qorvax::String* S(const char* text)
{
    return qorvax::StringNew(text);
}

TEST_F(Popups, TheModeSetsTheButtonsAndEveryButtonRunsItsCallbackThenCloses)
{
    PopupPrefab(Game::Literals::kPrefabPopup);
    struct Case
    {
        int32_t mode;
        bool first, second, single;
        const char* pressed;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {1, true, true, false, "first", {"yes before close"}},
        {1, true, true, false, "second", {"no before close"}},
        {1, true, true, false, "single", {}},
        // The second button stays hidden in mode 0 but carries onNo.
        {0, false, false, true, "single", {"yes before close"}},
        {0, false, false, true, "second", {"no before close"}},
        {0, false, false, true, "first", {}},
        // Another mode keeps the prefab's layout; onYes goes nowhere.
        {2, true, true, true, "first", {}},
        {2, true, true, true, "second", {"no before close"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.pressed);
        Canvas();
        auto* answers = qorvax::New<Answers>();
        Game::UIPopup* popup = Game::PopupManager::ShowPopup(c.mode, S("Title"), S("Message"), answers->Callback("Yes"),
                                                             answers->Callback("No"));
        ASSERT_NE(popup, nullptr);
        answers->watched = popup;
        EXPECT_EQ(popup->get_transform()->get_parent(), Canvas());
        const te::Vector3 position = popup->get_transform()->get_localPosition();
        EXPECT_EQ(position.x, 0.0f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_EQ(position.z, -500.0f);
        EXPECT_EQ(Shown(popup->firstButton), c.first);
        EXPECT_EQ(Shown(popup->secondButton), c.second);
        EXPECT_EQ(Shown(popup->singleButton), c.single);
        EXPECT_EQ(Text(popup->titleText), "Title");
        EXPECT_EQ(Text(popup->messageText), "Message");
        EXPECT_EQ(Text(popup->firstButtonLabel), "Yes");
        EXPECT_EQ(Text(popup->secondButtonLabel), "No");
        EXPECT_EQ(Text(popup->singleButtonLabel), "Yes");
        te::UI::Button* pressed = std::string(c.pressed) == "first"    ? popup->firstButton
                                  : std::string(c.pressed) == "second" ? popup->secondButton
                                                                       : popup->singleButton;
        pressed->get_onClick()->Invoke();
        EXPECT_EQ(TakeCalls(), c.heard);
        Frame(0.25);
        EXPECT_TRUE(te::Object::op_Equality(popup, nullptr));
    }
}

TEST_F(Popups, ASecondSetupDropsTheFirstCallbacks)
{
    PopupPrefab(Game::Literals::kPrefabPopup);
    Canvas();
    auto* answers = qorvax::New<Answers>();
    Game::UIPopup* popup = Game::PopupManager::ShowPopup(1, S(""), S("First"), answers->Callback("Yes"), nullptr);
    ASSERT_NE(popup, nullptr);
    popup->Setup(1, S(""), S("Second"), nullptr, answers->Callback("No"));
    popup->firstButton->get_onClick()->Invoke();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Popups, NoCanvasNoPrefabOrNoPopupComponentGivesNone)
{
    auto* answers = qorvax::New<Answers>();
    // Neither canvas nor prefab.
    EXPECT_EQ(Game::PopupManager::ShowPopup(1, S(""), S(""), answers->Callback("Yes"), nullptr), nullptr);
    Canvas();
    EXPECT_EQ(Game::PopupManager::ShowPopup(1, S(""), S(""), answers->Callback("Yes"), nullptr), nullptr);
    // A prefab without the component: its clone is destroyed at once.
    PopupPrefab(Game::Literals::kPrefabPopup, false);
    const int children = Canvas()->get_childCount();
    EXPECT_EQ(Game::PopupManager::ShowPopup(1, S(""), S(""), answers->Callback("Yes"), nullptr), nullptr);
    EXPECT_EQ(Canvas()->get_childCount(), children);
    EXPECT_TRUE(TakeLog().empty());
    Game::PopupManager::get_Instance()->DestroyPopup(nullptr);
}

TEST_F(Popups, TheWaitingIndicatorIsMadeOnceAndReused)
{
    // No canvas: nothing is made.
    Game::WaitingIndicator::Show();
    Game::WaitingIndicator::Hide();
    EXPECT_EQ(Game::PopupManager::get_Instance()->waitingIndicator, nullptr);
    PopupPrefab(Game::Literals::kPrefabWaitingIndicator, false);
    Canvas();
    Game::WaitingIndicator::Show();
    te::GameObject* indicator = Game::PopupManager::get_Instance()->waitingIndicator;
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->get_transform()->get_parent(), Canvas());
    EXPECT_TRUE(indicator->get_activeSelf());
    const int children = Canvas()->get_childCount();
    for (int round = 0; round < 2; ++round)
    {
        Game::WaitingIndicator::Hide();
        EXPECT_FALSE(indicator->get_activeSelf());
        Game::WaitingIndicator::Show();
        EXPECT_TRUE(indicator->get_activeSelf());
        EXPECT_EQ(Game::PopupManager::get_Instance()->waitingIndicator, indicator);
    }
    EXPECT_EQ(Canvas()->get_childCount(), children);
}

TEST_F(Screens, ThePerformanceOverlayWritesTheMonitorsFiguresEveryFrameItIsOpen)
{
    Tovra::GameObject& go = NewUIObject("Overlay");
    auto* overlay = AddScript<Game::PerformanceOverlayScreen>(go);
    overlay->frameRateLine = TextUnder(go, "Frame rate");
    overlay->memoryLine = TextUnder(go, "Memory");
    overlay->Hide();
    EXPECT_FALSE(overlay->frameRateLine->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(overlay->memoryLine->get_gameObject()->get_activeSelf());
    overlay->Show();
    EXPECT_TRUE(overlay->frameRateLine->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(overlay->memoryLine->get_gameObject()->get_activeSelf());
    // The first step samples at once: four frames a second at 0.25 s.
    Frame(0.25);
    Game::PerformanceMonitor* monitor = Game::PerformanceMonitor::get_Instance();
    EXPECT_FLOAT_EQ(monitor->get_CurrentFrameRate(), 4.0f);
    EXPECT_EQ(overlay->frameRateLine->get_text()->ToUTF8(), "FPS 4.0 avg 4.0 min 4.0 max 4.0");
    auto kb = [](float bytes) { return bytes / 1024.0; };
    auto percent = [](float part, float whole) { return whole == 0 ? 0.0 : double(part) / whole * 100.0; };
    char memory[200];
    std::snprintf(memory, sizeof memory, "Heap %.0f/%.0f KB (%.1f%%) Engine %.0f/%.0f KB (%.1f%%)",
                  kb(monitor->get_ManagedHeapUsed()), kb(monitor->get_ManagedHeapSize()),
                  percent(monitor->get_ManagedHeapUsed(), monitor->get_ManagedHeapSize()),
                  kb(monitor->get_EngineMemoryAllocated()), kb(monitor->get_EngineMemoryReserved()),
                  percent(monitor->get_EngineMemoryAllocated(), monitor->get_EngineMemoryReserved()));
    EXPECT_EQ(overlay->memoryLine->get_text()->ToUTF8(), memory);
}
} // namespace
