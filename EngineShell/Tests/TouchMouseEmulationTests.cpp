#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchMouseEmulation.h"
#include "EngineShell/TouchTable.h"
#include "Kits/UIKit/Views.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
uikit::UIView* gMouseEmulationView = nullptr;
uikit::UIView* MouseEmulationMainView()
{
    return gMouseEmulationView;
}
void MouseEmulationForDisplay0()
{
    UpdateMouseFromTouches(0);
}

// A 320x480-point game view on a 640x960-pixel screen, an input manager in its slot, and the
// emulation run by the touch table's frame update.
class TouchMouseEmulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetIOSScreenState();
        GetIOSScreenState().screenWidth = 640;
        GetIOSScreenState().screenHeight = 960;
        gMouseEmulationView = &m_View;
        m_Shell = GetTouchInputShell();
        GetTouchInputShell() = TouchInputShell();
        GetTouchInputShell().mainView = &MouseEmulationMainView;
        GetTouchInputShell().emulateMouse = &MouseEmulationForDisplay0;
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        SetGlobalManagerSlot(kInputManager, m_Input);
        ResetInputForGraphics();
        ResetMouseEmulation();
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        CleanupInput();
        ResetMouseEmulation();
        GetGUIEventManager().Clear();
        SetGlobalManagerSlot(kInputManager, nullptr);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        GetTouchInputShell() = m_Shell;
        gMouseEmulationView = nullptr;
        ResetIOSScreenState();
    }

    uikit::UITouch Finger(uint64_t identity, uikit::UITouch::Phase phase, double x, double y, int taps = 1)
    {
        uikit::UITouch t;
        t.identity = identity;
        t.phase = phase;
        t.location = t.previousLocation = {x, y};
        t.tapCount = taps;
        t.view = &m_View;
        return t;
    }
    // Ends the previous frame's transitions and events, then runs this frame's touch update.
    void Frame()
    {
        m_Input->ClearFrameState();
        GetGUIEventManager().Clear();
        UpdateTouchesForFrame();
    }
    struct Event
    {
        int type, button;
        float x, y;
    };
    static std::vector<Event> QueuedEvents()
    {
        std::vector<Event> events;
        InputEvent event;
        while (GetGUIEventManager().GetNextEvent(event))
            events.push_back({event.type, event.button, event.mousePosition.x, event.mousePosition.y});
        return events;
    }

    uikit::UIView m_View{uikit::CGRectMake(0, 0, 320, 480)};
    TouchInputShell m_Shell;
    InputManager* m_Input = nullptr;
};
} // namespace

// Two fingers over six frames: the buttons, the mean position in screen pixels and the queued GUI
// events (positions measured from the top, as the GUI does).
TEST_F(TouchMouseEmulationTest, FingersDriveButtonsPositionAndGUIEvents)
{
    using P = uikit::UITouch;
    const float kAway = FLT_MAX;
    struct Step
    {
        std::vector<uikit::UITouch> touches; // sent before the frame
        std::vector<uikit::UITouch> allTouches;
        bool buttons[3];
        float x, y;
        std::vector<Event> events;
    };
    const P a0 = Finger(1, P::Began, 10, 20, 2), a1 = Finger(1, P::Moved, 10, 40), a2 = Finger(1, P::Ended, 10, 40);
    const P b0 = Finger(2, P::Began, 30, 20), b1 = Finger(2, P::Ended, 30, 20);
    const Step steps[] = {
        // One finger: button 0, a move from the origin, then the press.
        {{a0}, {a0}, {true, false, false}, 20, 920, {{2, 0, 20, 40}, {0, 0, 20, 40}}},
        // Resting: no movement, so no event.
        {{}, {a0}, {true, false, false}, 20, 920, {}},
        // A second finger: buttons 0 and 1; the mean moves, dragging with button 0; then button 1 down.
        {{b0}, {a0, b0}, {true, true, false}, 40, 920, {{3, 0, 40, 40}, {0, 1, 40, 40}}},
        // Both held while moving: a drag with button 1.
        {{a1}, {a1, b0}, {true, true, false}, 40, 900, {{3, 1, 40, 60}}},
        // Both lifted: each release is followed by a release far away.
        {{a2, b1}, {a2, b1}, {false, false, false}, 40, 900,
         {{1, 0, 40, 60}, {1, 0, kAway, kAway}, {1, 1, 40, 60}, {1, 0, kAway, kAway}}},
        // No touches: position kept, nothing queued.
        {{}, {}, {false, false, false}, 40, 900, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Step& step = steps[i];
        if (!step.touches.empty())
            ProcessTouches(step.touches, step.allTouches);
        Frame();
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(m_Input->GetMouseButton(b), step.buttons[b]) << "button " << b;
        EXPECT_FLOAT_EQ(m_Input->GetMousePosition().x, step.x);
        EXPECT_FLOAT_EQ(m_Input->GetMousePosition().y, step.y);
        const std::vector<Event> events = QueuedEvents();
        ASSERT_EQ(events.size(), step.events.size());
        for (size_t e = 0; e < events.size(); ++e)
        {
            EXPECT_EQ(events[e].type, step.events[e].type) << "event " << e;
            EXPECT_EQ(events[e].button, step.events[e].button) << "event " << e;
            EXPECT_FLOAT_EQ(events[e].x, step.events[e].x) << "event " << e;
            EXPECT_FLOAT_EQ(events[e].y, step.events[e].y) << "event " << e;
        }
        if (i == 4)
        {
            EXPECT_TRUE(m_Input->GetMouseButtonUp(0));
            EXPECT_TRUE(m_Input->GetMouseButtonUp(1));
        }
    }
}

TEST_F(TouchMouseEmulationTest, EventsCarryTapCountPressureAndDelta)
{
    using P = uikit::UITouch;
    const P finger = Finger(1, P::Began, 10, 20, 3);
    ProcessTouches({finger}, {finger});
    Frame();
    InputEvent event;
    ASSERT_TRUE(GetGUIEventManager().GetNextEvent(event));
    EXPECT_EQ(event.clickCount, 3);
    EXPECT_FLOAT_EQ(event.pressure, 1.0f);
    EXPECT_FLOAT_EQ(event.delta.x, 20.0f);
    EXPECT_FLOAT_EQ(event.delta.y, 920.0f);
    EXPECT_FLOAT_EQ(m_Input->GetMouseDelta().x, 20.0f);
}

// With the touch-mouse setting off the key states are left alone; position and events still follow.
TEST_F(TouchMouseEmulationTest, SettingOffLeavesTheButtonKeysAlone)
{
    using P = uikit::UITouch;
    m_Input->SetTouchesDriveMouse(false);
    const P finger = Finger(1, P::Began, 10, 20);
    ProcessTouches({finger}, {finger});
    Frame();
    EXPECT_FALSE(m_Input->GetMouseButton(0));
    EXPECT_FLOAT_EQ(m_Input->GetMousePosition().x, 20.0f);
    const std::vector<Event> events = QueuedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, 0);
}

// The player's start-up puts the emulation in the touch table's slot.
TEST(TouchMouseEmulationInstall, StartUpFillsTheSlot)
{
    EXPECT_NE(GetTouchInputShell().emulateMouse, nullptr);
}
