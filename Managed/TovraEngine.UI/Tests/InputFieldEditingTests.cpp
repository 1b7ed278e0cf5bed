// Editing an input field: in place from the GUI's queued key events on a platform without an
// on-screen keyboard (keys, limits, the copy buffer, ending and cancelling), and through the
// player's on-screen keyboard controller on the player's own platform (typing, done, cancel, a
// line feed that submits).
#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "EngineShell/KeyboardBridge.h"
#include "Kits/UIKit/UIApplication.h"
#include "Managed/TovraEngine.UI/Tests/InputFieldWorld.h"
#include "Runtime/Core/CopyBuffer.h"
#include "Runtime/Settings/GUIEventManager.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputFieldWorld;

constexpr int kShift = 1, kControl = 2;
constexpr int kBackspace = 8, kReturn = 13, kEscape = 27, kDelete = 127, kRight = 275, kLeft = 276, kHome = 278,
              kEnd = 279;

struct Key
{
    int code;
    char16_t character;
    int modifiers;
};
Key Typed(char16_t c)
{
    return Key{c >= u'a' && c <= u'z' ? int(c) : 0, c, 0};
}

// A platform without an on-screen keyboard: the field edits in place.
class InPlaceFields : public InputFieldWorld
{
protected:
    void SetUp() override
    {
        InputFieldWorld::SetUp();
        SetRuntimePlatform(2);
        SetCopyBuffer("");
    }
    void TearDown() override
    {
        SetCopyBuffer("");
        InputFieldWorld::TearDown();
    }
    // Selected through the event system, focused by the next frame's late update.
    void Focus(ui::InputField* field)
    {
        m_System->SetSelectedGameObject(nullptr);
        m_System->SetSelectedGameObject(field->get_gameObject());
        Frame(1.0 / 30);
        ASSERT_TRUE(field->get_isFocused());
        TakeHeard();
    }
    void Press(ui::InputField* field, const std::vector<Key>& keys)
    {
        for (const Key& key : keys) QueueKey(key.code, key.character, key.modifiers);
        SendUpdateSelected(field);
    }
};

TEST_F(InPlaceFields, KeysEditEndAndCancelTheField)
{
    struct Case
    {
        const char* name;
        ui::LineType line;
        const char* text;
        int32_t limit;
        std::vector<Key> keys;
        const char* result;
        bool focused;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"escape restores and still ends", ui::LineType::SingleLine, "start", 0,
         {{kEnd, 0, 0}, Typed(u'x'), {kEscape, 0, 0}}, "start", false,
         {"changed startx", "changed start", "ended start"}},
        {"return ends a single line", ui::LineType::SingleLine, "start", 0, {{kEnd, 0, 0}, {kReturn, u'\r', 0}},
         "start", false, {"ended start"}},
        {"return ends a submitting field", ui::LineType::MultiLineSubmit, "start", 0, {{kReturn, u'\r', 0}}, "start",
         false, {"ended start"}},
        {"return is a line feed in newline mode", ui::LineType::MultiLineNewline, "start", 0,
         {{kEnd, 0, 0}, {kReturn, u'\r', 0}}, "start\n", true, {"changed start\n"}},
        {"backspace at the start does nothing", ui::LineType::SingleLine, "start", 0, {{kHome, 0, 0}, {kBackspace, 0, 0}},
         "start", true, {}},
        {"delete at the end does nothing", ui::LineType::SingleLine, "start", 0, {{kEnd, 0, 0}, {kDelete, 0, 0}},
         "start", true, {}},
        {"backspace and delete inside", ui::LineType::SingleLine, "start", 0,
         {{kHome, 0, 0}, {kRight, 0, 0}, {kRight, 0, 0}, {kBackspace, 0, 0}, {kDelete, 0, 0}}, "srt", true,
         {"changed sart", "changed srt"}},
        {"typing over the selection", ui::LineType::SingleLine, "start", 0, {Typed(u'z')}, "z", true, {"changed z"}},
        {"a single line drops tabs and line feeds", ui::LineType::SingleLine, "ab", 0,
         {{kEnd, 0, 0}, Typed(u'\t'), Typed(u'\n'), Typed(u'c')}, "abc", true, {"changed abc"}},
        {"control-A selects all", ui::LineType::SingleLine, "one two", 0,
         {{kEnd, 0, 0}, {'a', u'a', kControl}, Typed(u'q')}, "q", true, {"changed q"}},
        {"word moves stop after separators", ui::LineType::SingleLine, "one two three", 0,
         {{kEnd, 0, 0}, {kLeft, 0, kControl}, Typed(u'X'), {kHome, 0, 0}, {kRight, 0, kControl}, Typed(u'Y')},
         "one Ytwo Xthree", true, {"changed one two Xthree", "changed one Ytwo Xthree"}},
        {"shift extends the selection", ui::LineType::SingleLine, "abcdef", 0,
         {{kHome, 0, 0}, {kRight, 0, kShift}, {kRight, 0, kShift}, Typed(u'x')}, "xcdef", true, {"changed xcdef"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ui::InputField* field = NewField(0, 0, 150, 20, c.text);
        field->set_lineType(c.line);
        field->set_characterLimit(c.limit);
        Focus(field);
        EXPECT_EQ(field->m_SelectionPosition, 0);
        EXPECT_EQ(field->m_CaretPosition, int32_t(std::string(c.text).size()));
        Press(field, c.keys);
        EXPECT_EQ(Utf8(field->get_text()), c.result);
        EXPECT_EQ(field->get_isFocused(), c.focused);
        EXPECT_EQ(TakeHeard(), c.heard);
        EXPECT_LE(field->m_CaretPosition, qorvax::StringLength(field->get_text()));
        EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0);
        field->set_enabled(false);
    }
}

