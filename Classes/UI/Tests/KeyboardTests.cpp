#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "EngineShell/KeyboardBridge.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"

using namespace uikit;

namespace
{
float gKeyboardTestDensity = 326;
float KeyboardTestDensity()
{
    return gKeyboardTestDensity;
}

// A 320x480 game view in the key window, the system keyboard 216 high, no keyboard controller.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().Reset();
        SystemKeyboard::Reset();
        KeyboardDelegate::DestroyInstance();
        ResetOnScreenKeyboardRequests();
        m_Window.setRootViewController(&m_Root);
        m_Window.makeKeyAndVisible();
        gKeyboardTestDensity = 326;
        KeyboardScreenDensity = &KeyboardTestDensity;
    }
    void TearDown() override
    {
        KeyboardDelegate::DestroyInstance();
        ResetOnScreenKeyboardRequests();
        SystemKeyboard::Reset();
        m_Window.setRootViewController(nullptr);
        UIApplication::sharedApplication().Reset();
    }
    KeyboardDelegate& Keyboard() { return *KeyboardDelegate::ExistingInstance(); }
    void Open(int type, bool multiline = false, const char* text = "start")
    {
        OpenOnScreenKeyboard(type, false, multiline, false, false, text, "hint");
    }

    UIWindow m_Window{CGRectMake(0, 0, 320, 480)};
    UIViewController m_Root;
};

std::string UTF8(uint32_t point)
{
    std::string out;
    if (point < 0x80)
        out += char(point);
    else if (point < 0x800)
        out += {char(0xC0 | (point >> 6)), char(0x80 | (point & 0x3F))};
    else if (point < 0x10000)
        out += {char(0xE0 | (point >> 12)), char(0x80 | ((point >> 6) & 0x3F)), char(0x80 | (point & 0x3F))};
    else
        out += {char(0xF0 | (point >> 18)), char(0x80 | ((point >> 12) & 0x3F)), char(0x80 | ((point >> 6) & 0x3F)),
                char(0x80 | (point & 0x3F))};
    return out;
}
} // namespace

TEST_F(KeyboardTest, OpeningSetsTraitsByType)
{
    for (int type = 0; type <= 7; ++type)
    {
        for (bool multiline : {false, true})
        {
            OpenOnScreenKeyboard(type, type == 1, multiline, type == 2, type == 1, "text", "hint");
            const UITextInputTraits& traits =
                multiline ? static_cast<const UITextInputTraits&>(Keyboard().TextView()) : Keyboard().TextField();
            SCOPED_TRACE(std::to_string(type) + (multiline ? " multi" : " single"));
            EXPECT_EQ(traits.autocapitalizationType,
                      type == 3 || type == 7 ? UITextAutocapitalizationTypeNone : UITextAutocapitalizationTypeSentences);
            EXPECT_EQ(int(traits.keyboardType), type);
            EXPECT_EQ(traits.autocorrectionType, type == 1 ? UITextAutocorrectionTypeDefault : UITextAutocorrectionTypeNo);
            EXPECT_EQ(traits.keyboardAppearance, type == 1 ? UIKeyboardAppearanceAlert : UIKeyboardAppearanceDefault);
            EXPECT_EQ(traits.secureTextEntry, type == 2);
            EXPECT_TRUE(IsOnScreenKeyboardActive());
            EXPECT_FALSE(IsOnScreenKeyboardDone());
        }
    }
    EXPECT_EQ(Keyboard().TextField().placeholder, "hint");
    // A null text opens with the empty string.
    OpenOnScreenKeyboard(0, false, false, false, false, nullptr, nullptr);
    EXPECT_EQ(GetOnScreenKeyboardText(), "");
}

