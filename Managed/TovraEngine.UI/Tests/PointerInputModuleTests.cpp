// The pointer module base: move directions, common roots, hover, the drag threshold and a drag
// leaving the press, mouse and touch records, the selection helpers and the text form; then one
// event system with the standalone and touch modules fed by injected touches over physics boxes.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"
#include "Managed/TovraEngine.UI/Tests/InputProbes.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::HoverProbe;
using ui_tests::InputTestWorld;
using ui_tests::TakeEventCalls;
using Calls = std::vector<std::string>;
using Phase = uikit::UITouch::Phase;

struct PointerWorld : InputTestWorld
{
    ui::EventSystem* system = nullptr;
    ui_tests::TouchProbeModule* module = nullptr;
    void SetUp() override
    {
        InputTestWorld::SetUp();
        Tovra::GameObject& go = NewGameObject("System");
        system = AddScript<ui::EventSystem>(go);
        module = AddScript<ui_tests::TouchProbeModule>(go);
        TakeEventCalls();
    }
    te::GameObject* Hover(Tovra::GameObject& go, int32_t tag)
    {
        auto* probe = AddScript<HoverProbe>(go);
        probe->tag = tag;
        return probe->get_gameObject();
    }
    te::GameObject* Drag(Tovra::GameObject& go, int32_t tag)
    {
        auto* probe = AddScript<ui_tests::DragProbe>(go);
        probe->tag = tag;
        return probe->get_gameObject();
    }
    static void Parent(te::GameObject* child, te::GameObject* parent)
    {
        child->get_transform()->set_parent(parent->get_transform());
    }
    ui::PointerEventData* Record(int32_t id)
    {
        ui::PointerEventData* data = nullptr;
        module->GetPointerData(id, data, true);
        return data;
    }
};
using PointerInputModules = PointerWorld;

