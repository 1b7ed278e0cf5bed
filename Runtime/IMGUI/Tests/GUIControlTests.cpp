#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
constexpr int kHintA = 11, kHintB = 22, kHintC = 33;

// One display's state, as an OnGUI of one component sees it, mouse inside the root clip.
class Controls : public testing::Test
{
protected:
    Controls() : m_State(0, m_Shared) {}
    void StartEvent(int type, Vector2f mouse = Vector2f(0, 0), uint16_t character = 0)
    {
        InputEvent& event = m_State.GetCurrentEvent();
        event = InputEvent(0);
        event.type = type;
        event.mousePosition = mouse;
        event.character = character;
        m_State.clipStack.BeginOnGUI(event);
        m_State.BeginOnGUI(m_Object);
    }
    void EndEvent()
    {
        m_State.EndOnGUI();
        m_State.clipStack.EndOnGUI(m_State.GetCurrentEvent());
    }
    std::vector<int> IDs(std::initializer_list<int> hints, int focusType = 0)
    {
        std::vector<int> ids;
        for (int hint : hints)
            ids.push_back(GetControlID(m_State, hint, focusType));
        return ids;
    }
    int Type() const { return const_cast<IMGUIState&>(m_State).GetCurrentEvent().type; }

    IMGUISharedState m_Shared;
    IMGUIState m_State;
    OnGUIObjectState m_Object;
    GUIContent m_Content;
    GUIStyle m_Style;
};
} // namespace

