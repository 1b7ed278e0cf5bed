#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Tovra/Sensors.h"
#include "EngineShell/ControllerInput.h"
#include "EngineShell/MotionInput.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Kits/CoreMotion/SensorScript.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// The game view as the shell forwards its touches.
class ForwardingGameView : public uikit::UIView
{
public:
    using UIView::UIView;
    void touchesBegan(const std::vector<uikit::UITouch>& t) override { ProcessTouchesBegan(t, All()); }
    void touchesMoved(const std::vector<uikit::UITouch>& t) override { ProcessTouchesMoved(t, All()); }
    void touchesEnded(const std::vector<uikit::UITouch>& t) override { ProcessTouchesEnded(t, All()); }
    void touchesCancelled(const std::vector<uikit::UITouch>& t) override { ProcessTouchesCancelled(t, All()); }

private:
    static const std::vector<uikit::UITouch>& All() { return uikit::UIApplication::sharedApplication().allTouches(); }
};

class GameViewController : public uikit::UIViewController
{
public:
    void loadView() override { setView(std::make_unique<ForwardingGameView>(uikit::CGRectMake(0, 0, 320, 480))); }
};

uikit::UIView* gInputFramesView = nullptr;
uikit::UIView* InputFramesMainView()
{
    return gInputFramesView;
}
int InputFramesOrientation()
{
    return 1;
}
} // namespace

// Scripted touches and sensors over frames, each frame run by the player's input entry point.
TEST(InputFramesTest, ScriptedTouchesAndSensorsGiveTheExpectedFrames)
{
    InputManager* input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    input->Reset();
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    SetGlobalManagerSlot(kInputManager, input);
    SetGlobalManagerSlot(kPlayerSettings, settings);
    ResetSensorsForTests();
    coremotion::SensorHardware::Reset();
    coremotion::GCController::DisconnectAll();
    ResetMotionValues();
    GyroscopeEnabled = true;
    SensorContentOrientation = &InputFramesOrientation;
    ResetIOSScreenState();
    GetIOSScreenState().screenWidth = 640;
    GetIOSScreenState().screenHeight = 960;

    uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    application.Reset();
    uikit::UIWindow window(uikit::CGRectMake(0, 0, 320, 480));
    GameViewController controller;
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    gInputFramesView = controller.view();
    const TouchInputShell savedShell = GetTouchInputShell();
    GetTouchInputShell().mainView = &InputFramesMainView;

    // What StartEngineGraphics does for input.
    ASSERT_NE(GetPlayerShellCallbacks().startMotionSensors, nullptr);
    GetPlayerShellCallbacks().startMotionSensors();
    ResetInputForGraphics();

    ASSERT_TRUE(application.ScheduleEventScript("0.05 touch began 32 48 1\n"
                                                "0.15 touch moved 64 48 1\n"
                                                "0.35 touch began 160 240 2\n"
                                                "0.36 touch ended 64 48 1\n"
                                                "0.45 touch ended 160 240 2\n"));
    ASSERT_TRUE(coremotion::ScheduleSensorScript("0.05 gyro 0.5 0 0.25\n"
                                                 "0.05 controller-connect extended\n"
                                                 "0.15 controller 1 button a 1\n"
                                                 "0.25 controller 1 stick left 0.5 0.25\n"
                                                 "0.35 controller 1 button a 0\n"
                                                 "0.45 controller 1 pause\n"));

    struct ExpectedTouch
    {
        int id, phase;
        float x, y, dx;
    };
    struct ExpectedFrame
    {
        std::vector<ExpectedTouch> touches;
        bool buttonA, pause;
        float stickX, stickY;
    };
    const ExpectedFrame frames[] = {
        {{{0, kTouchBegan, 64, 864, 0}}, false, false, 0, 0},
        {{{0, kTouchMoved, 128, 864, 64}}, true, false, 0, 0},
        {{{0, kTouchStationary, 128, 864, 0}}, true, false, 0.5f, -0.25f},
        {{{0, kTouchEnded, 128, 864, 0}, {1, kTouchBegan, 320, 480, 0}}, false, false, 0.5f, -0.25f},
        {{{1, kTouchEnded, 320, 480, 0}}, false, true, 0.5f, -0.25f},
        {{}, false, false, 0.5f, -0.25f},
    };
    for (size_t f = 0; f < std::size(frames); ++f)
    {
        uikit::NSRunLoop::mainRunLoop().RunUntil(0.1 * double(f + 1));
        UpdateEngineInput();
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        const ExpectedFrame& expected = frames[f];
        ASSERT_EQ(GetTouchCount(), expected.touches.size());
        for (size_t i = 0; i < expected.touches.size(); ++i)
        {
            Touch touch;
            ASSERT_TRUE(GetTouch(i, touch));
            EXPECT_EQ(touch.id, expected.touches[i].id);
            EXPECT_EQ(touch.phase, expected.touches[i].phase);
            EXPECT_FLOAT_EQ(touch.position.x, expected.touches[i].x);
            EXPECT_FLOAT_EQ(touch.position.y, expected.touches[i].y);
            EXPECT_FLOAT_EQ(touch.deltaPosition.x, expected.touches[i].dx);
        }
        EXPECT_FLOAT_EQ(GetMotionValues().rotationRate.x, 0.5f);
        EXPECT_FLOAT_EQ(GetMotionValues().rotationRate.z, 0.25f);
        EXPECT_EQ(input->GetKey(InputKeyCodeForName("joystick 1 button 14")), expected.buttonA);
        EXPECT_EQ(input->GetKey(InputKeyCodeForName("joystick button 14")), expected.buttonA);
        EXPECT_EQ(input->GetKey(InputKeyCodeForName("joystick 1 button 0")), expected.pause);
        EXPECT_FLOAT_EQ(input->GetJoystickPosition(1, 0), expected.stickX);
        EXPECT_FLOAT_EQ(input->GetJoystickPosition(1, 1), expected.stickY);
    }

    CleanupInput();
    ResetSensorsForTests();
    coremotion::GCController::DisconnectAll();
    coremotion::SensorHardware::Reset();
    GetTouchInputShell() = savedShell;
    gInputFramesView = nullptr;
    window.setRootViewController(nullptr);
    application.Reset();
    ResetIOSScreenState();
    SetGlobalManagerSlot(kInputManager, nullptr);
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    DeleteObjectWithLabel(input, kMemBaseObject);
    DeleteObjectWithLabel(settings, kMemBaseObject);
}
