#include <gtest/gtest.h>

#include <cfloat>

#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUIContent.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/GUIEventManager.h"

using namespace imgui_tests;

namespace
{
class Dispatch : public GUIWorld
{
public:
    // The OnGUI calls only ("OnGUI <name> <event type>"), and what the scripts recorded themselves.
    std::vector<std::string> TakeOnGUICalls()
    {
        std::vector<std::string> kept;
        for (const std::string& call : TakeCalls())
            if (call.rfind("OnGUI ", 0) == 0 || call.rfind("script ", 0) == 0) kept.push_back(call);
        return kept;
    }
    static void SetDepthOnLayout(QorvaxBehaviour& behaviour, int depth)
    {
        OnGUIActions()[behaviour.GetInstanceID()] = [depth](IMGUIState& state) {
            if (state.GetCurrentEvent().type == kInputEventLayout) state.onGUIState.depth = depth;
        };
    }
    static void UseEvents(QorvaxBehaviour& behaviour)
    {
        OnGUIActions()[behaviour.GetInstanceID()] = [](IMGUIState& state) {
            if (state.GetCurrentEvent().type != kInputEventLayout) state.GetCurrentEvent().type = kInputEventUsed;
        };
    }
    IMGUIDispatcher& Dispatcher() { return *GetIMGUIDispatcher(); }
};
} // namespace

TEST_F(Dispatch, InputGoesFrontToBackAndRepaintsBackToFront)
{
    QorvaxBehaviour& front = AddScript("Front");
    QorvaxBehaviour& back = AddScript("Back");
    SetDepthOnLayout(front, 0);
    SetDepthOnLayout(back, 5);
    TakeCalls();

    InputEvent press = MakeEvent(kInputEventMouseDown, 3, 4);
    Dispatcher().Dispatch(press, true);
    EXPECT_EQ(press.type, kInputEventMouseDown);
    EXPECT_EQ(TakeOnGUICalls(),
              (std::vector<std::string>{"OnGUI Front 8", "OnGUI Back 8", "OnGUI Front 0", "OnGUI Back 0"}));
    ASSERT_EQ(Dispatcher().GetDepthList().size(), 2u);
    EXPECT_EQ(Dispatcher().GetDepthList()[0].instanceID, front.GetInstanceID());

    Dispatcher().Repaint(0);
    EXPECT_EQ(TakeOnGUICalls(),
              (std::vector<std::string>{"OnGUI Front 8", "OnGUI Back 8", "OnGUI Back 7", "OnGUI Front 7"}));
}

TEST_F(Dispatch, EveryCallIsBracketedByTheManagedBeginAndEnd)
{
    QorvaxBehaviour& plain = AddScript("Plain", false);
    int ownerInOnGUI = 0, depthInOnGUI = 0;
    OnGUIActions()[plain.GetInstanceID()] = [&](IMGUIState& state)
    {
        ownerInOnGUI = TovraEngine::GUIUtility::s_OwnerId;
        depthInOnGUI = state.onGUIDepth;
    };
    TakeCalls();
    InputEvent key = MakeEvent(kInputEventKeyDown, 0, 0, 0);
    key.character = 'a';
    Dispatcher().Dispatch(key, true);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnGUI Plain 4"}));
    EXPECT_EQ(ownerInOnGUI, plain.GetInstanceID()) << "GUIUtility.BeginGUI ran first";
    EXPECT_GT(depthInOnGUI, 0);
    // The managed master event is the display's current event.
    TovraEngine::Event* master = TovraEngine::Event::get_current();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->m_Ptr.value, reinterpret_cast<intptr_t>(&GetIMGUIState(0).GetCurrentEvent()));
    // Without components only the master event is made current.
    DestroyObjectWithChecks(&plain.GetGameObject(), true);
    GetIMGUIState(0).GetCurrentEvent().type = kInputEventLayout;
    Dispatcher().Dispatch(key, true);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(master->get_rawType(), kInputEventKeyDown);
}

TEST_F(Dispatch, TheQueueKeepsMouseMovesAndUnusedEvents)
{
    QorvaxBehaviour& user = AddScript("User");
    // Uses presses only.
    OnGUIActions()[user.GetInstanceID()] = [](IMGUIState& state) {
        if (state.GetCurrentEvent().type == kInputEventMouseDown) state.GetCurrentEvent().type = kInputEventUsed;
    };
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(MakeEvent(kInputEventMouseDown, 1, 1));
    queue.QueueEvent(MakeEvent(kInputEventMouseMove, 2, 2));
    queue.QueueEvent(MakeEvent(kInputEventMouseUp, 3, 3));
    TakeCalls();
    Dispatcher().ProcessEvents();
    EXPECT_EQ(TakeOnGUICalls(),
              (std::vector<std::string>{"OnGUI User 8", "OnGUI User 0", "OnGUI User 8", "OnGUI User 1"}));
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEventAtIndex(0).type, kInputEventMouseMove);
    EXPECT_EQ(queue.GetEventAtIndex(1).type, kInputEventMouseUp);
}

