#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineShell/AccelerometerInput.h"
#include "EngineShell/KeyboardBridge.h"
#include "EngineShell/MotionInput.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Kits/UIKit/UIDevice.h"
#include "Kits/UIKit/Views.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
std::vector<std::string>* gTouchLog = nullptr;

void RecordTouchLog(const char* message, const char*, int, bool)
{
    if (gTouchLog != nullptr)
        gTouchLog->push_back(message);
}

uikit::UIView* gTouchMainView = nullptr;

uikit::UIView* TouchTestMainView()
{
    return gTouchMainView;
}

// A 320x480-point game view on a 640x960-pixel screen; graphics started (frame 1).
class TouchTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Profile = uikit::GetDeviceProfile();
        ResetIOSScreenState();
        GetIOSScreenState().screenWidth = 640;
        GetIOSScreenState().screenHeight = 960;
        m_Main.addSubview(&m_Child);
        gTouchMainView = &m_Main;
        m_Shell = GetTouchInputShell();
        GetTouchInputShell() = TouchInputShell();
        GetTouchInputShell().mainView = &TouchTestMainView;
        SetStylusEnabled(false);
        ResetInputForGraphics();
        gTouchLog = &m_Log;
        GetGlobalCallbacks().logMessage.Register(&RecordTouchLog);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().logMessage.Unregister(&RecordTouchLog);
        gTouchLog = nullptr;
        ResetViewTouchProcessing(&m_Child);
        CleanupInput();
        GetTouchInputShell() = m_Shell;
        gTouchMainView = nullptr;
        ResetIOSScreenState();
        uikit::SetDeviceProfile(m_Profile);
        ResetDeviceInfo();
    }

    uikit::UITouch Finger(uint64_t identity, uikit::UITouch::Phase phase, double x, double y, double time = 0)
    {
        uikit::UITouch t;
        t.identity = identity;
        t.phase = phase;
        t.location = t.previousLocation = {x, y};
        t.timestamp = time;
        t.view = &m_Main;
        return t;
    }
    // One event of touches whose full set is the touches plus the fingers still down.
    void Send(const std::vector<uikit::UITouch>& touches, std::vector<uikit::UITouch> alsoDown = {})
    {
        alsoDown.insert(alsoDown.end(), touches.begin(), touches.end());
        ProcessTouches(touches, alsoDown);
    }
    std::vector<Touch> Frame()
    {
        UpdateTouchesForFrame();
        std::vector<Touch> snapshot(GetTouchCount());
        for (size_t i = 0; i < snapshot.size(); ++i)
            EXPECT_TRUE(GetTouch(i, snapshot[i]));
        return snapshot;
    }
    int LogCount(const std::string& text) const
    {
        int count = 0;
        for (const std::string& entry : m_Log)
            count += entry.find(text) != std::string::npos;
        return count;
    }

    uikit::UIView m_Main{uikit::CGRectMake(0, 0, 320, 480)};
    uikit::UIView m_Child{uikit::CGRectMake(100, 200, 50, 50)};
    TouchInputShell m_Shell;
    uikit::DeviceProfile m_Profile;
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(TouchTableTest, ScriptedSequencesOverFramesGiveTheExpectedSnapshots)
{
    using P = uikit::UITouch;
    struct Step
    {
        std::vector<uikit::UITouch> event; // sent before the frame (empty: none)
        std::vector<std::pair<int, int>> expected; // (id, phase) of the snapshot
    };
    const std::vector<Step> steps = {
        // Began and ended in one batch before the first frame: began, then ended, then gone.
        {{}, {{0, kTouchBegan}}},
        {{}, {{0, kTouchEnded}}},
        {{}, {}},
        // A second finger joins while the first holds: each keeps its slot.
        {{Finger(2, P::Began, 5, 5)}, {{0, kTouchBegan}}},
        {{Finger(3, P::Began, 50, 50)}, {{0, kTouchStationary}, {1, kTouchBegan}}},
        {{}, {{0, kTouchStationary}, {1, kTouchStationary}}},
        {{Finger(2, P::Cancelled, 5, 5)}, {{0, kTouchCanceled}, {1, kTouchStationary}}},
        // Its freed slot 0 is taken by the next finger.
        {{Finger(4, P::Began, 1, 1)}, {{0, kTouchBegan}, {1, kTouchStationary}}},
        // The top slot ends and frees; the next finger takes it again above a held one.
        {{Finger(3, P::Ended, 50, 50)}, {{0, kTouchStationary}, {1, kTouchEnded}}},
        {{}, {{0, kTouchStationary}}},
        {{Finger(5, P::Began, 7, 7)}, {{0, kTouchStationary}, {1, kTouchBegan}}},
        // A free slot below a held one: the held one is still listed every frame.
        {{Finger(4, P::Ended, 1, 1)}, {{0, kTouchEnded}, {1, kTouchStationary}}},
        {{}, {{1, kTouchStationary}}},
        {{}, {{1, kTouchStationary}}},
    };
    ProcessTouches({Finger(1, P::Began, 10, 10)}, {Finger(1, P::Began, 10, 10)});
    ProcessTouches({Finger(1, P::Ended, 10, 10)}, {Finger(1, P::Ended, 10, 10)});
    std::vector<uikit::UITouch> down;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        for (const uikit::UITouch& t : steps[i].event)
        {
            std::vector<uikit::UITouch> others;
            for (const uikit::UITouch& d : down)
                if (d.identity != t.identity)
                    others.push_back(d);
            Send({t}, others);
            down = others;
            if (t.phase == P::Began)
                down.push_back(t);
        }
        std::vector<Touch> snapshot = Frame();
        ASSERT_EQ(snapshot.size(), steps[i].expected.size()) << "step " << i;
        for (size_t k = 0; k < snapshot.size(); ++k)
        {
            EXPECT_EQ(snapshot[k].id, steps[i].expected[k].first) << "step " << i;
            EXPECT_EQ(snapshot[k].phase, steps[i].expected[k].second) << "step " << i;
        }
    }
    EXPECT_EQ(LogCount("Stale touch detected!"), 0);
}