TEST_F(Controls, OutsideOnGUIIdentifiersCountUp)
{
    EXPECT_EQ(IDs({kHintA, kHintA, kHintB}), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(m_Object.ids.empty());
}

TEST_F(Controls, TheSameHintsGetTheSameIdentifiersFromEventToEvent)
{
    StartEvent(kInputEventLayout);
    const std::vector<int> first = IDs({kHintA, kHintB, kHintC});
    EndEvent();
    StartEvent(kInputEventMouseDown);
    EXPECT_EQ(IDs({kHintA, kHintB, kHintC}), first);
    EndEvent();

    // B skipped: C is found after A, and B's entry stays for later.
    StartEvent(kInputEventRepaint);
    EXPECT_EQ(IDs({kHintA, kHintC}), (std::vector<int>{first[0], first[2]}));
    EndEvent();
    StartEvent(kInputEventRepaint);
    EXPECT_EQ(IDs({kHintA, kHintB, kHintC}), first);
    EndEvent();

    // B then A: B matches, A is not found after it and gets a fresh identifier.
    StartEvent(kInputEventRepaint);
    EXPECT_EQ(IDs({kHintB, kHintA}), (std::vector<int>{first[1], 4}));
    EndEvent();
    EXPECT_EQ(m_Object.ids.size(), 4u);
}

TEST_F(Controls, AUsedEventAnswersMinusOne)
{
    StartEvent(kInputEventUsed);
    EXPECT_EQ(IDs({kHintA}), (std::vector<int>{-1}));
    EXPECT_TRUE(m_Object.ids.empty());
}

TEST_F(Controls, KeyboardFocusableEntriesKeepTheirRectangle)
{
    StartEvent(kInputEventLayout);
    GetControlID(m_State, kHintA, 1, Rectf(1, 2, 3, 4));
    EXPECT_EQ(m_Object.ids[0].rect, Rectf(-1, -1, -1, -1));
    EndEvent();
    StartEvent(kInputEventRepaint);
    GetControlID(m_State, kHintA, 1, Rectf(1, 2, 3, 4));
    GetControlID(m_State, kHintB, 2, Rectf(5, 6, 7, 8));
    EXPECT_EQ(m_Object.ids[0].rect, Rectf(1, 2, 3, 4));
    EXPECT_EQ(m_Object.ids[1].rect, Rectf(-1, -1, -1, -1));
    EXPECT_EQ(m_Object.ids[0].keyboardFocusable, 1);
    EXPECT_EQ(m_Object.ids[1].keyboardFocusable, 0);
}

TEST_F(Controls, AKeyPressTracksWhereKeyboardFocusStands)
{
    StartEvent(kInputEventKeyDown);
    const std::vector<int> ids = IDs({kHintA, kHintB, kHintC}, 1);
    EndEvent();
    m_State.keyboardControl = ids[1];
    StartEvent(kInputEventKeyDown);
    IDs({kHintA, kHintB, kHintC}, 1);
    GetControlID(m_State, kHintC + 1, 0); // not focusable: not tracked
    EXPECT_EQ(m_Object.firstFocusable, ids[0]);
    EXPECT_EQ(m_Object.previousFocusable, ids[0]);
    EXPECT_EQ(m_Object.nextFocusable, ids[2]);
    EXPECT_EQ(m_Object.lastFocusable, ids[2]);
    EXPECT_EQ(m_Object.holdsKeyboardControl, 1);
    EXPECT_EQ(m_Object.tabState, kTabPastKeyboardControl);
    EndEvent();
    // Other events and a disabled GUI track nothing.
    StartEvent(kInputEventMouseDown);
    IDs({kHintA}, 1);
    EXPECT_EQ(m_Object.firstFocusable, -1);
    EndEvent();
    StartEvent(kInputEventKeyDown);
    m_State.onGUIState.enabled = 0;
    IDs({kHintA}, 1);
    EXPECT_EQ(m_Object.firstFocusable, -1);
}

TEST_F(Controls, TypeFilterTable)
{
    constexpr int kControl = 5, kOther = 6, I = kInputEventIgnore;
    struct Case
    {
        int hot;      // 0, kControl or kOther
        bool enabled;
        bool inside;
        int keyboard; // keyboard control
        int types[18];
    };
    // For types 0..17; the control asking is kControl.
    const Case cases[] = {
        // Nothing hot, enabled: presses, releases and 9, 10, 16 are ignored outside the clip.
        {0, true, true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {0, true, false, 0, {I, I, 2, 3, 4, 5, 6, 7, 8, I, I, 11, 12, 13, 14, 15, I, 17}},
        // Nothing hot, disabled: repaint, layout and used pass.
        {0, false, true, 0, {I, I, I, I, I, I, I, 7, 8, I, I, I, 12, I, I, I, I, I}},
        // Another control hot: mouse and key events only inside (keys also for the keyboard control).
        {kOther, true, true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {kOther, true, false, 0, {I, I, I, I, I, I, I, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {kOther, true, false, kControl, {I, I, I, I, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {kOther, false, true, kControl, {I, I, I, I, I, I, I, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        // The control itself hot: its mouse and key events reach it outside the clip too.
        {kControl, true, false, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
        for (int type = 0; type < 18; ++type)
        {
            InputEvent& event = m_State.GetCurrentEvent();
            event = InputEvent(0);
            event.type = type;
            event.mousePosition = cases[c].inside ? Vector2f(5, 5) : Vector2f(500, 5);
            m_State.clipStack.BeginOnGUI(event);
            m_State.clipStack.Push(event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
            m_Shared.hotControl = cases[c].hot;
            m_State.onGUIState.enabled = cases[c].enabled;
            m_State.keyboardControl = cases[c].keyboard;
            EXPECT_EQ(GetEventTypeForControl(m_State, kControl), cases[c].types[type]) << "case " << c << " type "
                                                                                       << type;
            if (cases[c].hot == 0)
            {
                EXPECT_EQ(GetEventTypeWithoutControl(m_State), cases[c].types[type]) << "case " << c << " type "
                                                                                     << type;
            }
            m_State.clipStack.Clear();
        }
    // Without a control the hot control does not matter.
    m_Shared.hotControl = kOther;
    m_State.onGUIState.enabled = 1;
    InputEvent& event = m_State.GetCurrentEvent();
    event.type = kInputEventMouseDown;
    event.mousePosition = Vector2f(5, 5);
    m_State.clipStack.BeginOnGUI(event);
    EXPECT_EQ(GetEventTypeWithoutControl(m_State), kInputEventMouseDown);
    m_State.clipStack.Clear();
}

TEST_F(Controls, AButtonTakesTheMouseOnAPressAndClicksOnTheReleaseInside)
{
    const Rectf rect(10, 10, 50, 20);
    StartEvent(kInputEventMouseDown, Vector2f(20, 15));
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventUsed);
    const int id = m_Object.ids[0].controlID;
    EXPECT_EQ(m_Shared.hotControl, id);
    EndEvent();

    StartEvent(kInputEventMouseDrag, Vector2f(200, 15));
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventUsed);
    EndEvent();

    StartEvent(kInputEventMouseUp, Vector2f(59, 29));
    EXPECT_TRUE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventUsed);
    EXPECT_EQ(m_Shared.hotControl, 0);
    EXPECT_EQ(m_State.onGUIState.changed, 1);
    EndEvent();

    // Released outside: the hot control goes and the event is used, but nothing is clicked.
    StartEvent(kInputEventMouseDown, Vector2f(10, 10));
    GUIButton(m_State, rect, m_Content, m_Style);
    EndEvent();
    StartEvent(kInputEventMouseUp, Vector2f(60, 15));
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventUsed);
    EXPECT_EQ(m_Shared.hotControl, 0);
    EXPECT_EQ(m_State.onGUIState.changed, 0);
    EndEvent();

    // A press outside is left for others.
    StartEvent(kInputEventMouseDown, Vector2f(5, 15));
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventMouseDown);
    EXPECT_EQ(m_Shared.hotControl, 0);
}

TEST_F(Controls, SpaceClicksTheButtonWithKeyboardFocus)
{
    const Rectf rect(10, 10, 50, 20);
    StartEvent(kInputEventKeyDown, Vector2f(0, 0), ' ');
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventKeyDown);
    const int id = m_Object.ids[0].controlID;
    EndEvent();
    m_State.keyboardControl = id;
    StartEvent(kInputEventKeyDown, Vector2f(0, 0), 'x');
    EXPECT_FALSE(GUIButton(m_State, rect, m_Content, m_Style));
    EndEvent();
    StartEvent(kInputEventKeyDown, Vector2f(0, 0), ' ');
    EXPECT_TRUE(GUIButton(m_State, rect, m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventUsed);
    EXPECT_EQ(m_State.onGUIState.changed, 1);
}

TEST_F(Controls, ADisabledButtonSeesAPressAsIgnored)
{
    StartEvent(kInputEventMouseDown, Vector2f(20, 15));
    m_State.onGUIState.enabled = 0;
    const int id = GetControlID(m_State, kGUIButtonHint, 0);
    EXPECT_EQ(GetEventTypeForControl(m_State, id), kInputEventIgnore);
    EndEvent();
    StartEvent(kInputEventMouseDown, Vector2f(20, 15));
    m_State.onGUIState.enabled = 0;
    EXPECT_FALSE(GUIButton(m_State, Rectf(10, 10, 50, 20), m_Content, m_Style));
    EXPECT_EQ(Type(), kInputEventMouseDown);
    EXPECT_EQ(m_Shared.hotControl, 0);
}

TEST_F(Controls, AToggleNegatesItsValueOnAClickOrSpace)
{
    const Rectf rect(0, 0, 20, 20);
    for (bool value : {false, true})
    {
        StartEvent(kInputEventMouseDown, Vector2f(5, 5));
        EXPECT_EQ(GUIToggle(m_State, rect, 77, value, m_Content, m_Style), value);
        EndEvent();
        StartEvent(kInputEventMouseUp, Vector2f(5, 5));
        EXPECT_EQ(GUIToggle(m_State, rect, 77, value, m_Content, m_Style), !value);
        EndEvent();
        m_State.keyboardControl = 77;
        StartEvent(kInputEventKeyDown, Vector2f(50, 50), ' ');
        EXPECT_EQ(GUIToggle(m_State, rect, 77, value, m_Content, m_Style), !value);
        EndEvent();
        StartEvent(kInputEventRepaint, Vector2f(5, 5));
        EXPECT_EQ(GUIToggle(m_State, rect, 77, value, m_Content, m_Style), value);
        EndEvent();
        m_State.keyboardControl = 0;
    }
}

TEST_F(Controls, ANullContentIsLoggedAndReadsAsEmpty)
{
    LogCapture log;
    GUIContent& content = ConvertToGUIContent(nullptr);
    EXPECT_EQ(content.text.length(), 0);
    EXPECT_EQ(content.tooltip.length(), 0);
    EXPECT_EQ(content.image, 0);
    EXPECT_EQ(log.Count("GUIContent is null. Use GUIContent.none."), 1);
    EXPECT_NE(&ConvertToGUIContent(nullptr, true), &content);
}

TEST(NextKeyboardControl, TabMovesAmongTheComponentsAndWrapsBothWays)
{
    // Three components; the second has no focusable control.
    OnGUIObjectState a, b, c;
    a.firstFocusable = 1, a.lastFocusable = 3;
    c.firstFocusable = 7, c.lastFocusable = 9;
    OnGUIObjectState* states[] = {&a, &b, &c};
    // Nobody holds the keyboard control: forward from the first, backward from the last.
    EXPECT_EQ(GetNextKeyboardControl(states, 3, true), 1);
    EXPECT_EQ(GetNextKeyboardControl(states, 3, false), 9);
    // Inside a component.
    a.holdsKeyboardControl = 1, a.nextFocusable = 2, a.previousFocusable = 1;
    EXPECT_EQ(GetNextKeyboardControl(states, 3, true), 2);
    EXPECT_EQ(GetNextKeyboardControl(states, 3, false), 1);
    // The first component's last control: forward moves to the third component's first.
    a.nextFocusable = -1;
    EXPECT_EQ(GetNextKeyboardControl(states, 3, true), 7);
    // The first component's first control: backward wraps to the last control of the last one.
    a.previousFocusable = -1;
    EXPECT_EQ(GetNextKeyboardControl(states, 3, false), 9);
    // The last control of the last component wraps forward to the first of the first.
    a.holdsKeyboardControl = 0;
    c.holdsKeyboardControl = 1;
    EXPECT_EQ(GetNextKeyboardControl(states, 3, true), 1);
    // No focusable control anywhere.
    OnGUIObjectState none;
    OnGUIObjectState* empty[] = {&none, &b};
    EXPECT_EQ(GetNextKeyboardControl(empty, 2, true), 0);
    EXPECT_EQ(GetNextKeyboardControl(empty, 2, false), 0);
    EXPECT_EQ(GetNextKeyboardControl(empty, 0, true), 0);
}
