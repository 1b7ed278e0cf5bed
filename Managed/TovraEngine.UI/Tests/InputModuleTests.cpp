// The standalone and touch input modules over an overlay canvas drawn on Mesa: touches from the
// shell's touch table and mouse, keys and axes through the input manager, as the player receives
// them; press, click, drag and drop sequences, click counts, navigation timing, mouse buttons and
// scrolling, activation rules and bad input.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"
#include "Managed/TovraEngine.UI/Tests/CanvasInputWorld.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/InputProbes.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputTestWorld;
using ui_tests::NavigationProbe;
using ui_tests::QuadGraphic;
using ui_tests::TakeEventCalls;
using Calls = std::vector<std::string>;
using Phase = uikit::UITouch::Phase;

struct ModuleWorld : ui_tests::CanvasInputWorld
{
    Tovra::GameObject* canvas = nullptr;
    Tovra::GameObject* systemObject = nullptr;
    ui::EventSystem* system = nullptr;
    void SetUp() override
    {
        InputTestWorld::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(StartCanvasDevice());
        canvas = &NewUIObject("Canvas");
        static_cast<UI::Canvas&>(AddEngineComponent(*canvas, UI::Canvas::kClassID)).SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        AddScript<ui::GraphicRaycaster>(*canvas);
        systemObject = &NewGameObject("System");
        system = AddScript<ui::EventSystem>(*systemObject);
        NavigationProbe::MoveTimes().clear();
    }
    void TearDown() override
    {
        NavigationProbe::MoveTimes().clear();
        TakeEventCalls();
        InputTestWorld::TearDown();
        StopCanvasDevice();
    }
    // The module, made current by one frame without input.
    template <class M> M* Module()
    {
        M* module = AddScript<M>(*systemObject);
        Step();
        EXPECT_EQ(system->get_currentInputModule(), module);
        TakeEventCalls();
        return module;
    }
    // A w x h graphic centred at screen point (x, y), under the parent when given.
    te::GameObject* NewGraphic(const char* name, float x, float y, float w, float h, te::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject(name, parent != nullptr ? static_cast<Tovra::GameObject*>(NativeOf(parent)) : canvas);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        te::RectTransform* rect = Managed<te::RectTransform>(*go.QueryTransform());
        rect->set_anchorMin(te::Vector2{0, 0});
        rect->set_anchorMax(te::Vector2{0, 0});
        rect->set_anchoredPosition(te::Vector2{x, y});
        rect->set_sizeDelta(te::Vector2{w, h});
        AddScript<QuadGraphic>(go);
        return ManagedAs<te::GameObject>(go);
    }
    // A probe of the kind on the object, with its tag.
    template <class P> P* Probe(te::GameObject* go, int32_t tag)
    {
        P* probe = AddScript<P>(*static_cast<Tovra::GameObject*>(NativeOf(go)));
        probe->tag = tag;
        return probe;
    }
    void Key(const char* name, bool down) { Input().SetKeyState(StringToKey(name), down); }
    // A press and release of the left mouse button within the next frame.
    void Click()
    {
        Key("mouse 0", true);
        Key("mouse 0", false);
    }
};
using StandaloneTouches = ModuleWorld;
using StandaloneMouse = ModuleWorld;
using TouchModule = ModuleWorld;

TEST_F(StandaloneTouches, PressAndReleaseInOneFrameSendDownUpAndClickInOrder)
{
    Probe<ui_tests::PressProbe>(NewGraphic("Button", 40, 60, 30, 20), 1);
    Module<ui::StandaloneInputModule>();
    Input().SetMousePosition(Vector2f(40, 60));
    Click();
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1", "click 1 x1"})) << "the mouse button within one frame";
    Tap(40, 60);
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1", "click 1 x1"})) << "a finger";
    Tap(100, 60);
    EXPECT_TRUE(TakeEventCalls().empty()) << "a tap beside the button";
}

TEST_F(StandaloneTouches, ADragFromAButtonEndsItsPressWithoutAClick)
{
    te::GameObject* list = NewGraphic("List", 80, 60, 160, 120);
    Probe<ui_tests::DragProbe>(list, 0);
    Probe<ui_tests::PressProbe>(NewGraphic("Button", 50, 60, 100, 20, list), 1);
    ui::StandaloneInputModule* module = Module<ui::StandaloneInputModule>();
    Touch(1, Phase::Began, 30, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1"}));
    Touch(1, Phase::Moved, 50, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"begin drag 0", "up 1", "drag 0"})) << "20 pixels start the parent's drag";
    ui::PointerEventData* record = module->GetLastPointerEventData(0);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->eligibleForClick);
    Touch(1, Phase::Ended, 50, 60);
    Step();
    EXPECT_TRUE(TakeEventCalls().empty()) << "no click at the release";
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr) << "the touch's record goes with it";
}

