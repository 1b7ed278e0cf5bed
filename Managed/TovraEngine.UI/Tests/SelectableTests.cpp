// Selectable controls: the visual state over pointer and selection sequences, the tint fades on
// unscaled time, interactability through the flag and through canvas groups, the shown look of
// values outside the enumerations, animator triggers, and keyboard navigation between neighbours.
#include <cmath>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using State = ui::SelectionState;

constexpr float kHighlighted = 245 / 255.0f;
constexpr float kPressed = 200 / 255.0f;

class SelectableWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        m_Root = &NewUIObject("Canvas");
        // Frames without a device: the canvas batches nothing.
        static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID)).SetEnabled(false);
        m_System = AddScript<ui::EventSystem>(NewGameObject("System"));
    }
    // A selectable of w x h centred at (x, y) whose target graphic is the quad on its object.
    ui::Selectable* Control(const char* name, float x = 0, float y = 0, Tovra::GameObject* parent = nullptr,
                            float w = 10, float h = 10)
    {
        Tovra::GameObject& go = NewUIObject(name, parent != nullptr ? parent : m_Root);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        te::RectTransform* rect = Managed<te::RectTransform>(*go.QueryTransform());
        rect->set_sizeDelta(te::Vector2{w, h});
        rect->set_anchoredPosition(te::Vector2{x, y});
        AddScript<ui_tests::QuadGraphic>(go);
        return AddScript<ui::Selectable>(go);
    }
    ui::PointerEventData* Pointer(ui::Selectable* press, ui::PointerButton button = ui::PointerButton::Left)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = button;
        data->m_PointerPress = press != nullptr ? press->get_gameObject() : nullptr;
        return data;
    }
    static te::Color Shown(ui::Selectable* s) { return s->get_targetGraphic()->get_canvasRenderer()->GetColor(); }
    static bool Grey(te::Color c, float v, float a = 1)
    {
        return std::abs(c.r - v) < 1e-4f && std::abs(c.g - v) < 1e-4f && std::abs(c.b - v) < 1e-4f &&
               std::abs(c.a - a) < 1e-4f;
    }
    UI::CanvasGroup& Group(Tovra::GameObject& go, bool interactable, bool ignoreParents)
    {
        auto& group = static_cast<UI::CanvasGroup&>(AddEngineComponent(go, UI::CanvasGroup::kClassID));
        group.SetInteractable(interactable);
        group.SetIgnoreParentGroups(ignoreParents);
        return group;
    }
    static Tovra::GameObject& ObjectOf(te::Component* component)
    {
        return *static_cast<Tovra::GameObject*>(NativeOf(component->get_gameObject()));
    }

    Tovra::GameObject* m_Root = nullptr;
    ui::EventSystem* m_System = nullptr;
};

// Pointer sequences with navigation None (a press does not select) and with navigation (a press
// selects, so the control stays highlighted after the release).
TEST_F(SelectableWorld, PointerAndSelectionSequencesGiveTheState)
{
    enum Step
    {
        Enter,
        Exit,
        Down,
        Up,
        RightDown,
        Select,
        Deselect
    };
    struct Case
    {
        const char* name;
        ui::NavigationMode mode;
        std::vector<Step> steps;
        std::vector<State> states;
    };
    const std::vector<Case> cases = {
        {"down inside", ui::NavigationMode::None, {Enter, Down}, {State::Highlighted, State::Pressed}},
        {"held, out, released outside",
         ui::NavigationMode::None,
         {Enter, Down, Exit, Up},
         {State::Highlighted, State::Pressed, State::Highlighted, State::Normal}},
        {"released inside", ui::NavigationMode::None, {Enter, Down, Up}, {State::Highlighted, State::Pressed, State::Highlighted}},
        {"right button ignored", ui::NavigationMode::None, {Enter, RightDown}, {State::Highlighted, State::Highlighted}},
        {"press selects", ui::NavigationMode::Automatic,
         {Enter, Down, Exit, Up},
         {State::Highlighted, State::Pressed, State::Highlighted, State::Highlighted}},
        {"selected", ui::NavigationMode::None, {Select, Deselect}, {State::Highlighted, State::Normal}},
    };
    for (const Case& c : cases)
    {
        ui::Selectable* s = Control(c.name);
        ui::NavigationSettings nav = s->get_navigation();
        nav.m_Mode = c.mode;
        s->set_navigation(nav);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            ui::PointerEventData* data = Pointer(c.steps[i] == Exit || c.steps[i] == Up ? s : nullptr);
            switch (c.steps[i])
            {
            case Enter: s->OnPointerEnter(data); break;
            case Exit: s->OnPointerExit(data); break;
            case Down: data->m_PointerPress = s->get_gameObject(); s->OnPointerDown(data); break;
            case Up: s->OnPointerUp(data); break;
            case RightDown: s->OnPointerDown(Pointer(nullptr, ui::PointerButton::Right)); break;
            case Select: s->OnSelect(data); break;
            case Deselect: s->OnDeselect(data); break;
            }
            EXPECT_EQ(s->get_selectionState(), c.states[i]) << c.name << " step " << i;
        }
        EXPECT_EQ(te::Object::op_Equality(m_System->get_currentSelectedGameObject(), s->get_gameObject()),
                  c.mode != ui::NavigationMode::None && c.steps.size() == 4)
            << c.name;
        m_System->SetSelectedGameObject(nullptr);
        s->set_enabled(false);
    }
}