TEST_F(KeyboardTest, HiddenInputOnlyForTextKeyboards)
{
    SetOnScreenKeyboardInputHidden(true);
    for (int type = 0; type <= 7; ++type)
    {
        Open(type);
        ShowOnScreenKeyboard();
        const bool hidden = type <= 3 || type == 7;
        SCOPED_TRACE(type);
        EXPECT_TRUE(SystemKeyboard::IsVisible());
        EXPECT_EQ(Keyboard().inputHidden(), hidden);
        EXPECT_EQ(Keyboard().EditView()->hidden, hidden);
        EXPECT_EQ(Keyboard().InputView()->hidden, hidden);
        EXPECT_EQ(Keyboard().TextField().returnKeyType, hidden ? UIReturnKeyDone : UIReturnKeyDefault);
        HideOnScreenKeyboard();
        EXPECT_FALSE(SystemKeyboard::IsVisible());
    }
    // Turning the request off while shown brings the editor back at once.
    Open(0);
    ShowOnScreenKeyboard();
    SetOnScreenKeyboardInputHidden(false);
    EXPECT_FALSE(Keyboard().EditView()->hidden);
}

TEST_F(KeyboardTest, EmojiAreRefusedInTheFieldAndAcceptedInTheView)
{
    struct Case
    {
        std::string text;
        bool emoji;
    };
    const Case cases[] = {
        {UTF8(0x1D000), true},  {UTF8(0x1F9FF), true},  {UTF8(0x1CFFF), false}, {UTF8(0x1FA00), false},
        {UTF8(0x2100), true},   {UTF8(0x27FF), true},   {UTF8(0x20FF), false},  {UTF8(0x2800), false},
        {UTF8(0x2900), true},   {UTF8(0x297F), true},   {UTF8(0x28FF), false},  {UTF8(0x2980), false},
        {UTF8(0x2B05), true},   {UTF8(0x2BFF), true},   {UTF8(0x2B04), false},  {UTF8(0x2C00), false},
        // Keycaps, and the raised hands with a presentation selector.
        {"1" + UTF8(0x20E3), true}, {UTF8(0x270A) + UTF8(0xFE0F), true}, {UTF8(0x270E) + UTF8(0xFE0F), false},
        // An accented letter is two units but no emoji; an emoji later in the text still counts.
        {"e" + UTF8(0x0301), false}, {"abc", false}, {"ab" + UTF8(0x1F600), true},
    };
    Open(0);
    ShowOnScreenKeyboard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ContainsEmojiSequence(c.text), c.emoji);
        Keyboard().TextField().text.clear();
        EXPECT_EQ(Keyboard().TextField().InsertText(c.text), !c.emoji);
        EXPECT_EQ(Keyboard().TextField().text.empty(), c.emoji);
    }
    HideOnScreenKeyboard();
    Open(0, true, "");
    ShowOnScreenKeyboard();
    for (const Case& c : cases)
        Keyboard().TextView().InsertText(c.text);
    std::string all;
    for (const Case& c : cases)
        all += c.text;
    EXPECT_EQ(GetOnScreenKeyboardText(), all);
}

TEST_F(KeyboardTest, DoneKeepsTheTypedTextAndCancelGivesTheInitialText)
{
    struct Case
    {
        const char* how;
        bool canceled;
        const char* text;
    };
    const Case cases[] = {{"done", false, "start!"}, {"return", false, "start!"}, {"cancel", true, "start"}};
    for (const Case& c : cases)
    {
        Open(0);
        ShowOnScreenKeyboard();
        ASSERT_TRUE(Keyboard().TextField().isFirstResponder());
        Keyboard().TextField().InsertText("!");
        const std::string how = c.how;
        if (how == "done")
            Keyboard().FieldToolbar().ItemOf(UIBarButtonItem::Done)->Tap();
        else if (how == "cancel")
            Keyboard().FieldToolbar().ItemOf(UIBarButtonItem::Cancel)->Tap();
        else
            EXPECT_TRUE(Keyboard().TextField().PressReturn());
        SCOPED_TRACE(how);
        EXPECT_TRUE(IsOnScreenKeyboardDone());
        EXPECT_EQ(WasOnScreenKeyboardCanceled(), c.canceled);
        EXPECT_EQ(GetOnScreenKeyboardText(), c.text);
        // The system keyboard went away and told the controller.
        EXPECT_FALSE(SystemKeyboard::IsVisible());
        EXPECT_FALSE(IsOnScreenKeyboardActive());
        EXPECT_EQ(Keyboard().EditView()->superview(), nullptr);
    }
}

