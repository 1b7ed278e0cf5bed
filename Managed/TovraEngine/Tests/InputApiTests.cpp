// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// Input, touches and the on-screen keyboard as scripts see them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineShell/KeyboardBridge.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/UIKit/Views.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputManager.h"

using namespace TovraEngine;
using managed_api_tests::RaisedExceptionClass;

namespace
{
uikit::UIView* gInputApiView = nullptr;
uikit::UIView* InputApiMainView()
{
    return gInputApiView;
}

// An input manager in its slot and a 320x480-point game view on a 640x960-pixel screen.
struct InputApi : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        input->Reset();
        SetGlobalManagerSlot(kInputManager, input);
        ResetIOSScreenState();
        GetIOSScreenState().screenWidth = 640;
        GetIOSScreenState().screenHeight = 960;
        gInputApiView = &view;
        savedShell = GetTouchInputShell();
        GetTouchInputShell() = TouchInputShell();
        GetTouchInputShell().mainView = &InputApiMainView;
        ResetInputForGraphics();
    }
    void TearDown() override
    {
        CleanupInput();
        GetTouchInputShell() = savedShell;
        gInputApiView = nullptr;
        ResetIOSScreenState();
        SetGlobalManagerSlot(kInputManager, nullptr);
        DeleteObjectWithLabel(input, kMemBaseObject);
    }
    uikit::UITouch Finger(uint64_t identity, uikit::UITouch::Phase phase, double x, double y)
    {
        uikit::UITouch t;
        t.identity = identity;
        t.phase = phase;
        t.location = t.previousLocation = {x, y};
        t.tapCount = 2;
        t.view = &view;
        return t;
    }

    InputManager* input = nullptr;
    uikit::UIView view{uikit::CGRectMake(0, 0, 320, 480)};
    TouchInputShell savedShell;
};

const std::string kArgumentException = "System.ArgumentException";
} // namespace