// A new control shows the normal tint at once; a hover fades over the fade duration of unscaled
// time, so it also ends at time scale 0.
TEST_F(SelectableWorld, TintsAppearAtOnceOnEnableAndFadeOnUnscaledTime)
{
    ui::Selectable* s = Control("Control");
    s->get_targetGraphic()->get_canvasRenderer()->SetColor(te::Color{0.1f, 0.2f, 0.3f, 0.4f});
    s->set_enabled(false);
    s->set_enabled(true);
    EXPECT_TRUE(Grey(Shown(s), 1)) << "instant on enable";

    SetTimeScale(0);
    s->OnPointerEnter(Pointer(nullptr));
    Frame(0.05);
    const te::Color partway = Shown(s);
    EXPECT_LT(partway.r, 1.0f);
    EXPECT_GT(partway.r, kHighlighted);
    Frame(0.05);
    Frame(0.05);
    EXPECT_TRUE(Grey(Shown(s), kHighlighted));
    SetTimeScale(1);
}

// Not interactable shows the disabled tint times the multiplier and keeps the selection; allowed
// again it shows the stored state and drops the selection of this control.
TEST_F(SelectableWorld, InteractableFlagShowsDisabledAndClearsTheSelectionWhenAllowedAgain)
{
    ui::Selectable* s = Control("Control");
    ui::SelectableColors colors = s->get_colors();
    colors.m_ColorMultiplier = 2;
    colors.m_FadeDuration = 0;
    s->set_colors(colors);
    s->Select();
    ASSERT_TRUE(s->get_isSelected());
    Frame(0.01);
    EXPECT_TRUE(Grey(Shown(s), 2 * kHighlighted, 2));

    s->set_interactable(false);
    Frame(0.01);
    EXPECT_TRUE(Grey(Shown(s), 2 * kPressed, 2 * 128 / 255.0f));
    EXPECT_EQ(s->get_selectionState(), State::Highlighted) << "the stored state stays";
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), s->get_gameObject());

    s->set_interactable(true);
    Frame(0.01);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(s->get_isSelected());
    EXPECT_TRUE(Grey(Shown(s), 2, 2));
}

// A refusing group above disables; a group that ignores its parents ends the walk.
TEST_F(SelectableWorld, CanvasGroupsAboveDecideInteractability)
{
    struct Case
    {
        bool outer, innerIgnores, interactable;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}})
    {
        Tovra::GameObject& outer = NewUIObject("Outer", m_Root);
        Group(outer, c.outer, false);
        Tovra::GameObject& inner = NewUIObject("Inner", &outer);
        Group(inner, true, c.innerIgnores);
        ui::Selectable* s = Control("Control", 0, 0, &inner);
        s->RecomputeGroupInteraction();
        EXPECT_EQ(s->IsInteractable(), c.interactable) << c.outer << c.innerIgnores;
        EXPECT_TRUE(s->get_interactable());
    }
}

