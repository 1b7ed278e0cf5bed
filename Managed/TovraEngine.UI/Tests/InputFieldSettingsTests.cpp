// The input field's settings: content-type presets and what makes a field custom, the clamped
// limit, the validation rules character by character, replacing the whole text under a limit and
// a validation, the password's stored characters, and older data read under former names.
#include <string>
#include <vector>

#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine.UI/Tests/InputFieldWorld.h"
#include "Managed/TovraEngine.UI/Tests/StoredFields.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputFieldWorld;

// An input field as older scene data stored it.
class FormerInputField : public te::QorvaxBehaviour
{
public:
    qorvax::String* mValue;
    int32_t characterLimit;
    ui::CharacterValidation validation;
    ui::InputType inputType;
    char16_t asteriskChar;
    QORVAX_CLASS(FormerInputField, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerInputField")
    {
        c.Field("mValue", &FormerInputField::mValue).Attribute(qorvax::type<te::SerializeField>);
        c.Field("characterLimit", &FormerInputField::characterLimit).Attribute(qorvax::type<te::SerializeField>);
        c.Field("validation", &FormerInputField::validation).Attribute(qorvax::type<te::SerializeField>);
        c.Field("inputType", &FormerInputField::inputType).Attribute(qorvax::type<te::SerializeField>);
        c.Field("asteriskChar", &FormerInputField::asteriskChar).Attribute(qorvax::type<te::SerializeField>);
    }
};
const ui_tests::UITestClass kFormerInputField{&qorvax::ClassOf<FormerInputField>};

// Upper-cases letters and refuses everything else; counts its calls.
class ValidatorProbe : public te::QorvaxBehaviour
{
public:
    int32_t calls;
    char16_t Shout(qorvax::String*, int32_t, char16_t c)
    {
        ++calls;
        return c >= u'a' && c <= u'z' ? char16_t(c - 32) : char16_t(0);
    }
    QORVAX_CLASS(ValidatorProbe, te::QorvaxBehaviour, "UITests.dll", "UITests", "ValidatorProbe")
    {
        c.Field("calls", &ValidatorProbe::calls);
        c.Method("Shout", &ValidatorProbe::Shout);
    }
};
const ui_tests::UITestClass kValidatorProbe{&qorvax::ClassOf<ValidatorProbe>};

using Fields = InputFieldWorld;

TEST_F(Fields, ContentTypesFillTheirPresetsAndALaterSettingMakesTheFieldCustom)
{
    ui::InputField* field = NewField(0, 0, 100, 20);
    EXPECT_EQ(field->get_contentType(), ui::InputContentType::Standard);
    EXPECT_EQ(field->get_asteriskChar(), u'*');
    EXPECT_FLOAT_EQ(field->get_caretBlinkRate(), 0.85f);
    EXPECT_EQ(field->get_caretWidth(), 1);
    EXPECT_FLOAT_EQ(field->m_SelectionColor.a, 192 / 255.0f);

    struct Case
    {
        ui::InputContentType type;
        ui::InputType input;
        te::TouchScreenKeyboardType keyboard;
        ui::CharacterValidation validation;
    };
    using KT = te::TouchScreenKeyboardType;
    using CV = ui::CharacterValidation;
    const Case cases[] = {
        {ui::InputContentType::Autocorrected, ui::InputType::AutoCorrect, KT::Default, CV::None},
        {ui::InputContentType::IntegerNumber, ui::InputType::Standard, KT::NumberPad, CV::Integer},
        {ui::InputContentType::DecimalNumber, ui::InputType::Standard, KT::NumbersAndPunctuation, CV::Decimal},
        {ui::InputContentType::Alphanumeric, ui::InputType::Standard, KT::ASCIICapable, CV::Alphanumeric},
        {ui::InputContentType::Name, ui::InputType::Standard, KT::Default, CV::Name},
        {ui::InputContentType::EmailAddress, ui::InputType::Standard, KT::EmailAddress, CV::EmailAddress},
        {ui::InputContentType::Password, ui::InputType::Password, KT::Default, CV::None},
        {ui::InputContentType::Pin, ui::InputType::Password, KT::NumberPad, CV::Integer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        field->set_contentType(ui::InputContentType::Standard);
        field->set_lineType(ui::LineType::MultiLineNewline);
        field->set_contentType(c.type);
        EXPECT_EQ(field->get_contentType(), c.type);
        EXPECT_EQ(field->get_inputType(), c.input);
        EXPECT_EQ(field->get_keyboardType(), c.keyboard);
        EXPECT_EQ(field->get_validation(), c.validation);
        // The two free-form presets leave the line type alone; every other one is single line.
        EXPECT_EQ(field->get_lineType(), c.type == ui::InputContentType::Autocorrected ? ui::LineType::MultiLineNewline
                                                                                     : ui::LineType::SingleLine);
    }

    field->set_contentType(ui::InputContentType::IntegerNumber);
    field->set_keyboardType(KT::PhonePad);
    EXPECT_EQ(field->get_contentType(), ui::InputContentType::Custom);
    EXPECT_EQ(field->get_validation(), CV::Integer);
    EXPECT_EQ(field->get_lineType(), ui::LineType::SingleLine);

    // A custom field keeps its settings when custom is set again; the same value changes nothing.
    field->set_contentType(ui::InputContentType::Custom);
    EXPECT_EQ(field->get_keyboardType(), KT::PhonePad);
    field->set_contentType(ui::InputContentType::IntegerNumber);
    field->set_keyboardType(KT::NumberPad);
    field->set_validation(CV::Integer);
    EXPECT_EQ(field->get_contentType(), ui::InputContentType::IntegerNumber);

    field->set_lineType(ui::LineType::MultiLineNewline);
    EXPECT_EQ(field->get_contentType(), ui::InputContentType::Custom);
    field->set_contentType(ui::InputContentType::Standard);
    field->set_lineType(ui::LineType::MultiLineNewline);
    EXPECT_EQ(field->get_contentType(), ui::InputContentType::Standard);
    EXPECT_TRUE(field->get_multiLine());

    field->set_characterLimit(-3);
    EXPECT_EQ(field->get_characterLimit(), 0);
    field->set_characterLimit(7);
    EXPECT_EQ(field->get_characterLimit(), 7);
}

TEST_F(Fields, CharactersAreValidatedByTheRuleOfTheField)
{
    ui::InputField* field = NewField(0, 0, 100, 20);
    using CV = ui::CharacterValidation;
    struct Case
    {
        CV validation;
        const char16_t* text;
        int32_t position;
        char16_t typed, result;
    };
    const Case cases[] = {
        {CV::Integer, u"12", 0, u'-', u'-'},
        {CV::Integer, u"-12", 0, u'5', 0},
        {CV::Integer, u"12", 2, u'-', 0},
        {CV::Integer, u"12", 1, u'7', u'7'},
        {CV::Integer, u"12", 2, u'.', 0},
        {CV::Decimal, u"1.5", 3, u'.', 0},
        {CV::Decimal, u"15", 1, u'.', u'.'},
        {CV::Decimal, u"15", 1, u'x', 0},
        {CV::Alphanumeric, u"ab", 2, u'_', 0},
        {CV::Alphanumeric, u"ab", 2, u'Z', u'Z'},
        {CV::Alphanumeric, u"ab", 2, u'\u00e9', 0},
        {CV::Name, u"", 0, u'j', u'J'},
        {CV::Name, u"Jo", 2, u'H', u'h'},
        {CV::Name, u"O'", 1, u'B', u'B'},
        {CV::Name, u"John ", 4, u' ', 0},
        {CV::Name, u"John", 3, u'\'', u'\''},
        {CV::Name, u"Jo'hn", 4, u'\'', 0},
        {CV::Name, u"John", 3, u'1', 0},
        {CV::Name, u"", 0, u'\u00e9', u'\u00c9'},
        {CV::EmailAddress, u"a@b", 3, u'@', 0},
        {CV::EmailAddress, u"ab", 2, u'@', u'@'},
        {CV::EmailAddress, u"a.", 1, u'.', 0},
        {CV::EmailAddress, u".a", 0, u'.', 0},
        {CV::EmailAddress, u"ab", 1, u'.', u'.'},
        {CV::EmailAddress, u"ab", 2, u'+', u'+'},
        {CV::EmailAddress, u"ab", 2, u' ', 0},
        {CV::None, u"ab", 2, u'\u00e9', u'\u00e9'},
    };
    for (const Case& c : cases)
    {
        field->m_CharacterValidation = c.validation;
        // Typed where the caret stands.
        field->m_CaretPosition = field->m_SelectionPosition = c.position;
        qorvax::String* text = qorvax::StringNew(std::u16string_view(c.text));
        EXPECT_EQ(int(field->Validate(text, c.position, c.typed)), int(c.result))
            << int(c.validation) << " " << InputFieldWorld::Utf8(text) << " at " << c.position << ": " << int(c.typed);
    }

    // The keystrokes of a name, each at the end of what was accepted.
    field->m_CharacterValidation = CV::Name;
    std::u16string typed;
    for (char16_t key : std::u16string(u"john  smith"))
    {
        field->m_CaretPosition = field->m_SelectionPosition = int32_t(typed.size());
        const char16_t accepted =
            field->Validate(qorvax::StringNew(std::u16string_view(typed)), int32_t(typed.size()), key);
        if (accepted != 0) typed += accepted;
    }
    EXPECT_EQ(typed, u"John Smith");

    // A disabled field validates nothing.
    field->m_CharacterValidation = CV::Integer;
    field->set_enabled(false);
    EXPECT_EQ(field->Validate(qorvax::StringNew("12"), 2, u'x'), u'x');
}

TEST_F(Fields, ReplacingTheTextCutsItToTheLimitAndValidatesEachCharacter)
{
    ui::InputField* field = NewField(0, 0, 100, 20);
    field->set_characterLimit(4);
    field->set_text(qorvax::StringNew("abcdef"));
    EXPECT_EQ(Utf8(field->get_text()), "abcd");
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"changed abcd"}));
    // The same text again changes nothing and raises nothing.
    field->set_text(qorvax::StringNew("abcd"));
    EXPECT_TRUE(TakeHeard().empty());

    field->set_text(qorvax::StringNew(""));
    field->set_validation(ui::CharacterValidation::Alphanumeric);
    field->set_text(qorvax::StringNew("abcdef"));
    EXPECT_EQ(Utf8(field->get_text()), "abcd");
    // Only the first four offered are considered, whether or not they pass.
    field->set_text(qorvax::StringNew("a_b_cd"));
    EXPECT_EQ(Utf8(field->get_text()), "ab");
    EXPECT_EQ(field->m_CaretPosition, 2);

    field->set_characterLimit(0);
    field->set_text(qorvax::StringNew(""));
    field->set_validation(ui::CharacterValidation::Integer);
    field->set_text(qorvax::StringNew("-1-2x3"));
    EXPECT_EQ(Utf8(field->get_text()), "-123");
    EXPECT_EQ(field->m_CaretPosition, 4);

    // A validation hook of the script's own decides over the field's rule.
    auto* probe = AddScript<ValidatorProbe>(NewGameObject("Validator"));
    field->set_onValidateInput(static_cast<ui::ValidateInputHandler*>(qorvax::DelegateCreate(
        qorvax::ClassOf<ui::ValidateInputHandler>(), probe, qorvax::ClassOf<ValidatorProbe>()->GetMethod("Shout"))));
    field->set_text(qorvax::StringNew("a1b2"));
    EXPECT_EQ(Utf8(field->get_text()), "AB");
    EXPECT_EQ(probe->calls, 4);
}