TEST_F(TouchTableTest, MovedThenStationaryInOneFrameStaysMovedAndSumsTheDeltas)
{
    using P = uikit::UITouch;
    Send({Finger(1, P::Began, 100, 100, 1.0)});
    Frame();
    uikit::UITouch a = Finger(1, P::Moved, 110, 100, 1.25);
    a.previousLocation = {100, 100};
    uikit::UITouch b = Finger(1, P::Moved, 110, 120, 1.5);
    b.previousLocation = {110, 100};
    uikit::UITouch c = Finger(1, P::Stationary, 110, 120, 1.5);
    for (const uikit::UITouch& t : {a, b, c})
        Send({t});
    std::vector<Touch> snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].phase, kTouchMoved);
    // 10 points right and 20 down: 20 pixels right, 40 pixels down (y grows upwards on screen).
    EXPECT_FLOAT_EQ(snapshot[0].deltaPosition.x, 20);
    EXPECT_FLOAT_EQ(snapshot[0].deltaPosition.y, -40);
    EXPECT_FLOAT_EQ(snapshot[0].position.x, 220);
    EXPECT_FLOAT_EQ(snapshot[0].position.y, 960 - 240);
    EXPECT_FLOAT_EQ(snapshot[0].rawPosition.y, 120);
    EXPECT_FLOAT_EQ(snapshot[0].deltaTime, 0.5f);
    // The next frame without events: stationary, no movement.
    snapshot = Frame();
    EXPECT_EQ(snapshot[0].phase, kTouchStationary);
    EXPECT_FLOAT_EQ(snapshot[0].deltaPosition.x, 0);
    Touch none;
    EXPECT_FALSE(GetTouch(GetTouchCount(), none));
}