// Stored values outside the enumerations: a state shows black and no sprite, a transition shows
// nothing; neither crashes.
TEST_F(SelectableWorld, ValuesOutsideTheEnumerationsShowBlackOrNothing)
{
    ui::Selectable* s = Control("Control");
    s->ApplyTransition(static_cast<State>(9), true);
    EXPECT_TRUE(Grey(Shown(s), 0));
    s->m_Transition = static_cast<ui::SelectableTransition>(7);
    s->ApplyTransition(State::Pressed, true);
    s->OnPointerEnter(Pointer(nullptr));
    EXPECT_TRUE(Grey(Shown(s), 0));
    s->set_enabled(false);
    EXPECT_TRUE(TakeLog().empty());
}

// The animation transition resets the four triggers of the Animator's controller and sets the
// state's; a state whose trigger name is empty leaves the controller as it was and asks nothing
// (resetting the empty name from another state is the animator's unknown-parameter warning).
TEST_F(SelectableWorld, AnimationTransitionsSetTriggersAndAnEmptyNameLeavesTheAnimatorUntouched)
{
    ui::Selectable* s = Control("Animated");
    Tovra::GameObject& go = ObjectOf(s);
    const char* const triggers[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
    // One layer with one state without motion, and the four triggers.
    ControllerDesc desc;
    StateDesc still;
    still.id = 1;
    still.trees = {{}};
    MachineDesc machine;
    machine.states = {still};
    desc.machines = {machine};
    desc.layers = {LayerDesc{0}};
    for (const char* name : triggers)
        desc.parameters.push_back({uint32_t(Animator::StringToHash(name)), kTriggerType});
    auto* controller = NewObjectWithLabel<TestController>(kMemBaseObject, desc);
    Object::AssignNewInstanceID(controller);
    controller->BuildValueSet();
    auto& animator = static_cast<Animator&>(AddEngineComponent(go, Animator::kClassID));
    animator.SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator.EnsureBindings());
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    auto triggersSet = [&] {
        std::string set;
        for (const char* name : triggers)
        {
            bool value = false;
            EXPECT_EQ(playable.GetBool(uint32_t(Animator::StringToHash(name)), value), kParameterOk) << name;
            if (value) set += std::string(set.empty() ? "" : " ") + name;
        }
        return set;
    };

    s->m_Transition = ui::SelectableTransition::Animation;
    s->m_AnimationTriggers->m_HighlightedTrigger = qorvax::StringNew("");
    s->ApplyTransition(State::Normal, false);
    EXPECT_EQ(triggersSet(), "Normal");
    TakeLog();
    s->ApplyTransition(State::Highlighted, false);
    EXPECT_EQ(triggersSet(), "Normal") << "an empty name resets nothing";
    EXPECT_TRUE(TakeLog().empty()) << "and asks the animator nothing";
    s->ApplyTransition(State::Pressed, false);
    EXPECT_EQ(triggersSet(), "Pressed");

    Destroy(go);
    Destroy(*controller);
}

// A control inside an inactive object keeps its stored state but shows nothing until shown.
TEST_F(SelectableWorld, HiddenControlsStoreTheStateAndShowNothing)
{
    ui::Selectable* s = Control("Control");
    s->get_gameObject()->SetActive(false);
    s->m_PointerInside = true;
    s->ComputeSelectionState(Pointer(nullptr));
    EXPECT_EQ(s->get_selectionState(), State::Normal) << "not active: nothing is highlighted";
    s->ApplyTransition(State::Pressed, true);
    EXPECT_TRUE(Grey(Shown(s), 1));
}

// Navigation: a 3 x 3 arrangement around a centre control, then the special cases.
class NavigationWorld : public SelectableWorld
{
protected:
    static ui::MoveEventData* Move(ui::EventSystem* system, ui::MoveDirection dir)
    {
        auto* data = qorvax::New<ui::MoveEventData>(system);
        data->m_MoveDir = dir;
        return data;
    }
};