TEST_F(InPlaceFields, AtTheLimitTheSelectionGoesAndNothingIsInsertedOrRaised)
{
    ui::InputField* field = NewField(0, 0, 150, 20, "abcdef");
    field->set_characterLimit(3);
    Focus(field);
    Press(field, {{kHome, 0, 0}, {kRight, 0, kShift}, {kRight, 0, kShift}, Typed(u'x')});
    EXPECT_EQ(Utf8(field->get_text()), "cdef");
    EXPECT_EQ(field->m_CaretPosition, 0);
    EXPECT_TRUE(TakeHeard().empty());
    Press(field, {Typed(u'y')});
    EXPECT_EQ(Utf8(field->get_text()), "cdef");
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(InPlaceFields, TheCopyBufferKeepsPasswordsOutAndPastesOnlyWhatCanBeTyped)
{
    ui::InputField* field = NewField(0, 0, 150, 20, "plain");
    Focus(field);
    Press(field, {{'c', u'c', kControl}});
    EXPECT_EQ(GetCopyBuffer(), "plain");
    // Cutting empties the field; pasting skips control characters.
    Press(field, {{'x', u'x', kControl}});
    EXPECT_EQ(Utf8(field->get_text()), "");
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"changed "}));
    SetCopyBuffer("ab\x01" "c\td");
    Press(field, {{'v', u'v', kControl}});
    EXPECT_EQ(Utf8(field->get_text()), "abc\td");
    // Control with shift is no shortcut: the key types its character.
    Press(field, {{'a', u'A', kControl | kShift}});
    EXPECT_EQ(Utf8(field->get_text()), "abc\tdA");
    field->set_enabled(false);

    ui::InputField* password = NewField(0, 40, 150, 20, "secret");
    password->set_contentType(ui::InputContentType::Password);
    Focus(password);
    SetCopyBuffer("old");
    Press(password, {{'c', u'c', kControl}});
    EXPECT_EQ(GetCopyBuffer(), "");
    Press(password, {{'x', u'x', kControl}});
    EXPECT_EQ(GetCopyBuffer(), "");
    EXPECT_EQ(Utf8(password->get_text()), "");
}

TEST_F(InPlaceFields, TheSelectAllCommandAndFocusRules)
{
    ui::InputField* field = NewField(0, 0, 150, 20, "words");
    Focus(field);
    Press(field, {{kEnd, 0, 0}});
    EXPECT_EQ(field->m_SelectionPosition, 5);
    QueueCommand(14, "Select All");
    SendUpdateSelected(field);
    EXPECT_EQ(field->m_CaretPosition, 5);
    EXPECT_EQ(field->m_SelectionPosition, 0);
    QueueCommand(14, "Paste");
    SendUpdateSelected(field);
    EXPECT_EQ(field->m_SelectionPosition, 0);

    // Deselecting ends the edit; a field that cannot be used never gains focus.
    m_System->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"ended words"}));
    field->set_interactable(false);
    field->RequestFocus();
    Frame(1.0 / 30);
    EXPECT_FALSE(field->get_isFocused());
    // A read-only field takes no keys.
    field->set_interactable(true);
    field->set_readOnly(true);
    Focus(field);
    Press(field, {Typed(u'q'), {kBackspace, 0, 0}});
    EXPECT_EQ(Utf8(field->get_text()), "words");
}