TEST_F(TouchTableTest, The129thTouchIsRefusedAndTheOthersKeepTheirIds)
{
    std::vector<uikit::UITouch> fingers;
    for (uint64_t i = 1; i <= 129; ++i)
        fingers.push_back(Finger(i, uikit::UITouch::Began, double(i), 1));
    Send(fingers);
    EXPECT_EQ(LogCount("Out of free touches!"), 1);
    std::vector<Touch> snapshot = Frame();
    ASSERT_EQ(snapshot.size(), size_t(kMaxTouchCount));
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        EXPECT_EQ(snapshot[i].id, int(i));
        EXPECT_FLOAT_EQ(snapshot[i].rawPosition.x, float(i + 1));
    }
    EXPECT_EQ(GetActiveTouchCount(), size_t(kMaxTouchCount));
}

TEST_F(TouchTableTest, ATouchTheSystemStoppedReportingIsCancelledOnce)
{
    using P = uikit::UITouch;
    Send({Finger(1, P::Began, 10, 10)});
    Frame();
    // The next event's full set no longer holds finger 1.
    Send({Finger(2, P::Began, 20, 20)});
    EXPECT_EQ(LogCount("Stale touch detected!"), 1);
    std::vector<Touch> snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0].phase, kTouchCanceled);
    EXPECT_EQ(snapshot[1].phase, kTouchBegan);
    EXPECT_EQ(GetActiveTouchCount(), 1u);
    snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].id, 1);
}

TEST_F(TouchTableTest, IgnoredAndMainCoordinateViews)
{
    uikit::UITouch onChild = Finger(1, uikit::UITouch::Began, 10, 10);
    onChild.view = &m_Child;

    // A view of its own measures in its own bounds.
    Send({onChild});
    std::vector<Touch> snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_FLOAT_EQ(snapshot[0].rawPosition.x, 10);
    EXPECT_FLOAT_EQ(snapshot[0].position.x, 10.0f / 50 * 640);
    EXPECT_FLOAT_EQ(snapshot[0].position.y, 960 * (1 - 10.0f / 50));
    CleanupInput();
    ResetInputForGraphics();

    SetViewTouchProcessing(&m_Child, 1);
    Send({onChild});
    snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_FLOAT_EQ(snapshot[0].rawPosition.x, 110);
    EXPECT_FLOAT_EQ(snapshot[0].rawPosition.y, 210);
    EXPECT_FLOAT_EQ(snapshot[0].position.x, 220);
    EXPECT_FLOAT_EQ(snapshot[0].position.y, 960 - 420);
    CleanupInput();
    ResetInputForGraphics();

    SetViewTouchProcessing(&m_Child, 0);
    Send({onChild});
    EXPECT_EQ(Frame().size(), 0u);

    // Any other mode leaves the view in neither set.
    SetViewTouchProcessing(&m_Child, 7);
    Send({onChild});
    snapshot = Frame();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_FLOAT_EQ(snapshot[0].rawPosition.x, 10);
}