TEST_F(Dispatch, AComponentWithoutLayoutThatUsesTheEventStopsTheOthersWithoutLayout)
{
    QorvaxBehaviour& first = AddScript("First", false);
    AddScript("Second", false);
    AddScript("Laid", true);
    UseEvents(first);
    TakeCalls();
    InputEvent press = MakeEvent(kInputEventMouseDown);
    Dispatcher().Dispatch(press, true);
    EXPECT_EQ(press.type, kInputEventUsed);
    EXPECT_EQ(TakeOnGUICalls(), (std::vector<std::string>{"OnGUI First 0", "OnGUI Laid 8"}));
}

TEST_F(Dispatch, AnUnusedPressClearsTheKeyboardControl)
{
    QorvaxBehaviour& a = AddScript("A");
    int seen = -1;
    OnGUIActions()[a.GetInstanceID()] = [&seen](IMGUIState& state) {
        GetControlID(state, 100, 1);
        seen = state.keyboardControl;
    };
    InputEvent tab = MakeEvent(kInputEventKeyDown);
    tab.character = 9;
    Dispatcher().Dispatch(tab, true);
    InputEvent key = MakeEvent(kInputEventKeyDown);
    Dispatcher().Dispatch(key, true);
    EXPECT_GT(seen, 0);
    InputEvent press = MakeEvent(kInputEventMouseDown);
    Dispatcher().Dispatch(press, true);
    Dispatcher().Dispatch(key, true);
    EXPECT_EQ(seen, 0);
}

TEST_F(Dispatch, TheTargetMaskChoosesTheDisplays)
{
    AddScript("Targeted", true, scripting_detail::Engine(qorvax::ClassOf<TargetedScript>()));
    for (int display : {0, 1, 2})
    {
        InputEvent press = MakeEvent(kInputEventMouseDown, 0, 0, display);
        Dispatcher().Dispatch(press, true);
    }
    EXPECT_EQ(TakeOnGUICalls(), (std::vector<std::string>{"OnGUI Targeted 8", "OnGUI Targeted 0"}));

    IIMGUI& module = *GetIMGUIModule();
    EXPECT_EQ(module.GetGUITargetDisplayMask(nullptr), 1);
    EXPECT_EQ(module.GetGUITargetDisplayMask(scripting_detail::Engine(qorvax::ClassOf<GUIScript>())), 1);
    EXPECT_EQ(module.GetGUITargetDisplayMask(scripting_detail::Engine(qorvax::ClassOf<DerivedTargetScript>())), 1)
        << "a derived attribute class is not the target attribute";
    EXPECT_EQ(module.GetGUITargetDisplayMask(scripting_detail::Engine(qorvax::ClassOf<TargetedScript>())), 10);
}