TEST_F(InputApi, KeyCodesAndMouseButtonsAcceptTheirRangesOnly)
{
    input->SetKeyState(569, true);
    input->SetKeyState(329, true);
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        std::string raises;
        bool result;
    };
    const Case cases[] = {
        {"key 0 is no key", [] { return Input::GetKeyDown(0); }, "", false},
        {"key 569 is the last", [] { return Input::GetKeyDown(569); }, "", true},
        {"key 570", [] { return Input::GetKeyDown(570); }, kArgumentException, false},
        {"key -1", [] { return Input::GetKeyDown(-1); }, kArgumentException, false},
        {"button 6 reads key 329", [] { return Input::GetMouseButton(6); }, "", true},
        {"button 6 went down", [] { return Input::GetMouseButtonDown(6); }, "", true},
        {"button 6 did not go up", [] { return Input::GetMouseButtonUp(6); }, "", false},
        {"button 7", [] { return Input::GetMouseButton(7); }, kArgumentException, false},
        {"button -1 down", [] { return Input::GetMouseButtonDown(-1); }, kArgumentException, false},
        {"button 7 up", [] { return Input::GetMouseButtonUp(7); }, kArgumentException, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool result = !c.result;
        EXPECT_EQ(RaisedExceptionClass([&] { result = c.call(); }), c.raises);
        if (c.raises.empty())
        {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST_F(InputApi, AxesButtonsMouseAndComposition)
{
    std::vector<InputAxis>& axes = input->GetAxes();
    axes.clear();
    for (int joystickAxis = 0; joystickAxis < 2; ++joystickAxis)
    {
        InputAxis axis;
        axis.SetName("Tilt");
        axis.type = kAxisTypeJoystickAxis;
        axis.joyNum = 1;
        axis.axis = joystickAxis;
        axis.sensitivity = 1.0f;
        axis.dead = 0.0f;
        axes.push_back(axis);
    }
    input->SetJoystickPosition(1, 0, 0.5f);
    input->SetJoystickPosition(1, 1, -0.8f);
    input->ProcessInput(0.02f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(qorvax::StringNew("Tilt")), -0.8f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(qorvax::StringNew("Nothing")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(qorvax::StringNew("Nothing")));

    input->SetMousePosition(Vector2f(12, 34));
    input->SetMouseScrollDelta(Vector2f(0, -3));
    const Vector3 position = Input::get_mousePosition();
    EXPECT_EQ(position.x, 12.0f);
    EXPECT_EQ(position.y, 34.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -3.0f);
    EXPECT_FALSE(Input::get_mousePresent());

    Input::set_imeCompositionMode(IMECompositionMode::On);
    EXPECT_EQ(input->GetIMECompositionMode(), 1);
    Input::set_compositionCursorPos(Vector2{5, 6});
    EXPECT_EQ(input->GetCompositionCursorPos().y, 6.0f);
    input->SetCompositionString("かな");
    EXPECT_EQ(qorvax::StringToUTF8(Input::get_compositionString()), "かな");
}

// A touch reaches scripts byte for byte; indices outside the frame's touches raise.
TEST_F(InputApi, TouchesOfTheFrame)
{
    using P = uikit::UITouch;
    const P a = Finger(1, P::Began, 10, 20), b = Finger(2, P::Began, 160, 240);
    ProcessTouches({a, b}, {a, b});
    UpdateTouchesForFrame();
    ASSERT_EQ(Input::get_touchCount(), 2);
    const TovraEngine::Touch second = Input::GetTouch(1);
    EXPECT_EQ(second.get_fingerId(), 1);
    EXPECT_EQ(second.get_phase(), TovraEngine::TouchPhase::Began);
    EXPECT_EQ(second.get_position().x, 320.0f);
    EXPECT_EQ(second.get_position().y, 480.0f);
    EXPECT_EQ(second.get_rawPosition().x, 160.0f);
    EXPECT_EQ(second.get_tapCount(), 2);
    EXPECT_EQ(second.get_type(), TouchType::Direct);
    EXPECT_EQ(second.get_pressure(), 1.0f);
    qorvax::Array<TovraEngine::Touch>* touches = Input::get_touches();
    ASSERT_EQ(qorvax::ArrayLength(touches), 2u);
    EXPECT_EQ((*touches)[0].get_position().y, 920.0f);
    EXPECT_EQ(RaisedExceptionClass([] { Input::GetTouch(2); }), kArgumentException);
    EXPECT_EQ(RaisedExceptionClass([] { Input::GetTouch(-1); }), kArgumentException);

    ProcessTouches({Finger(1, P::Ended, 10, 20), Finger(2, P::Ended, 160, 240)}, {});
    UpdateTouchesForFrame();
    EXPECT_EQ(Input::GetTouch(0).get_phase(), TovraEngine::TouchPhase::Ended);
    UpdateTouchesForFrame();
    EXPECT_EQ(Input::get_touchCount(), 0);
    EXPECT_EQ(RaisedExceptionClass([] { Input::GetTouch(0); }), kArgumentException);
}

namespace
{
// The shell's single keyboard, as far as the script calls can see it.
struct KeyboardDouble
{
    std::vector<std::string> calls;
    std::string text;
    bool active = false, done = false, canceled = false;
};
KeyboardDouble* gKeyboardDouble = nullptr;

struct KeyboardApi : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        saved = GetOnScreenKeyboardShell();
        gKeyboardDouble = &keyboard;
        OnScreenKeyboardShell& shell = GetOnScreenKeyboardShell();
        shell.open = [](int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                        const char* placeholder) {
            gKeyboardDouble->calls.push_back("open " + std::to_string(type) + " " + std::to_string(autocorrection) +
                                             std::to_string(multiline) + std::to_string(secure) +
                                             std::to_string(alert) + " '" + text + "' '" + placeholder + "'");
            gKeyboardDouble->text = text;
        };
        shell.show = [] {
            gKeyboardDouble->calls.push_back("show");
            gKeyboardDouble->active = true;
        };
        shell.hide = [] {
            gKeyboardDouble->calls.push_back("hide");
            gKeyboardDouble->active = false;
        };
        shell.setText = [](const char* text) { gKeyboardDouble->text = text; };
        shell.getText = [] { return gKeyboardDouble->text; };
        shell.setInputHidden = [](bool hidden) { gKeyboardDouble->calls.push_back("hidden " + std::to_string(hidden)); };
        shell.isActive = [] { return gKeyboardDouble->active; };
        shell.isDone = [] { return gKeyboardDouble->done; };
        shell.wasCanceled = [] { return gKeyboardDouble->canceled; };
    }
    void TearDown() override
    {
        KeyboardShowIfRequested();
        GetOnScreenKeyboardShell() = saved;
        gKeyboardDouble = nullptr;
    }
    KeyboardDouble keyboard;
    OnScreenKeyboardShell saved;
};
} // namespace

TEST_F(KeyboardApi, OpenPassesItsArgumentsAndShowsAtTheNextRepaint)
{
    TouchScreenKeyboard* board = TouchScreenKeyboard::Open(qorvax::StringNew("héllo"),
                                                           TouchScreenKeyboardType::EmailAddress, false, true, false,
                                                           true, qorvax::StringNew("name"));
    ASSERT_EQ(keyboard.calls.size(), 1u);
    EXPECT_EQ(keyboard.calls[0], "open 7 0101 'héllo' 'name'");
    ASSERT_NE(board->m_Ptr.value, 0);
    const KeyboardRecord* record = reinterpret_cast<const KeyboardRecord*>(board->m_Ptr.value);
    EXPECT_EQ(record->keyboardType, 7);
    EXPECT_TRUE(record->multiline);
    EXPECT_TRUE(record->alert);
    EXPECT_FALSE(board->get_active());
    KeyboardShowIfRequested();
    EXPECT_TRUE(board->get_active());

    board->set_text(qorvax::StringNew("typed"));
    EXPECT_EQ(qorvax::StringToUTF8(board->get_text()), "typed");
    keyboard.done = true;
    EXPECT_TRUE(board->get_done());
    EXPECT_FALSE(board->get_wasCanceled());
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_EQ(keyboard.calls.back(), "hidden 1");
    board->Finalize();
}

// Two objects share the one keyboard; a destroyed one answers neutrally and changes nothing.
TEST_F(KeyboardApi, DestroyedRecordAnswersNeutrally)
{
    TouchScreenKeyboard* first = TouchScreenKeyboard::Open(qorvax::StringNew("a"), TouchScreenKeyboardType::Default, true, false);
    TouchScreenKeyboard* second = TouchScreenKeyboard::Open(qorvax::StringNew("b"), TouchScreenKeyboardType::Default, true, false);
    KeyboardShowIfRequested();
    EXPECT_TRUE(first->get_active());
    second->set_active(false);
    EXPECT_FALSE(first->get_active());
    first->set_active(true);

    first->Finalize();
    EXPECT_EQ(first->m_Ptr.value, 0);
    EXPECT_EQ(qorvax::StringToUTF8(first->get_text()), "");
    EXPECT_FALSE(first->get_active());
    const size_t calls = keyboard.calls.size();
    first->set_active(false);
    first->set_text(qorvax::StringNew("ignored"));
    first->Finalize();
    EXPECT_EQ(keyboard.calls.size(), calls);
    EXPECT_TRUE(second->get_active());
    EXPECT_EQ(qorvax::StringToUTF8(second->get_text()), "b");
    second->Finalize();
}

// The shorter forms fill in what they leave out: not secure, no alert, no placeholder.
TEST_F(KeyboardApi, ShorterOpenFormsPassTheirDefaults)
{
    struct Case
    {
        const char* what;
        std::function<TouchScreenKeyboard*()> open;
        std::string call;
    };
    const Case cases[] = {
        {"four arguments",
         [] { return TouchScreenKeyboard::Open(qorvax::StringNew("x"), TouchScreenKeyboardType::URL, true, true); },
         "open 3 1100 'x' ''"},
        {"five arguments",
         [] { return TouchScreenKeyboard::Open(qorvax::StringNew("y"), TouchScreenKeyboardType::NumberPad, false, false, true); },
         "open 4 0010 'y' ''"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        keyboard.calls.clear();
        TouchScreenKeyboard* board = c.open();
        ASSERT_EQ(keyboard.calls.size(), 1u);
        EXPECT_EQ(keyboard.calls[0], c.call);
        const KeyboardRecord* record = reinterpret_cast<const KeyboardRecord*>(board->m_Ptr.value);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->alert);
        board->Finalize();
    }
}

TEST(KeyboardSupport, FollowsThePlatformNumber)
{
    managed_api_tests::EnsureManagedRuntime();
    for (int32_t platform : {8, 11, 21, 22, 23, 26, 30, 31})
        EXPECT_TRUE(TouchScreenKeyboard::SupportedOnPlatform(RuntimePlatform(platform))) << platform;
    for (int32_t platform : {-1, 0, 9, 10, 18, 19, 20, 24, 25, 27, 28, 29, 32})
        EXPECT_FALSE(TouchScreenKeyboard::SupportedOnPlatform(RuntimePlatform(platform))) << platform;
    // This player is platform 8, and touch input is always there.
    EXPECT_TRUE(TouchScreenKeyboard::get_supportedOnPlatform());
    EXPECT_TRUE(Input::get_touchInputSupported());
}