TEST_F(TouchTableTest, PressureAndStylusDataFollowTheDevice)
{
    struct Case
    {
        const char* machine;
        const char* system;
        bool stylusSwitch;
        uikit::UITouch::Type type;
        uikit::UIForceTouchCapability force;
        float pressure, maximum, altitude, rawX;
        int32_t type32;
    };
    // Touch force 0.5 of 2, location x 10, precise x 10.25, altitude 0.75.
    const Case cases[] = {
        // A stylus device with the switch on reads the pen's precise data.
        {"iPad6,7", "9.3", true, uikit::UITouch::Stylus, uikit::UIForceTouchCapabilityUnavailable, 0.5f, 2, 0.75f, 10.25f, 2},
        // Switch off: pressure still (a stylus touch) but plain location and no angles.
        {"iPad6,7", "9.3", false, uikit::UITouch::Stylus, uikit::UIForceTouchCapabilityUnavailable, 0.5f, 2, 0, 10, 2},
        // Not a stylus device.
        {"iPhone8,1", "9.3", true, uikit::UITouch::Stylus, uikit::UIForceTouchCapabilityUnavailable, 0.5f, 2, 0, 10, 2},
        // A finger: pressure only with force touch.
        {"iPhone8,1", "9.3", false, uikit::UITouch::Direct, uikit::UIForceTouchCapabilityUnavailable, 1, 1, 0, 10, 0},
        {"iPhone8,1", "9.3", false, uikit::UITouch::Direct, uikit::UIForceTouchCapabilityAvailable, 0.5f, 2, 0, 10, 0},
        // Before 9.0 neither force nor the type are read.
        {"iPhone8,1", "8.4", false, uikit::UITouch::Stylus, uikit::UIForceTouchCapabilityAvailable, 1, 1, 0, 10, 0},
    };
    for (const Case& c : cases)
    {
        uikit::DeviceProfile profile = m_Profile;
        profile.machine = c.machine;
        profile.systemVersion = c.system;
        uikit::SetDeviceProfile(profile);
        ResetDeviceInfo();
        m_Main.traitCollection.forceTouchCapability = c.force;
        SetStylusEnabled(c.stylusSwitch);
        CleanupInput();
        ResetInputForGraphics();

        uikit::UITouch t = Finger(1, uikit::UITouch::Began, 10, 10);
        t.type = c.type;
        t.force = 0.5;
        t.maximumPossibleForce = 2;
        t.preciseLocation = t.precisePreviousLocation = {10.25, 10};
        t.altitudeAngle = 0.75;
        t.majorRadius = 3;
        Send({t});
        std::vector<Touch> snapshot = Frame();
        ASSERT_EQ(snapshot.size(), 1u);
        SCOPED_TRACE(std::string(c.machine) + " " + c.system);
        EXPECT_FLOAT_EQ(snapshot[0].pressure, c.pressure);
        EXPECT_FLOAT_EQ(snapshot[0].maximumPossiblePressure, c.maximum);
        EXPECT_FLOAT_EQ(snapshot[0].altitudeAngle, c.altitude);
        EXPECT_FLOAT_EQ(snapshot[0].rawPosition.x, c.rawX);
        EXPECT_EQ(snapshot[0].type, c.type32);
        EXPECT_FLOAT_EQ(snapshot[0].radius, 3);
    }
}

TEST_F(TouchTableTest, AccelerometerKeepsAtMost120SamplesAFrame)
{
    InputAddAccelerationEvent(1, 2, 3, 10.0);
    InputAddAccelerationEvent(1, 2, 3, 10.25);
    std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(events[0].deltaTime, 0);
    EXPECT_FLOAT_EQ(events[1].deltaTime, 0.25f);

    for (int i = 0; i < 130; ++i)
        InputAddAccelerationEvent(float(i), 0, 0, 11.0 + i);
    EXPECT_EQ(GetAccelerationEventCount(), size_t(kMaxAccelerationEventsPerFrame));
    float x, y, z;
    GetAcceleration(x, y, z);
    EXPECT_FLOAT_EQ(x, 129);

    // The first sample of the next frame replaces the list.
    Frame();
    InputAddAccelerationEvent(5, 5, 5, 200.0);
    events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].deltaTime, float(200.0 - 140.0));

    ClearAccelerationEvents();
    GetAcceleration(x, y, z);
    EXPECT_EQ(GetAccelerationEventCount(), 0u);
    EXPECT_FLOAT_EQ(x + y + z, 0);
}

