// GUI windows through the dispatcher: one script declares two windows on every event; their
// functions record through WindowRecorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/InputEvent.h"

using namespace imgui_tests;

namespace
{
const Rectf kFront(10, 10, 50, 50), kBack(100, 10, 50, 50);

class Windows : public GUIWorld
{
protected:
    void SetUp() override
    {
        GUIWorld::SetUp();
        m_Function = WindowRecorder::NewFunction();
        m_Handle = ScriptingGCHandleNew(m_Function);
        QorvaxBehaviour& script = AddScript("Main");
        OnGUIActions()[script.GetInstanceID()] = [this](IMGUIState& state)
        {
            const int type = state.GetCurrentEvent().type;
            for (int id : {1, 2})
                if (m_Declared.count(id) != 0)
                {
                    const Rectf rect = DeclareGUIWindow(state, id, id == 1 ? m_Rect1 : kBack, m_Function,
                                                        GUIContent(), nullptr, nullptr, false);
                    if (id == 1) m_Returned.push_back(rect);
                }
            m_List = state.windows;
            if (type == kInputEventRepaint) Calls().push_back(HoverCall("outside"));
            if (m_MainAction) m_MainAction(state);
        };
    }
    void TearDown() override
    {
        ScriptingGCHandleFree(m_Handle);
        GUIWorld::TearDown();
    }

    static std::string HoverCall(const char* where)
    {
        return std::string("hover ") + where + " " +
               (GetCurrentIMGUIState().GetShared().hoverAllowed ? "1" : "0");
    }
    void Send(int type, float x = -100, float y = -100)
    {
        InputEvent event = MakeEvent(type, x, y);
        GetIMGUIDispatcher()->Dispatch(event, type != kInputEventRepaint);
    }
    // The window calls of the last events, without their layout passes.
    std::vector<std::string> WindowCalls()
    {
        std::vector<std::string> kept;
        for (const std::string& call : TakeCalls())
            if ((call.rfind("window ", 0) == 0 && call.find(" 8 ") == std::string::npos) ||
                call.rfind("hover ", 0) == 0)
                kept.push_back(call);
        return kept;
    }
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (const GUIWindowRecord* window : m_List->windows)
            ids.push_back(window->id);
        return ids;
    }

    ScriptingObjectPtr m_Function = nullptr;
    ScriptingGCHandle m_Handle = 0;
    std::set<int> m_Declared{1, 2};
    Rectf m_Rect1 = kFront;
    std::vector<Rectf> m_Returned;
    GUIWindowList* m_List = nullptr;
    std::function<void(IMGUIState&)> m_MainAction;
};
} // namespace

TEST_F(Windows, APressBringsTheBackWindowToTheFrontAndItDrawsLast)
{
    Send(kInputEventRepaint);
    ASSERT_NE(m_List, nullptr);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2})) << "new windows keep their declaration order";
    EXPECT_EQ(WindowCalls(),
              (std::vector<std::string>{"hover outside 1", "window 2 7 50x50", "window 1 7 50x50"}));

    Send(kInputEventMouseDown, 120, 30);
    EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
    EXPECT_EQ(m_List->focusedWindow, 2);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"window 2 0 50x50"}));
    Send(kInputEventRepaint);
    EXPECT_EQ(WindowCalls(),
              (std::vector<std::string>{"hover outside 1", "window 1 7 50x50", "window 2 7 50x50"}));

    // A press on no window clears the focus.
    Send(kInputEventMouseDown, 300, 300);
    EXPECT_EQ(m_List->focusedWindow, -1);
}

TEST_F(Windows, AWindowNotDeclaredInALayoutPassIsRemovedWithItsFocus)
{
    Send(kInputEventMouseDown, 120, 30);
    Send(kInputEventMouseDown, 120, 30);
    ASSERT_EQ(m_List->focusedWindow, 2);
    m_Declared.erase(2);
    Send(kInputEventRepaint);
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_EQ(m_List->focusedWindow, -1);
}

TEST_F(Windows, KeyPressesReachTheFocusedWindowOnly)
{
    Send(kInputEventRepaint);
    Send(kInputEventMouseDown, 20, 20);
    TakeCalls();
    Send(kInputEventKeyDown);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"window 1 4 50x50"}));
}

TEST_F(Windows, OnARepaintOnlyWhatIsUnderTheMouseHovers)
{
    for (int id : {1, 2})
        WindowActions()[id] = [id](IMGUIState& state)
        {
            if (state.GetCurrentEvent().type == kInputEventRepaint)
                Calls().push_back(HoverCall(id == 1 ? "in 1" : "in 2"));
        };
    Send(kInputEventRepaint, 120, 30);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"hover outside 0", "window 2 7 50x50", "hover in 2 1",
                                                       "window 1 7 50x50", "hover in 1 0"}));
    Send(kInputEventRepaint, 300, 300);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"hover outside 1", "window 2 7 50x50", "hover in 2 0",
                                                       "window 1 7 50x50", "hover in 1 0"}));
    EXPECT_TRUE(GetCurrentIMGUIState().GetShared().hoverAllowed);
}