TEST_F(StandaloneTouches, AReleaseOverAnotherObjectSendsNoClickAndDropsOnlyAfterADrag)
{
    te::GameObject* panel = NewGraphic("Panel", 80, 60, 160, 120);
    Probe<ui_tests::DragProbe>(panel, 0);
    Probe<ui_tests::PressProbe>(NewGraphic("Button", 30, 60, 40, 20, panel), 1);
    Probe<ui_tests::DropProbe>(NewGraphic("Target", 120, 60, 40, 20, panel), 2);
    Module<ui::StandaloneInputModule>();

    Touch(1, Phase::Began, 30, 60);
    Step();
    Touch(1, Phase::Ended, 120, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1"})) << "released elsewhere without a drag";

    Touch(2, Phase::Began, 30, 60);
    Step();
    Touch(2, Phase::Moved, 120, 60);
    Step();
    Touch(2, Phase::Ended, 120, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "begin drag 0", "up 1", "drag 0", "drop 2"}));
}

TEST_F(StandaloneTouches, ATapEndsWithExitUpTheHierarchyAndIndirectTouchesAreSkipped)
{
    te::GameObject* parent = NewGraphic("Parent", 80, 60, 160, 120);
    Probe<ui_tests::HoverProbe>(parent, 0);
    te::GameObject* child = NewGraphic("Child", 40, 60, 20, 20, parent);
    ui::StandaloneInputModule* module = Module<ui::StandaloneInputModule>();
    Touch(1, Phase::Began, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 0"})) << "hover starts at the press";
    ui::PointerEventData* record = module->GetLastPointerEventData(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pointerEnter, child);
    Touch(1, Phase::Ended, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 0"})) << "sent up from the touched object to its first handler";
    EXPECT_EQ(record->pointerEnter, nullptr);

    Touch(3, Phase::Began, 40, 60, uikit::UITouch::Indirect);
    Step();
    EXPECT_TRUE(TakeEventCalls().empty());
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr) << "an indirect touch gets no record";
    Touch(3, Phase::Ended, 40, 60, uikit::UITouch::Indirect);
    Step();
}

TEST_F(StandaloneTouches, ADestroyedPressHearsNothingAndAThrowingHandlerStopsNoDispatch)
{
    te::GameObject* doomed = NewGraphic("Doomed", 40, 60, 30, 20);
    Probe<ui_tests::PressProbe>(doomed, 1);
    Probe<ui_tests::PressProbe>(NewGraphic("Faulty", 120, 60, 30, 20), 2)->throwsOnDown = true;
    Module<ui::StandaloneInputModule>();
    Touch(1, Phase::Began, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1"}));
    Destroy(*NativeOf(doomed));
    Touch(1, Phase::Ended, 40, 60);
    Step();
    EXPECT_TRUE(TakeEventCalls().empty());
    EXPECT_TRUE(TakeLog().empty());

    Tap(120, 60);
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 2", "up 2", "click 2 x1"}));
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("press probe 2 failed"), std::string::npos) << log[0];
}

TEST_F(StandaloneMouse, ClicksCountWithinAThirdOfASecond)
{
    Probe<ui_tests::PressProbe>(NewGraphic("Button", 40, 60, 30, 20), 1);
    Module<ui::StandaloneInputModule>();
    Input().SetMousePosition(Vector2f(40, 60));
    Click();
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1", "click 1 x1"}));
    Click();
    Step(0.25);
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1", "click 1 x2"})) << "0.25 s later";
    Click();
    Step(0.35);
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 1", "up 1", "click 1 x1"})) << "0.35 s later";
}

TEST_F(StandaloneMouse, OnlyTheLeftButtonHoversAndScrollingClimbsToItsHandler)
{
    te::GameObject* list = NewGraphic("List", 80, 60, 160, 120);
    Probe<ui_tests::DropProbe>(list, 0);
    te::GameObject* item = NewGraphic("Item", 40, 60, 20, 20, list);
    Probe<ui_tests::HoverProbe>(item, 1);
    ui::StandaloneInputModule* module = Module<ui::StandaloneInputModule>();
    Input().SetMousePosition(Vector2f(40, 60));
    Key("mouse 1", true);
    Key("mouse 2", true);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 1"})) << "one enter, from the left record";
    Key("mouse 1", false);
    Key("mouse 2", false);
    Step();
    EXPECT_TRUE(TakeEventCalls().empty()) << "right and middle releases rebuild no hover";
    for (int32_t id : {ui::PointerInputModule::kMouseRightId, ui::PointerInputModule::kMouseMiddleId})
        EXPECT_EQ(module->GetLastPointerEventData(id)->hovered->get_Count(), 0) << id;

    Input().SetMouseScrollDelta(Vector2f(0, 3));
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"scroll 0"})) << "from the item up to the list";
}