TEST_F(KeyboardTest, OnlyTheKeyboardsOwnFieldEndsItsInput)
{
    // Opened, not yet shown: another field of the application edits and ends.
    Open(0);
    UITextField other(CGRectMake(0, 0, 100, 30));
    m_Root.view()->addSubview(&other);
    other.becomeFirstResponder();
    other.resignFirstResponder();
    EXPECT_FALSE(IsOnScreenKeyboardDone());
    ShowOnScreenKeyboard();
    Keyboard().TextField().resignFirstResponder();
    EXPECT_TRUE(IsOnScreenKeyboardDone());
}

TEST_F(KeyboardTest, PlacementAboveTheKeyboardAndTheArea)
{
    // Single line: the field's toolbar above the keyboard, under the status bar's height.
    Open(0);
    ShowOnScreenKeyboard();
    const CGRect bar = Keyboard().EditView()->frame;
    EXPECT_DOUBLE_EQ(bar.origin.y, 264 - 64 - 20);
    EXPECT_DOUBLE_EQ(bar.size.width, 320);
    EXPECT_DOUBLE_EQ(Keyboard().TextField().frame.size.width, 320 - 54 - 100);
    EXPECT_EQ(Keyboard().EditView()->superview(), m_Root.view());
    CGRect area = Keyboard().queryArea();
    EXPECT_DOUBLE_EQ(area.origin.y, 264 - 64 - 20);
    EXPECT_DOUBLE_EQ(area.size.height, 480 - (264 - 64 - 20));

    // A keyboard frame at or below the view's bottom counts as hidden.
    SystemKeyboard::MoveTo(CGRectMake(0, 480, 320, 216));
    area = Keyboard().queryArea();
    EXPECT_DOUBLE_EQ(area.size.width, 0);
    EXPECT_DOUBLE_EQ(area.size.height, 0);
    EXPECT_TRUE(Keyboard().EditView()->hidden);
    HideOnScreenKeyboard();

    // Multi-line: the editor is 75 points high on a dense screen, else 100.
    for (float density : {326.0f, 300.0f})
    {
        gKeyboardTestDensity = density;
        Open(0, true);
        ShowOnScreenKeyboard();
        SCOPED_TRACE(density);
        EXPECT_DOUBLE_EQ(Keyboard().EditView()->frame.origin.y, 264 - 64);
        EXPECT_DOUBLE_EQ(Keyboard().EditView()->frame.size.height, density > 300 ? 75 : 100);
        EXPECT_EQ(Keyboard().TextView().inputAccessoryView, &Keyboard().ViewToolbar());
        HideOnScreenKeyboard();
    }
}

TEST_F(KeyboardTest, ConstructionsShowAtTheNextRepaint)
{
    KeyboardRecord first, second;
    KeyboardCreate(first, "one", 0, false, false, false, false, "");
    KeyboardCreate(second, "two", 0, false, false, false, false, "");
    EXPECT_FALSE(SystemKeyboard::IsVisible());
    KeyboardShowIfRequested();
    EXPECT_TRUE(SystemKeyboard::IsVisible());
    EXPECT_EQ(KeyboardGetText(), "two");

    // Set inactive before the repaint: hidden and done, then the pending show brings it back.
    KeyboardCreate(first, "three", 0, false, false, false, false, "");
    KeyboardSetActive(false);
    EXPECT_FALSE(SystemKeyboard::IsVisible());
    EXPECT_TRUE(KeyboardIsDone());
    KeyboardShowIfRequested();
    EXPECT_TRUE(SystemKeyboard::IsVisible());
    EXPECT_TRUE(KeyboardIsActive());
    KeyboardHide();
    EXPECT_FALSE(SystemKeyboard::IsVisible());
}