// A stored event-mode listener hands the ended text to the method it names.
TEST_F(InPlaceFields, AStoredEndEditListenerSetsALabelsText)
{
    ui::InputField* field = NewField(0, 0, 150, 20);
    auto* label = AddScript<ui::Text>(Node("Label", 0, 40, 150, 20));
    auto* listener = qorvax::New<te::Events::PersistentListener>();
    listener->m_Target = label;
    listener->m_MethodName = qorvax::StringNew("set_text");
    listener->m_Mode = te::Events::ListenerMode::FromEvent;
    listener->m_CallState = te::Events::ListenerCallState::RuntimeOn;
    field->get_onEndEdit()->m_PersistentCalls->m_Calls->Add(listener);
    field->get_onEndEdit()->MarkPersistentCallsDirty();
    Focus(field);
    Press(field, {Typed(u'o'), Typed(u'k'), {kReturn, u'\r', 0}});
    EXPECT_EQ(Utf8(label->get_text()), "ok");
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"changed o", "changed ok", "ended ok"}));
}

// The player's platform: the field opens the controller's keyboard and copies it back each frame.
class KeyboardFields : public InputFieldWorld
{
protected:
    void SetUp() override
    {
        InputFieldWorld::SetUp();
        if (IsSkipped()) return;
        m_SavedShell = GetOnScreenKeyboardShell();
        InstallOnScreenKeyboard(GetOnScreenKeyboardShell());
        uikit::SystemKeyboard::Reset();
        m_Window.setRootViewController(&m_RootController);
        m_Window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            KeyboardDelegate::DestroyInstance();
            ResetOnScreenKeyboardRequests();
            uikit::SystemKeyboard::Reset();
            m_Window.setRootViewController(nullptr);
            uikit::UIApplication::sharedApplication().Reset();
            GetOnScreenKeyboardShell() = m_SavedShell;
        }
        InputFieldWorld::TearDown();
    }
    // Selected, activated by the late update, and the keyboard shown as the next repaint does.
    void Focus(ui::InputField* field)
    {
        m_System->SetSelectedGameObject(nullptr);
        m_System->SetSelectedGameObject(field->get_gameObject());
        Frame(1.0 / 30);
        ASSERT_TRUE(field->get_isFocused());
        KeyboardShowIfRequested();
        ASSERT_TRUE(uikit::SystemKeyboard::IsVisible());
        TakeHeard();
    }

    OnScreenKeyboardShell m_SavedShell;
    uikit::UIWindow m_Window{uikit::CGRectMake(0, 0, 320, 480)};
    uikit::UIViewController m_RootController;
};

TEST_F(KeyboardFields, TypingCopiesBackDoneKeepsAndCancelRestores)
{
    ui::InputField* field = NewField(0, 0, 150, 20);
    Focus(field);
    ASSERT_TRUE(SendScriptedKeyboardEvent("type Tovra 42"));
    Frame(1.0 / 30);
    EXPECT_EQ(Utf8(field->get_text()), "Tovra 42");
    EXPECT_EQ(field->m_CaretPosition, 8);
    ASSERT_TRUE(SendScriptedKeyboardEvent("done"));
    Frame(1.0 / 30);
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_FALSE(field->get_wasCanceled());
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"changed Tovra 42", "ended Tovra 42"}));

    Focus(field);
    ASSERT_TRUE(SendScriptedKeyboardEvent("type  and more"));
    Frame(1.0 / 30);
    EXPECT_EQ(Utf8(field->get_text()), "Tovra 42 and more");
    ASSERT_TRUE(SendScriptedKeyboardEvent("cancel"));
    Frame(1.0 / 30);
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ(Utf8(field->get_text()), "Tovra 42");
    const std::vector<std::string> heard = TakeHeard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "changed Tovra 42 and more");
    EXPECT_EQ(heard.back(), "ended Tovra 42");
}

TEST_F(KeyboardFields, KeyboardTextIsValidatedCutAndALineFeedSubmits)
{
    ui::InputField* field = NewField(0, 0, 150, 40);
    field->set_lineType(ui::LineType::MultiLineSubmit);
    Focus(field);
    ASSERT_TRUE(KeyboardDelegate::ExistingInstance()->multiline());
    ASSERT_TRUE(SendScriptedKeyboardEvent("type first\\nsecond"));
    Frame(1.0 / 30);
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(Utf8(field->get_text()), "first");
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"changed first", "ended first"}));

    ui::InputField* number = NewField(0, 60, 150, 20);
    number->set_contentType(ui::InputContentType::IntegerNumber);
    number->set_characterLimit(4);
    Focus(number);
    ASSERT_TRUE(SendScriptedKeyboardEvent("type 1a2-34567"));
    Frame(1.0 / 30);
    EXPECT_EQ(Utf8(number->get_text()), "1234");
    // The keyboard is given the text the field kept.
    EXPECT_EQ(GetOnScreenKeyboardText(), "1234");
    EXPECT_EQ(number->m_CaretPosition, 4);
    EXPECT_TRUE(number->get_isFocused());
}
} // namespace