TEST_F(StandaloneMouse, AFrameWithTouchesLeavesTheMouseAlone)
{
    Probe<ui_tests::HoverProbe>(NewGraphic("UnderMouse", 120, 60, 20, 20), 1);
    Probe<ui_tests::PressProbe>(NewGraphic("UnderFinger", 40, 60, 20, 20), 2);
    ui::StandaloneInputModule* module = Module<ui::StandaloneInputModule>();
    Input().SetMousePosition(Vector2f(120, 60));
    Touch(1, Phase::Began, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"down 2"}));
    EXPECT_EQ(module->GetLastPointerEventData(ui::PointerInputModule::kMouseLeftId), nullptr);
    Touch(1, Phase::Ended, 40, 60);
    Step();
    TakeEventCalls();
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 1"})) << "without touches the mouse is read";
}

TEST_F(StandaloneMouse, ActivationFollowsInputAndTheDefaultsNameTheStoredInputSettings)
{
    Tovra::GameObject& go = NewGameObject("Other");
    AddScript<ui::EventSystem>(go);
    auto* module = AddScript<ui::StandaloneInputModule>(go);
    EXPECT_TRUE(module->IsModuleSupported()) << "touch is always supported here";
    EXPECT_FALSE(module->ShouldActivateModule()) << "no input";
    module->set_forceModuleActive(true);
    EXPECT_TRUE(module->ShouldActivateModule());
    EXPECT_TRUE(module->get_allowActivationOnMobileDevice());
    module->set_allowActivationOnMobileDevice(false);
    EXPECT_FALSE(module->get_forceModuleActive());
    EXPECT_EQ(module->get_inputMode(), ui::InputMode::Mouse);
    Key("return", true);
    EXPECT_TRUE(module->ShouldActivateModule()) << "submit went down";
    Input().ClearFrameState();
    EXPECT_FALSE(module->ShouldActivateModule());
    Input().SetMousePosition(Vector2f(3, 4));
    module->UpdateModule();
    EXPECT_TRUE(module->ShouldActivateModule()) << "the mouse moved";
    module->UpdateModule();
    EXPECT_FALSE(module->ShouldActivateModule());
    module->set_enabled(false);
    Input().SetKeyState(StringToKey("return"), false);

    // The input settings the sample bundle writer stores are the manager's defaults.
    InputManager* stored = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    stored->Reset();
    auto hasAxis = [stored](qorvax::String* name, bool button) {
        for (const InputAxis& axis : stored->GetAxes())
            if (axis.GetName() == qorvax::StringToUTF8(name) && (!button || axis.positiveButton != 0)) return true;
        return false;
    };
    EXPECT_TRUE(hasAxis(module->get_horizontalAxis(), false));
    EXPECT_TRUE(hasAxis(module->get_verticalAxis(), false));
    EXPECT_TRUE(hasAxis(module->get_submitButton(), true));
    EXPECT_TRUE(hasAxis(module->get_cancelButton(), true));
    DeleteObjectWithLabel(stored, kMemBaseObject);
}

struct Navigation : ModuleWorld
{
    ui::StandaloneInputModule* module = nullptr;
    void SetUp() override
    {
        ModuleWorld::SetUp();
        if (IsSkipped()) return;
        Tovra::GameObject& control = NewGameObject("Control");
        AddScript<NavigationProbe>(control);
        system->set_firstSelectedGameObject(ManagedAs<te::GameObject>(control));
        module = Module<ui::StandaloneInputModule>();
        ASSERT_EQ(system->get_currentSelectedGameObject(), ManagedAs<te::GameObject>(control));
    }
    // The move calls of the calls since the last take; update calls dropped.
    static Calls Moves()
    {
        Calls moves;
        for (const std::string& call : TakeEventCalls())
            if (call != "update") moves.push_back(call);
        return moves;
    }
    // Frames of `step` seconds until the clock has moved `seconds`.
    void Hold(double seconds, double step)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            Step(step);
    }
};