// A new text keeps both ends of the selection within it, whichever end lay further out.
TEST_F(Fields, ReplacingTheTextKeepsTheCaretAndTheSelectionWithinIt)
{
    ui::InputField* field = NewField(0, 0, 100, 20);
    const struct
    {
        int32_t caret, selection;
        const char* text;
        int32_t caretAfter, selectionAfter;
    } cases[] = {
        {0, 2, "", 0, 0},     // the selection past an emptied text
        {1, 4, "ab", 1, 2},   // the selection alone past the end
        {4, 1, "ab", 2, 2},   // the caret past the end takes both to the end
        {1, 2, "abc", 1, 2},  // both within: kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        field->set_text(qorvax::StringNew("abcd"));
        field->m_CaretPosition = c.caret;
        field->m_SelectionPosition = c.selection;
        field->set_text(qorvax::StringNew(c.text));
        EXPECT_EQ(field->m_CaretPosition, c.caretAfter);
        EXPECT_EQ(field->m_SelectionPosition, c.selectionAfter);
    }
    TakeHeard();
}

TEST_F(Fields, APasswordStoresItsCharactersAndShowsAsterisksIncludingTheComposition)
{
    ui::InputField* field = NewField(0, 0, 200, 20);
    field->set_contentType(ui::InputContentType::Password);
    field->set_text(qorvax::StringNew("secret"));
    EXPECT_EQ(Utf8(field->get_text()), "secret");
    EXPECT_EQ(Utf8(field->get_textView()->get_text()), "******");
    field->set_asteriskChar(u'#');
    EXPECT_EQ(Utf8(field->get_textView()->get_text()), "######");
    Input().SetCompositionString("ab");
    field->RefreshLabel();
    EXPECT_EQ(Utf8(field->get_textView()->get_text()), "########");
    EXPECT_EQ(Utf8(field->get_text()), "secret");
    Input().SetCompositionString("");
}

TEST_F(Fields, OlderDataIsReadUnderTheFormerNames)
{
    auto* former = AddScript<FormerInputField>(NewGameObject("Former"));
    former->mValue = qorvax::StringNew("stored");
    former->characterLimit = 9;
    former->validation = ui::CharacterValidation::Name;
    former->inputType = ui::InputType::Password;
    former->asteriskChar = u'%';
    ui::InputField* field = NewField(0, 0, 100, 20);
    ASSERT_TRUE(ui_tests::ReadStoredFields(former, field));
    EXPECT_EQ(Utf8(field->m_Text), "stored");
    EXPECT_EQ(field->m_CharacterLimit, 9);
    EXPECT_EQ(field->m_CharacterValidation, ui::CharacterValidation::Name);
    EXPECT_EQ(field->m_InputType, ui::InputType::Password);
    EXPECT_EQ(field->m_AsteriskChar, u'%');
}
} // namespace