TEST_F(PointerInputModules, MoveDirectionsAndCommonRoots)
{
    struct Case
    {
        float x, y;
        ui::MoveDirection expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, ui::MoveDirection::Up},     {0.3f, 0.4f, ui::MoveDirection::None},
        {-0.9f, 0.2f, ui::MoveDirection::Left},  {0.5f, -0.5f, ui::MoveDirection::Down},
        {0.7f, 0.1f, ui::MoveDirection::Right},  {0.0f, -0.6f, ui::MoveDirection::Down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::InputModuleBase::DetermineMoveDirection(c.x, c.y), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(ui::InputModuleBase::DetermineMoveDirection(0.3f, 0.4f, 0.5f), ui::MoveDirection::Up)
        << "exactly at the dead zone";
    ui::MoveEventData* move = module->GetAxisEventData(-1.0f, 0.0f, 0.6f);
    EXPECT_EQ(move->get_moveDir(), ui::MoveDirection::Left);
    EXPECT_EQ(move->get_moveVector().x, -1.0f);
    EXPECT_EQ(move->get_eventSystem(), system);

    te::GameObject* root = Hover(NewGameObject("Root"), 0);
    te::GameObject* a = Hover(NewGameObject("A"), 1);
    te::GameObject* b = Hover(NewGameObject("B"), 2);
    te::GameObject* leaf = Hover(NewGameObject("Leaf"), 3);
    te::GameObject* stranger = Hover(NewGameObject("Stranger"), 4);
    Parent(a, root);
    Parent(b, root);
    Parent(leaf, a);
    EXPECT_EQ(ui::InputModuleBase::FindCommonRoot(leaf, b), root);
    EXPECT_EQ(ui::InputModuleBase::FindCommonRoot(leaf, a), a);
    EXPECT_EQ(ui::InputModuleBase::FindCommonRoot(a, a), a);
    EXPECT_EQ(ui::InputModuleBase::FindCommonRoot(leaf, stranger), nullptr);
    EXPECT_EQ(ui::InputModuleBase::FindCommonRoot(nullptr, a), nullptr);

    ui::PointerEventData* pointer = Record(7);
    module->HandlePointerExitAndEnter(pointer, leaf);
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 3", "enter 1", "enter 0"}));
    module->HandlePointerExitAndEnter(pointer, leaf);
    EXPECT_TRUE(TakeEventCalls().empty()) << "the same target again";
    module->HandlePointerExitAndEnter(pointer, b);
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 3", "exit 1", "enter 2"})) << "the shared root hears nothing";
    ASSERT_EQ(pointer->hovered->get_Count(), 2);
    EXPECT_EQ(pointer->hovered->get_Item(0), root);
    module->HandlePointerExitAndEnter(pointer, nullptr);
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 0", "exit 2"})) << "to none: every hovered object in list order";
    EXPECT_EQ(pointer->hovered->get_Count(), 0);
    EXPECT_EQ(pointer->pointerEnter, nullptr);
}

TEST_F(PointerInputModules, DragsStartAtTheThresholdAndLeaveThePress)
{
    te::GameObject* dragged = Drag(NewGameObject("Dragged"), 1);
    te::GameObject* pressed = Drag(NewGameObject("Pressed"), 2);
    ui::PointerEventData* pointer = Record(0);
    pointer->pointerDrag = dragged;
    pointer->set_pointerPress(pressed);
    pointer->rawPointerPress = pressed;
    pointer->eligibleForClick = true;
    pointer->pressPosition = {10, 10};

    pointer->position = {14, 10};
    pointer->delta = {4, 0};
    module->ProcessDrag(pointer);
    EXPECT_TRUE(TakeEventCalls().empty()) << "4 pixels start no drag";
    EXPECT_FALSE(pointer->dragging);

    pointer->position = {13, 14};
    pointer->delta = {-1, 4};
    module->ProcessDrag(pointer);
    EXPECT_EQ(TakeEventCalls(), (Calls{"begin drag 1", "up 2", "drag 1"})) << "5 pixels from the press do";
    EXPECT_TRUE(pointer->dragging);
    EXPECT_FALSE(pointer->eligibleForClick);
    EXPECT_EQ(pointer->get_pointerPress(), nullptr);
    EXPECT_EQ(pointer->lastPress, pressed);
    EXPECT_EQ(pointer->rawPointerPress, nullptr);

    pointer->delta = {0, 0};
    module->ProcessDrag(pointer);
    EXPECT_TRUE(TakeEventCalls().empty()) << "a pointer at rest sends no drag";
    pointer->delta = {1, 0};
    module->ProcessDrag(pointer);
    EXPECT_EQ(TakeEventCalls(), (Calls{"drag 1"}));

    ui::PointerEventData* free = Record(1);
    free->pointerDrag = dragged;
    free->useDragThreshold = false;
    free->delta = {0.5f, 0};
    free->set_pointerPress(dragged);
    module->ProcessDrag(free);
    EXPECT_EQ(TakeEventCalls(), (Calls{"begin drag 1", "drag 1"})) << "without the threshold; the press is the drag";
}

TEST_F(PointerInputModules, MouseAndTouchRecords)
{
    Input().SetMousePosition(Vector2f(30, 40));
    Input().SetMouseScrollDelta(Vector2f(0, 2));
    Input().SetKeyState(323, true); // the left mouse button
    ui::MousePointerState* state = module->GetMousePointerEventData();
    ui::MouseButtonEvent* left = state->GetButtonState(ui::PointerButton::Left)->m_EventData;
    ASSERT_NE(left->buttonData, nullptr);
    EXPECT_EQ(left->buttonData->pointerId, -1);
    EXPECT_EQ(left->buttonData->delta.x, 0.0f) << "a new mouse record's first delta is zero";
    EXPECT_EQ(left->buttonData->delta.y, 0.0f);
    EXPECT_EQ(left->buttonData->position.x, 30.0f);
    EXPECT_EQ(left->buttonData->scrollDelta.y, 2.0f);
    EXPECT_EQ(left->buttonState, ui::FramePressState::Pressed);
    EXPECT_TRUE(state->AnyPressesThisFrame());
    EXPECT_FALSE(state->AnyReleasesThisFrame());
    ui::PointerEventData* right = state->GetButtonState(ui::PointerButton::Right)->m_EventData->buttonData;
    EXPECT_EQ(right->pointerId, -2);
    EXPECT_EQ(right->button, ui::PointerButton::Right);
    EXPECT_EQ(right->position.x, 30.0f) << "copied from the left record";
    EXPECT_EQ(state->GetButtonState(ui::PointerButton::Middle)->m_EventData->buttonData->pointerId, -3);
    EXPECT_EQ(state->m_TrackedButtons->get_Count(), 3);

    Input().ClearFrameState();
    Input().SetMousePosition(Vector2f(35, 38));
    state = module->GetMousePointerEventData(5);
    EXPECT_EQ(left->buttonData->delta.x, 5.0f);
    EXPECT_EQ(left->buttonData->delta.y, -2.0f);
    EXPECT_EQ(left->buttonState, ui::FramePressState::NotChanged);

    EXPECT_FALSE(module->IsPointerOverGameObject(42));
    EXPECT_EQ(module->GetLastPointerEventData(42), nullptr) << "asking creates no record";
    EXPECT_FALSE(module->IsPointerOverGameObject(-1)) << "the mouse is over nothing";

    te::Touch touch{};
    touch.m_FingerId = 3;
    touch.m_Position = {50, 60};
    touch.m_Phase = te::TouchPhase::Moved;
    bool pressed = false, released = false;
    ui::PointerEventData* finger = module->GetTouchPointerEventData(touch, pressed, released);
    EXPECT_TRUE(pressed) << "a record made this frame counts as a press";
    EXPECT_FALSE(released);
    EXPECT_EQ(finger->delta.x, 0.0f);
    touch.m_Position = {53, 60};
    module->GetTouchPointerEventData(touch, pressed, released);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(finger->delta.x, 3.0f);
    touch.m_Phase = te::TouchPhase::Canceled;
    module->GetTouchPointerEventData(touch, pressed, released);
    EXPECT_TRUE(released);
    module->RemovePointerData(finger);
    EXPECT_EQ(module->GetLastPointerEventData(3), nullptr);

    const std::string text = qorvax::StringToUTF8(module->ToString());
    EXPECT_NE(text.find("TouchProbeModule"), std::string::npos) << text;
    EXPECT_NE(text.find("Pointer: -2"), std::string::npos) << text;
}

TEST_F(PointerInputModules, ClearingAndChangingTheSelection)
{
    auto* selectable = AddScript<ui_tests::SelectProbe>(NewGameObject("Selectable"));
    selectable->tag = 1;
    te::GameObject* selected = selectable->get_gameObject();
    te::GameObject* inside = Hover(NewGameObject("Inside"), 2);
    Parent(inside, selected);
    te::GameObject* elsewhere = Hover(NewGameObject("Elsewhere"), 3);
    system->SetSelectedGameObject(selected);
    TakeEventCalls();

    ui::PointerEventData* pointer = Record(0);
    module->DeselectIfSelectionChanged(inside, pointer);
    EXPECT_TRUE(TakeEventCalls().empty()) << "a press under the selection's handler keeps it";
    module->DeselectIfSelectionChanged(elsewhere, pointer);
    EXPECT_EQ(TakeEventCalls(), (Calls{"deselect 1"}));
    EXPECT_EQ(selectable->lastData, pointer);
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);

    system->SetSelectedGameObject(selected);
    module->HandlePointerExitAndEnter(pointer, inside);
    module->HandlePointerExitAndEnter(Record(1), elsewhere);
    TakeEventCalls();
    module->ClearSelection();
    Calls calls = TakeEventCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "exit 2");
    EXPECT_EQ(calls[1], "exit 3");
    EXPECT_EQ(calls[2], "deselect 1") << "then nothing is selected";
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr) << "every record goes";
    EXPECT_EQ(module->GetLastPointerEventData(1), nullptr);
}