TEST_F(Navigation, AHeldDirectionRepeatsAfterTheDelayThenAtTheRate)
{
    const double step = 0.0625;
    Key("right", true);
    Step(step);
    EXPECT_EQ(Moves(), (Calls{"move 2"})) << "at once";
    Hold(1.0, step);
    const std::vector<float>& times = NavigationProbe::MoveTimes();
    ASSERT_GE(times.size(), 4u);
    EXPECT_GT(times[1] - times[0], 0.5f);
    EXPECT_LE(times[1] - times[0], 0.5f + float(step) + 1e-4f);
    for (size_t i = 2; i < times.size(); ++i)
    {
        EXPECT_GT(times[i] - times[i - 1], 0.1f) << i;
        EXPECT_LE(times[i] - times[i - 1], 0.1f + float(step) + 1e-4f) << i;
    }
    // Released and pressed again well inside the repeat rate.
    Key("right", false);
    Step(0.01);
    Moves();
    Key("right", true);
    Step(0.01);
    EXPECT_EQ(Moves(), (Calls{"move 2"})) << "at once after release and press";
    EXPECT_LT(times.back() - times[times.size() - 2], 0.1f);
    Key("right", false);
    Step(step);
}

TEST_F(Navigation, ATurnWaitsTheRateAndAWeakPushResetsTheCount)
{
    const double step = 0.0625;
    // Past the rate after start-up: the first move waits for it too.
    Step(0.25);
    // Joystick axes move without a button going down.
    Input().SetJoystickPosition(1, 0, 1.0f);
    Step(step);
    Moves();
    ASSERT_EQ(NavigationProbe::MoveTimes().size(), 1u);
    Input().SetJoystickPosition(1, 0, 0.0f);
    Input().SetJoystickPosition(1, 1, 1.0f);
    Hold(0.25, step);
    const std::vector<float>& times = NavigationProbe::MoveTimes();
    ASSERT_GE(times.size(), 2u);
    EXPECT_GT(times[1] - times[0], 0.1f) << "a 90-degree turn waits the rate, not the delay";
    EXPECT_LE(times[1] - times[0], 0.1f + float(step) + 1e-4f);
    EXPECT_EQ(module->m_ConsecutiveMoveCount, 1) << "a new direction counts from one";

    Input().SetJoystickPosition(1, 1, 0.0f);
    Input().SetJoystickPosition(1, 0, 0.5f);
    Moves();
    Hold(1.0, step);
    EXPECT_TRUE(Moves().empty()) << "(0.5, 0) lies inside the dead zone";
    EXPECT_EQ(module->m_ConsecutiveMoveCount, 0);
    Input().SetJoystickPosition(1, 0, 0.0f);
    Step(step);
}

TEST_F(Navigation, WithoutNavigationEventsOnlyTheUpdateGoesOut)
{
    Key("right", true);
    Key("return", true);
    Key("escape", true);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"update", "move 2", "submit", "cancel"})) << "nothing used the move";
    system->set_sendNavigationEvents(false);
    for (const char* key : {"right", "return", "escape"})
        Key(key, false);
    Step();
    TakeEventCalls();
    for (const char* key : {"right", "return", "escape"})
        Key(key, true);
    Step(0.6);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update"}));
    for (const char* key : {"right", "return", "escape"})
        Key(key, false);
}

TEST_F(TouchModule, WantsActivationOnlyWithTouchesAndFakesHoverOnlyWhileTheButtonIsHeld)
{
    te::GameObject* parent = NewGraphic("Parent", 80, 60, 160, 120);
    Probe<ui_tests::HoverProbe>(parent, 0);
    NewGraphic("Child", 40, 60, 20, 20, parent);
    auto* module = Module<ui::TouchInputModule>();
    EXPECT_TRUE(module->IsModuleSupported());
    EXPECT_FALSE(module->ShouldActivateModule()) << "no touches and not forced";
    module->set_allowActivationOnStandalone(true);
    EXPECT_TRUE(module->get_forceModuleActive());
    EXPECT_TRUE(module->ShouldActivateModule());
    module->set_forceModuleActive(false);
    Touch(1, Phase::Began, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 0"}));
    const std::string text = qorvax::StringToUTF8(module->ToString());
    EXPECT_EQ(text.rfind("Input: Touch\n0: ", 0), 0u) << text;
    Touch(1, Phase::Ended, 40, 60);
    Step();
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 0"})) << "a tap ends with exit up from the touched object";

    // The faked touch, as a device without touch would run it.
    Input().SetMousePosition(Vector2f(40, 60));
    module->FakeTouches();
    Input().SetMousePosition(Vector2f(50, 60));
    module->FakeTouches();
    EXPECT_TRUE(TakeEventCalls().empty()) << "no hover without a held button";
    Input().SetKeyState(StringToKey("mouse 0"), true);
    module->FakeTouches();
    EXPECT_EQ(TakeEventCalls(), (Calls{"enter 0"}));
    Input().ClearFrameState();
    Input().SetKeyState(StringToKey("mouse 0"), false);
    module->FakeTouches();
    EXPECT_EQ(TakeEventCalls(), (Calls{"exit 0"}));
    Input().ClearFrameState();
}
} // namespace
