// Buttons and toggles: which clicks and submits reach the click event, the submit flash on
// unscaled time, a throwing listener, the toggle's value rules alone and in groups, and the check
// mark's fade.
#include <cmath>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/StoredFields.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Listens to buttons and toggles under its tag; a throwing listener raises on every call; the
// last two take their button out of use.
class ControlListener : public te::QorvaxBehaviour
{
public:
    int32_t tag;
    ui::Button* button;
    void Clicked() { Heard().push_back("click " + std::to_string(tag)); }
    void Throw() { qorvax::RaiseInvalidOperation("listener refused"); }
    void Changed(bool on) { Heard().push_back(std::to_string(tag) + (on ? " on" : " off")); }
    void Deactivate() { button->get_gameObject()->SetActive(false); }
    void Lock() { button->set_interactable(false); }
    QORVAX_CLASS(ControlListener, te::QorvaxBehaviour, "UITests.dll", "UITests", "ControlListener")
    {
        c.Field("tag", &ControlListener::tag);
        c.Field("button", &ControlListener::button);
        c.Method("Clicked", &ControlListener::Clicked);
        c.Method("Throw", &ControlListener::Throw);
        c.Method("Changed", &ControlListener::Changed);
        c.Method("Deactivate", &ControlListener::Deactivate);
        c.Method("Lock", &ControlListener::Lock);
    }
};
const ui_tests::UITestClass kControlListener{&qorvax::ClassOf<ControlListener>};

// A toggle as older scene data stored it, under the former names of its fields.
class FormerToggle : public te::QorvaxBehaviour
{
public:
    ui::SelectableTransition transition;
    ui::Graphic* m_HighlightGraphic;
    bool m_IsActive;
    QORVAX_CLASS(FormerToggle, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerToggle")
    {
        c.Field("transition", &FormerToggle::transition).Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_HighlightGraphic", &FormerToggle::m_HighlightGraphic, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_IsActive", &FormerToggle::m_IsActive, qorvax::kFieldPrivate).Attribute(qorvax::type<te::SerializeField>);
    }
};
const ui_tests::UITestClass kFormerToggle{&qorvax::ClassOf<FormerToggle>};

std::vector<std::string> TakeHeard()
{
    std::vector<std::string> heard;
    heard.swap(Heard());
    return heard;
}

class ControlWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        Heard().clear();
        m_Root = &NewUIObject("Canvas");
        static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID)).SetEnabled(false);
        m_System = AddScript<ui::EventSystem>(NewGameObject("System"));
    }
    void TearDown() override
    {
        Heard().clear();
        UITestWorld::TearDown();
    }
    template <class T> T* Control(const char* name, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject(name, parent != nullptr ? parent : m_Root);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        AddScript<ui_tests::QuadGraphic>(go);
        return AddScript<T>(go);
    }
    ControlListener* Listener(int32_t tag)
    {
        auto* listener = AddScript<ControlListener>(NewGameObject("Listener"));
        listener->tag = tag;
        return listener;
    }
    template <class... T> static te::Events::EventCallback<T...>* Call(ControlListener* l, const char* method)
    {
        return te::Events::NewEventCallback<T...>(l, qorvax::ClassOf<ControlListener>()->GetMethod(method));
    }
    ui::PointerEventData* Click(ui::PointerButton button = ui::PointerButton::Left)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = button;
        return data;
    }
    // A toggle with a check mark of its own, listened to under its tag.
    ui::Toggle* NewToggle(int32_t tag, bool on, ui::ToggleGroup* group = nullptr)
    {
        Tovra::GameObject& go = NewUIObject("Toggle", m_Root);
        auto* toggle = AddScript<ui::Toggle>(go, false);
        Tovra::GameObject& mark = NewUIObject("Check", &go);
        AddEngineComponent(mark, UI::CanvasRenderer::kClassID);
        toggle->m_CheckMark = AddScript<ui_tests::QuadGraphic>(mark);
        toggle->m_IsOn = on;
        toggle->m_Group = group;
        toggle->set_enabled(true);
        toggle->m_OnValueChanged->AddListener(Call<bool>(Listener(tag), "Changed"));
        return toggle;
    }
    static float CheckAlpha(ui::Toggle* toggle) { return toggle->m_CheckMark->get_canvasRenderer()->GetColor().a; }

    Tovra::GameObject* m_Root = nullptr;
    ui::EventSystem* m_System = nullptr;
};