TEST(TouchInputConcurrency, AccelerometerSamplesFromAnotherThreadWhileFramesRun)
{
    ResetInputForGraphics();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        double t = 1;
        while (!stop.load())
        {
            InputAddAccelerationEvent(1, 2, 3, t);
            t += 0.01;
        }
    });
    for (int frame = 0; frame < 200; ++frame)
    {
        UpdateTouchesForFrame();
        for (const AccelerationEvent& event : GetAccelerationEvents())
        {
            EXPECT_FLOAT_EQ(event.x, 1);
            EXPECT_GE(event.deltaTime, 0);
        }
        EXPECT_LE(GetAccelerationEventCount(), size_t(kMaxAccelerationEventsPerFrame));
    }
    stop = true;
    producer.join();
    CleanupInput();
}

TEST(MotionInputTest, ValuesStartNeutralAndKeepWhatIsSet)
{
    ResetMotionValues();
    EXPECT_FLOAT_EQ(GetMotionValues().attitude.w, 1);
    InputSetAttitude(0.5f, 0.5f, 0.5f, 0.5f);
    InputSetGravity(0, -1, 0);
    SetLastHeading(10, 12, 1, 2, 3, 99.0);
    EXPECT_FLOAT_EQ(GetMotionValues().attitude.x, 0.5f);
    EXPECT_FLOAT_EQ(GetMotionValues().gravity.y, -1);
    EXPECT_FLOAT_EQ(GetLastHeading().trueHeading, 12);
    EXPECT_FLOAT_EQ(GetLastHeading().headingAccuracy, 0);
    EXPECT_DOUBLE_EQ(GetLastHeading().timestamp, 99.0);
    ResetMotionValues();
}

namespace
{
std::vector<std::string>* gKeyboardCalls = nullptr;
void RecordKeyboardCall(const std::string& call)
{
    if (gKeyboardCalls != nullptr)
        gKeyboardCalls->push_back(call);
}
} // namespace

TEST(KeyboardBridgeTest, AConstructedKeyboardShowsOnceAtTheNextRepaint)
{
    std::vector<std::string> calls;
    gKeyboardCalls = &calls;
    const OnScreenKeyboardShell saved = GetOnScreenKeyboardShell();
    OnScreenKeyboardShell& shell = GetOnScreenKeyboardShell();
    shell = OnScreenKeyboardShell();
    shell.open = [](int type, bool, bool multiline, bool, bool, const char* text, const char* placeholder) {
        RecordKeyboardCall("open " + std::to_string(type) + " " + std::to_string(multiline) + " '" + text + "' '" +
                           placeholder + "'");
    };
    shell.show = [] { RecordKeyboardCall("show"); };
    shell.hide = [] { RecordKeyboardCall("hide"); };

    KeyboardShowIfRequested();
    KeyboardRecord first, second;
    KeyboardCreate(first, "hello", 3, true, false, false, false, "name");
    KeyboardCreate(second, nullptr, 7, false, true, true, true, nullptr);
    EXPECT_EQ(first.text, "hello");
    EXPECT_EQ(second.keyboardType, 7);
    EXPECT_TRUE(second.multiline && second.secure && second.alert);
    KeyboardShowIfRequested();
    KeyboardShowIfRequested();
    EXPECT_EQ(calls, (std::vector<std::string>{"open 3 0 'hello' 'name'", "open 7 1 '' ''", "show"}));

    // Set inactive before the repaint: hidden at once, and the pending show still comes.
    calls.clear();
    KeyboardCreate(first, "x", 0, false, false, false, false, "");
    KeyboardSetActive(false);
    KeyboardShowIfRequested();
    EXPECT_EQ(calls, (std::vector<std::string>{"open 0 0 'x' ''", "hide", "show"}));

    // Without a shell keyboard the queries answer false and the text is empty.
    shell = OnScreenKeyboardShell();
    EXPECT_FALSE(KeyboardIsActive() || KeyboardIsDone() || KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "");
    KeyboardDestroy(first);
    EXPECT_TRUE(first.text.empty());
    GetOnScreenKeyboardShell() = saved;
    gKeyboardCalls = nullptr;
}