TEST_F(NavigationWorld, SearchScoresNeighboursAheadAndKeepsTheEarlierOfEqualScores)
{
    ui::Selectable* centre = Control("Centre");
    ui::Selectable* near = Control("Near", 30, 0);
    ui::Selectable* far = Control("Far", 60, 0);
    ui::Selectable* beside = Control("Beside", 0, 30);
    ui::Selectable* up = Control("Up", 0, 60);
    ui::Selectable* twin = Control("Twin", 0, -40);
    ui::Selectable* twin2 = Control("Twin2", 0, -40);
    EXPECT_EQ(centre->FindNeighbourRight(), near) << "the nearer of two at one angle";
    EXPECT_EQ(centre->FindNeighbourUp(), beside);
    EXPECT_EQ(centre->FindNeighbourDown(), twin) << "equal scores: the one enabled first";
    EXPECT_EQ(centre->FindNeighbourLeft(), nullptr) << "nothing ahead";
    // Beside the start edge (dot 0) never counts: from the right edge of Near, Beside is behind.
    EXPECT_EQ(near->FindNeighbourRight(), far);
    EXPECT_EQ(up->FindNeighbourUp(), nullptr);

    near->set_interactable(false);
    EXPECT_EQ(centre->FindNeighbourRight(), far) << "not interactable";
    ui::NavigationSettings none = far->get_navigation();
    none.m_Mode = ui::NavigationMode::None;
    far->set_navigation(none);
    EXPECT_EQ(centre->FindNeighbourRight(), nullptr) << "navigation None";
    twin->get_gameObject()->SetActive(false);
    EXPECT_EQ(centre->FindNeighbourDown(), twin2) << "inactive controls left the list";
}

TEST_F(NavigationWorld, ModesLimitTheSearchAndMovesSelectOnlyActiveNeighbours)
{
    ui::Selectable* centre = Control("Centre");
    ui::Selectable* right = Control("Right", 30, 0);
    ui::Selectable* up = Control("Up", 0, 30);
    ui::NavigationSettings nav = centre->get_navigation();
    nav.m_Mode = ui::NavigationMode::Horizontal;
    centre->set_navigation(nav);
    EXPECT_EQ(centre->FindNeighbourUp(), nullptr);
    EXPECT_EQ(centre->FindNeighbourRight(), right);
    nav.m_Mode = ui::NavigationMode::Vertical;
    centre->set_navigation(nav);
    EXPECT_EQ(centre->FindNeighbourRight(), nullptr);
    EXPECT_EQ(centre->FindNeighbourUp(), up);

    // Explicit: only the named neighbour, none even with a control ahead; a destroyed one is none.
    nav = ui::NavigationSettings{ui::NavigationMode::Explicit, nullptr, nullptr, nullptr, up};
    centre->set_navigation(nav);
    EXPECT_EQ(centre->FindNeighbourUp(), nullptr);
    m_System->SetSelectedGameObject(centre->get_gameObject());
    centre->OnMove(Move(m_System, ui::MoveDirection::Up));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), centre->get_gameObject());
    centre->OnMove(Move(m_System, ui::MoveDirection::Right));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), up->get_gameObject());

    m_System->SetSelectedGameObject(centre->get_gameObject());
    up->set_enabled(false);
    centre->OnMove(Move(m_System, ui::MoveDirection::Right));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), centre->get_gameObject()) << "an inactive neighbour";
    Destroy(ObjectOf(up));
    centre->OnMove(Move(m_System, ui::MoveDirection::Right));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), centre->get_gameObject()) << "a destroyed neighbour";
    EXPECT_TRUE(TakeLog().empty());
}

// A rotated control searches along its own axes: turned a quarter anticlockwise, its right is up.
TEST_F(NavigationWorld, RotatedControlsSearchAlongTheirOwnAxes)
{
    ui::Selectable* centre = Control("Centre");
    ui::Selectable* up = Control("Up", 0, 30);
    Control("Right", 30, 0);
    centre->get_transform()->set_rotation(te::Quaternion::EulerVector(te::Vector3{0, 0, 90}));
    EXPECT_EQ(centre->FindNeighbourRight(), up);
    EXPECT_EQ(ui::Selectable::EdgePointInDirection(nullptr, te::Vector2{1, 0}), (te::Vector3{0, 0, 0}));
    te::RectTransform* rect = ui::LayoutComponents::AsRectTransform(centre->get_transform());
    EXPECT_EQ(ui::Selectable::EdgePointInDirection(rect, te::Vector2{0.5f, 0.25f}), (te::Vector3{5, 2.5f, 0}));
}
} // namespace