TEST_F(ControlWorld, OnlyLeftClicksOnUsableButtonsReachTheListeners)
{
    auto* button = Control<ui::Button>("Button");
    button->get_onClick()->AddListener(Call<>(Listener(1), "Clicked"));
    button->OnPointerClick(Click(ui::PointerButton::Right));
    button->OnPointerClick(Click(ui::PointerButton::Middle));
    EXPECT_TRUE(TakeHeard().empty());
    button->OnPointerClick(Click());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"click 1"}));

    button->set_interactable(false);
    button->OnPointerClick(Click());
    button->OnSubmit(Click());
    EXPECT_TRUE(TakeHeard().empty());

    // Under a refusing canvas group.
    Tovra::GameObject& grouped = NewUIObject("Grouped", m_Root);
    static_cast<UI::CanvasGroup&>(AddEngineComponent(grouped, UI::CanvasGroup::kClassID)).SetInteractable(false);
    auto* inner = Control<ui::Button>("Inner", &grouped);
    inner->get_onClick()->AddListener(Call<>(Listener(2), "Clicked"));
    inner->RecomputeGroupInteraction();
    inner->OnPointerClick(Click());
    EXPECT_TRUE(TakeHeard().empty());
}

// A throwing listener is logged by the dispatch and the button still clicks afterwards.
TEST_F(ControlWorld, AThrowingListenerIsLoggedAndTheButtonStaysUsable)
{
    auto* button = Control<ui::Button>("Button");
    button->get_onClick()->AddListener(Call<>(Listener(1), "Throw"));
    TakeLog();
    ui::EventExecutor::Execute(button->get_gameObject(), Click(), ui::EventExecutor::get_pointerClickHandler());
    std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("listener refused"), std::string::npos);
    button->set_onClick(qorvax::New<ui::ButtonClickEvent>());
    button->get_onClick()->AddListener(Call<>(Listener(2), "Clicked"));
    ui::EventExecutor::Execute(button->get_gameObject(), Click(), ui::EventExecutor::get_pointerClickHandler());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"click 2"}));
}

// A submit fires and shows the pressed tint for one fade duration of unscaled time, also at
// time scale 0, then the current state again.
TEST_F(ControlWorld, SubmitFlashesPressedForOneFadeOnUnscaledTime)
{
    auto* button = Control<ui::Button>("Button");
    button->get_onClick()->AddListener(Call<>(Listener(1), "Clicked"));
    te::CanvasRenderer* renderer = button->get_targetGraphic()->get_canvasRenderer();
    SetTimeScale(0);
    button->OnSubmit(Click());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"click 1"}));
    Frame(0.05);
    Frame(0.06);
    EXPECT_NEAR(renderer->GetColor().r, 200 / 255.0f, 1e-4f) << "pressed after the fade";
    Frame(0.05);
    Frame(0.1);
    Frame(0.1);
    EXPECT_NEAR(renderer->GetColor().r, 1.0f, 1e-4f) << "back to normal";
    SetTimeScale(1);
}

// A listener that takes its button out of use during a submit: the event is raised once and no
// pressed look or flash follows (an inactive button could not run one).
TEST_F(ControlWorld, ASubmitWhoseListenerTakesTheButtonOutOfUseStartsNoFlash)
{
    struct Case
    {
        const char* listener;
        float shown; // the target graphic's red once out of use
    };
    // Deactivated, the button clears its look to white; locked, it fades to the disabled tint.
    const Case cases[] = {{"Deactivate", 1.0f}, {"Lock", 0.6f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.listener);
        auto* button = Control<ui::Button>("Button");
        ui::SelectableColors colors = button->get_colors();
        colors.m_PressedColor = te::Color{0.3f, 0.3f, 0.3f, 1};
        colors.m_DisabledColor = te::Color{0.6f, 0.6f, 0.6f, 1};
        button->set_colors(colors);
        ControlListener* listener = Listener(1);
        listener->button = button;
        button->get_onClick()->AddListener(Call<>(listener, "Clicked"));
        button->get_onClick()->AddListener(Call<>(listener, c.listener));
        te::CanvasRenderer* renderer = button->get_targetGraphic()->get_canvasRenderer();
        TakeLog();
        button->OnSubmit(Click());
        EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"click 1"}));
        // Never towards the pressed tint, and settled on the out-of-use look.
        for (int i = 0; i < 6; ++i)
        {
            Frame(0.05);
            EXPECT_GE(renderer->GetColor().r, c.shown - 1e-4f) << "frame " << i;
        }
        EXPECT_NEAR(renderer->GetColor().r, c.shown, 1e-4f);
        EXPECT_TRUE(TakeLog().empty());
        EXPECT_TRUE(TakeHeard().empty());
    }
}