TEST_F(Dispatch, AnOnGUIThatThrowsLeavesAClearedClipStack)
{
    for (bool endsGUI : {false, true})
    {
        QorvaxBehaviour& thrower = AddScript("Thrower", false);
        QorvaxBehaviour& next = AddScript("Next", false);
        OnGUIActions()[thrower.GetInstanceID()] = [endsGUI](IMGUIState& state) {
            state.clipStack.Push(state.GetCurrentEvent(), Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
            state.clipStack.Push(state.GetCurrentEvent(), Rectf(0, 0, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false);
            if (endsGUI) qorvax::Raise(qorvax::New<TovraEngine::GUIExitSignal>());
            qorvax::RaiseInvalidOperation("OnGUI failed on purpose");
        };
        size_t clipsSeenByNext = 99;
        OnGUIActions()[next.GetInstanceID()] = [&clipsSeenByNext](IMGUIState& state) {
            clipsSeenByNext = state.clipStack.GetCount();
        };
        LogCapture log;
        TakeCalls();
        InputEvent press = MakeEvent(kInputEventMouseDown);
        Dispatcher().Dispatch(press, true);
        TakeCalls();
        EXPECT_EQ(clipsSeenByNext, 1u);
        EXPECT_EQ(GetIMGUIState(0).clipStack.GetCount(), 0u);
        EXPECT_EQ(GetIMGUIState(0).objectState, nullptr);
        EXPECT_EQ(GetIMGUIState(0).onGUIDepth, 0);
        EXPECT_EQ(log.CountContaining("GUIClips"), 0);
        EXPECT_EQ(log.CountContaining("OnGUI failed on purpose"), endsGUI ? 0 : 1);
        DestroyObjectWithChecks(&thrower.GetGameObject(), true);
        DestroyObjectWithChecks(&next.GetGameObject(), true);
    }
}

TEST_F(Dispatch, TabMovesKeyboardFocusAcrossComponentsBothWays)
{
    QorvaxBehaviour& a = AddScript("A");
    QorvaxBehaviour& b = AddScript("B");
    std::map<std::string, int> ids;
    int focus = -1;
    auto controls = [&](const char* name) {
        return [&, name](IMGUIState& state) {
            for (int k = 0; k < 2; ++k)
                ids[std::string(name) + std::to_string(k)] = GetControlID(state, 500 + k, 1);
            focus = state.keyboardControl;
        };
    };
    OnGUIActions()[a.GetInstanceID()] = controls("a");
    OnGUIActions()[b.GetInstanceID()] = controls("b");
    auto key = [&](uint16_t character, int modifiers) {
        InputEvent event = MakeEvent(kInputEventKeyDown);
        event.character = character;
        event.modifiers = modifiers;
        Dispatcher().Dispatch(event, true);
        Dispatcher().Repaint(0);
        return focus;
    };
    constexpr int kShift = 1;
    EXPECT_EQ(key(9, 0), ids["a0"]);
    EXPECT_EQ(key(9, 0), ids["a1"]);
    EXPECT_EQ(key(9, 0), ids["b0"]);
    EXPECT_EQ(key(9, 0), ids["b1"]);
    EXPECT_EQ(key(9, 0), ids["a0"]) << "wraps forward";
    EXPECT_EQ(key(9, kShift), ids["b1"]) << "wraps backward";
    EXPECT_EQ(key(25, kShift), ids["b0"]);
    EXPECT_EQ(key(25, 0), ids["b1"]) << "back-tab without Shift moves forward";
    EXPECT_EQ(key('x', 0), ids["b1"]);
}

TEST_F(Dispatch, ContentIsReadFromTheManagedFields)
{
    auto* managed = qorvax::New<TovraEngine::GUIContent>();
    managed->m_Text = qorvax::StringNew("Play");
    managed->m_Tooltip = qorvax::StringNew("Starts");
    GUIContent& content = ConvertToGUIContent(scripting_detail::Engine(managed));
    auto text = [](const UTF16String& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.data()), size_t(s.length())); };
    EXPECT_EQ(text(content.text), u"Play");
    EXPECT_EQ(text(content.tooltip), u"Starts");
    EXPECT_EQ(content.image, 0);
    EXPECT_FALSE(content.text.owns());
}

TEST_F(Dispatch, TouchesReachAButtonThroughTheFramesEventProcessing)
{
    QorvaxBehaviour& buttons = AddScript("Buttons");
    QorvaxBehaviour& behind = AddScript("Behind");
    (void)behind;
    OnGUIActions()[buttons.GetInstanceID()] = [](IMGUIState& state) {
        static const GUIContent content;
        static const GUIStyle style;
        if (GUIButton(state, Rectf(10, 10, 80, 30), content, style)) Calls().push_back("script clicked");
    };
    // A tap at (20, 450) on a 480-point-high screen, as the shell's mouse emulation queues it: the
    // press, the finger's move, the release and a second release far outside every control.
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(MakeEvent(kInputEventMouseDown, 20, 480 - 450));
    queue.QueueEvent(MakeEvent(kInputEventMouseMove, 21, 480 - 451));
    queue.QueueEvent(MakeEvent(kInputEventMouseUp, 21, 480 - 451));
    queue.QueueEvent(MakeEvent(kInputEventMouseUp, FLT_MAX, FLT_MAX));
    TakeCalls();
    ASSERT_NE(GetPlayerLoopCallbacks().GUIProcessEvents, nullptr);
    GetPlayerLoopCallbacks().GUIProcessEvents();
    EXPECT_EQ(TakeOnGUICalls(),
              (std::vector<std::string>{"OnGUI Buttons 8", "OnGUI Behind 8", "OnGUI Buttons 0",           //
                                        "OnGUI Buttons 8", "OnGUI Behind 8", "OnGUI Buttons 1", "script clicked",
                                        "OnGUI Buttons 8", "OnGUI Behind 8", "OnGUI Buttons 1", "OnGUI Behind 1"}));
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEventAtIndex(0).type, kInputEventMouseMove);
    EXPECT_EQ(queue.GetEventAtIndex(1).mousePosition.x, FLT_MAX);
    EXPECT_EQ(GetIMGUIState(0).GetShared().hotControl, 0);
}