TEST_F(Windows, ADraggedWindowsPositionWinsOnceOverItsDeclaration)
{
    WindowActions()[1] = [](IMGUIState& state) { DragGUIWindow(state, Rectf(0, 0, 50, 20)); };
    Send(kInputEventRepaint);
    Send(kInputEventMouseDown, 20, 15);
    EXPECT_NE(GetCurrentIMGUIState().GetShared().hotControl, 0);
    Send(kInputEventMouseDrag, 45, 40);
    m_Returned.clear();
    m_Rect1 = Rectf(0, 0, 50, 50);
    Send(kInputEventRepaint);
    Send(kInputEventRepaint);
    // Each event declares twice: in its layout pass and for the event itself.
    ASSERT_EQ(m_Returned.size(), 4u);
    EXPECT_EQ(m_Returned[0], Rectf(35, 35, 50, 50));
    EXPECT_EQ(m_Returned[1], Rectf(0, 0, 50, 50));
    EXPECT_EQ(m_Returned[3], Rectf(0, 0, 50, 50));
    Send(kInputEventMouseUp, 45, 40);
    EXPECT_EQ(GetCurrentIMGUIState().GetShared().hotControl, 0);
}

TEST_F(Windows, WindowRectangleAndMove)
{
    Send(kInputEventRepaint);
    EXPECT_EQ(GetGUIWindowRect(GetIMGUIState(0), 1), Rectf(0, 0, 0, 0))
        << "between events the display holds no window list";
    m_MainAction = [](IMGUIState& state)
    {
        if (state.GetCurrentEvent().type != kInputEventRepaint) return;
        Calls().push_back(GetGUIWindowRect(state, 2) == kBack ? "rect 2 ok" : "rect 2 wrong");
        Calls().push_back(GetGUIWindowRect(state, 9) == Rectf(0, 0, 0, 0) ? "rect 9 none" : "rect 9 wrong");
        MoveGUIWindow(state, 1, Rectf(5, 6, 7, 8));
    };
    Send(kInputEventRepaint);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rect 2 ok"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rect 9 none"), 1);
    m_MainAction = nullptr;
    m_Returned.clear();
    Send(kInputEventRepaint);
    ASSERT_FALSE(m_Returned.empty());
    EXPECT_EQ(m_Returned[0], Rectf(5, 6, 7, 8));
}

TEST_F(Windows, WindowsInsideWindowFunctionsAndDragsOutsideThemAreRefused)
{
    LogCapture log;
    Rectf nested(1, 1, 1, 1);
    WindowActions()[1] = [&](IMGUIState& state) {
        nested =
            DeclareGUIWindow(state, 7, Rectf(0, 0, 10, 10), nullptr, GUIContent(), nullptr, nullptr, false);
    };
    m_MainAction = [](IMGUIState& state) { DragGUIWindow(state, Rectf(0, 0, 10, 10)); };
    Send(kInputEventRepaint);
    EXPECT_EQ(nested, Rectf(0, 0, 0, 0));
    EXPECT_GE(
        log.Count(
            "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
            "OnGUI code path."),
        1);
    EXPECT_GE(log.Count("Dragwindow can only be called within a window callback"), 1);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
}

TEST_F(Windows, AThrowingWindowFunctionEndsLikeOnGUIAndTheNextWindowStillRuns)
{
    LogCapture log;
    WindowActions()[2] = [](IMGUIState& state)
    {
        state.clipStack.Push(state.GetCurrentEvent(), Rectf(0, 0, 5, 5), Vector2f(0, 0), Vector2f(0, 0),
                             false);
        qorvax::RaiseInvalidOperation("window failed on purpose");
    };
    WindowActions()[1] = [](IMGUIState& state)
    { Calls().push_back("clips " + std::to_string(state.clipStack.GetCount())); };
    Send(kInputEventRepaint);
    const std::vector<std::string> calls = TakeCalls();
    const auto window2 = std::find(calls.begin(), calls.end(), "window 2 7 50x50");
    ASSERT_GE(calls.end() - window2, 3);
    EXPECT_EQ(*(window2 + 1), "window 1 7 50x50");
    // The root clip, the window's: the thrower's extra clip is gone.
    EXPECT_EQ(*(window2 + 2), "clips 2");
    EXPECT_EQ(log.CountContaining("window failed on purpose"), 2)
        << "logged in the layout pass and the repaint";
}