TEST_F(ControlWorld, ToggleValuesSendEventsOnlyOnChangeAndCheckMarksFade)
{
    ui::Toggle* toggle = NewToggle(1, false);
    EXPECT_EQ(CheckAlpha(toggle), 0) << "shown instantly on enable";
    Frame(0.01);
    toggle->set_isOn(false);
    EXPECT_TRUE(TakeHeard().empty()) << "the current value sends nothing";
    SetTimeScale(0);
    toggle->OnPointerClick(Click());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"1 on"}));
    Frame(0.05);
    EXPECT_GT(CheckAlpha(toggle), 0.0f);
    EXPECT_LT(CheckAlpha(toggle), 1.0f);
    Frame(0.1);
    EXPECT_EQ(CheckAlpha(toggle), 1);
    toggle->OnPointerClick(Click(ui::PointerButton::Right));
    EXPECT_TRUE(TakeHeard().empty());

    toggle->m_CheckTransition = ui::CheckMarkTransition::None;
    toggle->OnSubmit(Click());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"1 off"}));
    EXPECT_EQ(CheckAlpha(toggle), 0) << "transition None jumps";
    SetTimeScale(1);
}

TEST_F(ControlWorld, GroupsKeepOneMemberOn)
{
    auto* group = AddScript<ui::ToggleGroup>(NewGameObject("Group"));
    ui::Toggle* a = NewToggle(1, true, group);
    ui::Toggle* b = NewToggle(2, false, group);
    ui::Toggle* c = NewToggle(3, false, group);
    TakeHeard();
    a->OnPointerClick(Click());
    EXPECT_TRUE(a->get_isOn()) << "all-off is forbidden";
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"1 on"}));
    b->OnPointerClick(Click());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"1 off", "2 on"})) << "the others' events first";
    EXPECT_EQ(group->MembersOn()->get_Count(), 1);

    group->SwitchAllOff();
    EXPECT_FALSE(group->HasMemberOn());
    EXPECT_FALSE(group->get_allowAllOff()) << "the group's setting is restored";
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"2 off"}));

    // Re-enabling an on toggle re-registers without switching the others off.
    b->set_isOn(true);
    c->set_enabled(false);
    c->set_isOn(true);
    c->set_enabled(true);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_TRUE(c->get_isOn());
    TakeHeard();

    // An on toggle assigned to another group switches that group's members off.
    auto* other = AddScript<ui::ToggleGroup>(NewGameObject("Other"));
    ui::Toggle* d = NewToggle(4, true, other);
    TakeHeard();
    d->set_group(group);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"2 off", "3 off"}));
    EXPECT_TRUE(d->get_isOn());
    EXPECT_EQ(other->m_Toggles->get_Count(), 0) << "it left its old group";
}

// A toggle outside the group raises the argument error before any member changes.
TEST_F(ControlWorld, SwitchOthersOffRefusesAStranger)
{
    auto* group = AddScript<ui::ToggleGroup>(NewGameObject("Group"));
    ui::Toggle* member = NewToggle(1, true, group);
    ui::Toggle* stranger = NewToggle(2, true);
    TakeHeard();
    std::string raised;
    try
    {
        group->SwitchOthersOff(stranger);
    }
    catch (const qorvax::ManagedException& e)
    {
        raised = e.Get()->GetClass()->GetFullName();
    }
    EXPECT_EQ(raised, "System.ArgumentException");
    EXPECT_TRUE(member->get_isOn());
    EXPECT_TRUE(TakeHeard().empty());
}
// Older scene data: the value under "m_IsActive", the graphic under "m_HighlightGraphic" and the
// transition under "transition" reach the toggle's fields.
TEST_F(ControlWorld, TogglesReadTheirFieldsUnderFormerNames)
{
    auto* graphic = Control<ui::Button>("Graphic")->get_targetGraphic();
    auto* former = AddScript<FormerToggle>(NewGameObject("Stored"));
    former->transition = ui::SelectableTransition::SpriteSwap;
    former->m_HighlightGraphic = graphic;
    former->m_IsActive = true;
    auto* loaded = AddScript<ui::Toggle>(NewGameObject("Loaded"), false);
    ASSERT_TRUE(ui_tests::ReadStoredFields(former, loaded));
    EXPECT_TRUE(loaded->get_isOn());
    EXPECT_EQ(loaded->get_targetGraphic(), graphic);
    EXPECT_EQ(loaded->get_transition(), ui::SelectableTransition::SpriteSwap);
    EXPECT_EQ(loaded->get_colors(), ui::SelectableColors::Defaults());
}
} // namespace