TEST_F(KeyboardTest, RotationTakesTheEditorDownAndBack)
{
    Open(0);
    ShowOnScreenKeyboard();
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(SystemKeyboard::IsVisible());
    EXPECT_EQ(CATransaction::Depth(), 0);
    KeyboardDelegate::FinishReorientation();
    EXPECT_TRUE(SystemKeyboard::IsVisible());
    EXPECT_TRUE(Keyboard().TextField().isFirstResponder());
    // Nothing to bring back a second time.
    HideOnScreenKeyboard();
    KeyboardDelegate::FinishReorientation();
    EXPECT_FALSE(SystemKeyboard::IsVisible());
}

TEST_F(KeyboardTest, QueriesBeforeTheControllerAndASecondInitialisation)
{
    EXPECT_FALSE(IsOnScreenKeyboardActive() || IsOnScreenKeyboardDone() || WasOnScreenKeyboardCanceled());
    EXPECT_EQ(GetOnScreenKeyboardText(), "");
    ShowOnScreenKeyboard();
    HideOnScreenKeyboard();
    EXPECT_EQ(KeyboardDelegate::ExistingInstance(), nullptr);

    std::vector<std::string> failed;
    SetAssertionHandler([&](const char* condition, const char*, int) { failed.push_back(condition); });
    KeyboardDelegate::Initialize();
    KeyboardDelegate::Initialize();
    SetAssertionHandler(nullptr);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("[KeyboardDelegate Initialize] called after creating keyboard"), std::string::npos);
}

// The event files' keyboard lines type on the system keyboard into the shown editor and tap the
// shown toolbar; without a shown keyboard, or malformed, a line is refused and logged.
TEST_F(KeyboardTest, EventLinesTypeAndEndTheShownKeyboard)
{
    std::vector<std::string> log;
    SetSystemLogSink([&](const std::string& line) { log.push_back(line); });
    struct Case
    {
        bool multiline;
        std::vector<const char*> lines;
        bool done, canceled;
        const char* text;
    };
    const Case cases[] = {
        {false, {"keyboard type Tovra 42", "keyboard done"}, true, false, "startTovra 42"},
        {false, {"keyboard type Tovra", "keyboard type  42", "keyboard cancel"}, true, true, "start"},
        // The field's return key ends it: what follows the line feed is never typed.
        {false, {"keyboard type ab\\ncd"}, true, false, "startab"},
        {true, {"keyboard type ab\\ncd\\\\", "keyboard done"}, true, false, "startab\ncd\\"},
        {true, {"keyboard type x", "keyboard cancel"}, true, true, "start"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines.front());
        Open(0, c.multiline);
        ShowOnScreenKeyboard();
        for (const char* line : c.lines)
            EXPECT_TRUE(UIApplication::sharedApplication().SendScriptedEvent(line)) << line;
        EXPECT_EQ(IsOnScreenKeyboardDone(), c.done);
        EXPECT_EQ(WasOnScreenKeyboardCanceled(), c.canceled);
        EXPECT_EQ(c.multiline ? Keyboard().TextView().text : Keyboard().TextField().text,
                  c.canceled ? std::string(c.text) + (c.multiline ? "x" : "Tovra 42") : std::string(c.text));
        EXPECT_EQ(GetOnScreenKeyboardText(), c.text);
        EXPECT_FALSE(SystemKeyboard::IsVisible());
    }
    EXPECT_TRUE(log.empty());

    // After done nothing is shown; a keyboard opened but not yet shown takes no lines either.
    EXPECT_FALSE(SendScriptedKeyboardEvent("type more"));
    Open(0);
    EXPECT_FALSE(SendScriptedKeyboardEvent("done"));
    ShowOnScreenKeyboard();
    for (const char* bad : {"", "type", "dance", "done now", "cancel 1"})
        EXPECT_FALSE(SendScriptedKeyboardEvent(bad)) << bad;
    EXPECT_EQ(Keyboard().TextField().text, "start");
    EXPECT_FALSE(IsOnScreenKeyboardDone());
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "bad scripted keyboard event (no keyboard shown): keyboard type more");
    EXPECT_EQ(log[3], "bad scripted keyboard event (malformed): keyboard type");
    SetSystemLogSink(nullptr);
}