// One system with the two real modules; touches arrive through the shell's touch table.
struct PointerInputFrames : InputTestWorld
{
};

TEST_F(PointerInputFrames, ATouchOverPhysicsBoxesEntersAndMovesBetweenSiblings)
{
    TakeEventCalls();
    Tovra::GameObject& eye = NewGameObject("Eye");
    Place(eye, Vector3f(0, 0, -10));
    auto& camera = static_cast<::Camera&>(AddEngineComponent(eye, ::Camera::kClassID));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    AddScript<ui::PhysicsRaycaster>(eye);

    Tovra::GameObject& parent = NewGameObject("Parent");
    Tovra::GameObject& left = NewBox("Left", Vector3f(-2, 0, 0), &parent);
    Tovra::GameObject& right = NewBox("Right", Vector3f(2, 0, 0), &parent);
    for (auto [go, tag] : {std::pair<Tovra::GameObject*, int>{&parent, 0}, {&left, 1}, {&right, 2}})
        AddScript<HoverProbe>(*go)->tag = tag;
    te::GameObject* parentObject = ManagedAs<te::GameObject>(parent);

    Tovra::GameObject& go = NewGameObject("System");
    auto* system = AddScript<ui::EventSystem>(go);
    auto* standalone = AddScript<ui::StandaloneInputModule>(go);
    auto* touchOnly = AddScript<ui::TouchInputModule>(go);
    Input().SetMousePosition(Vector2f(10, 10));

    InputFrame();
    EXPECT_EQ(system->get_currentInputModule(), standalone)
        << "neither wants activation: the first supported becomes current";
    EXPECT_EQ(standalone->GetLastPointerEventData(ui::PointerInputModule::kMouseLeftId), nullptr)
        << "and nothing is processed";

    // Twelve pixels a unit: the left box spans x 50 to 62, the right one 98 to 110.
    Touch(1, Phase::Began, 56, 60);
    InputFrame();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 1", "enter 0"}));
    ui::PointerEventData* record = standalone->GetLastPointerEventData(0);
    ASSERT_NE(record, nullptr) << "the first finger's record";
    EXPECT_EQ(record->pointerCurrentRaycast.m_GameObject, ManagedAs<te::GameObject>(left));
    EXPECT_EQ(record->pointerEnter, ManagedAs<te::GameObject>(left));
    EXPECT_EQ(touchOnly->GetLastPointerEventData(0), nullptr) << "the module that is not current never ran";
    EXPECT_EQ(standalone->GetLastPointerEventData(ui::PointerInputModule::kMouseLeftId), nullptr)
        << "a frame with touches leaves the mouse alone";

    Touch(1, Phase::Moved, 104, 60);
    InputFrame();
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 1", "enter 2"})) << "exit and enter to the two boxes only";
    EXPECT_EQ(record->pointerCurrentRaycast.m_GameObject, ManagedAs<te::GameObject>(right));
    ASSERT_EQ(record->hovered->get_Count(), 2);
    EXPECT_EQ(record->hovered->get_Item(0), parentObject) << "the parent stays hovered";
    EXPECT_TRUE(system->IsPointerOverGameObject(0));

    Touch(1, Phase::Ended, 104, 60);
    InputFrame();
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 2"})) << "the first exit handler up from the touched box";
    EXPECT_EQ(standalone->GetLastPointerEventData(0), nullptr) << "the released finger's record goes";
    InputFrame();
    EXPECT_TRUE(TakeEventCalls().empty()) << "the mouse lies over no box";
    ui::PointerEventData* pointer = standalone->GetLastPointerEventData(ui::PointerInputModule::kMouseLeftId);
    ASSERT_NE(pointer, nullptr) << "without touches the mouse is read";
    EXPECT_EQ(pointer->position.x, 10.0f);
}
} // namespace
