// The input field's settings, content-type presets, character validation and the replacement of
// the whole text.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Camera.h"

namespace TovraEngine::UI
{
char16_t ValidateInputHandler::Invoke(qorvax::String* text, int32_t charIndex, char16_t addedChar)
{
    void* slots[] = {text, &charIndex, &addedChar};
    qorvax::Object* result = qorvax::DelegateInvoke(this, slots);
    return result != nullptr ? qorvax::UnboxValue<char16_t>(result) : char16_t(0);
}

void InputField::ctor()
{
    Selectable::ctor();
    m_AsteriskChar = u'*';
    m_OnEndEdit = qorvax::New<EndEditEvent>();
    m_OnValueChanged = qorvax::New<ValueChangedEvent>();
    m_CaretColor = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    m_SelectionColor = Color{168 / 255.0f, 206 / 255.0f, 255 / 255.0f, 192 / 255.0f};
    m_Text = qorvax::StringNew("");
    m_CaretBlinkRate = 0.85f;
    m_CaretWidth = 1;
    m_TextBeforeEditing = qorvax::StringNew("");
    m_EventRecord = qorvax::New<Event>(int32_t(0));
}

int32_t InputField::CompositionLength()
{
    return qorvax::StringLength(Input::get_compositionString());
}

int32_t InputField::ClampToText(int32_t value)
{
    if (value < 0) return 0;
    return value > TextLength() ? TextLength() : value;
}

template <class T> void InputField::SetAndMakeCustom(T& field, T value, bool keepFreeLinePresets)
{
    if (!PropertySetHelper::SetStruct(field, value)) return;
    if (keepFreeLinePresets &&
        (m_ContentType == InputContentType::Standard || m_ContentType == InputContentType::Autocorrected))
        return;
    m_ContentType = InputContentType::Custom;
}

void InputField::set_contentType(InputContentType value)
{
    if (PropertySetHelper::SetStruct(m_ContentType, value)) ApplyContentPreset();
}
void InputField::set_lineType(LineType value) { SetAndMakeCustom(m_LineType, value, true); }
void InputField::set_inputType(InputType value) { SetAndMakeCustom(m_InputType, value, false); }
void InputField::set_keyboardType(TouchScreenKeyboardType value) { SetAndMakeCustom(m_KeyboardType, value, false); }
void InputField::set_validation(CharacterValidation value)
{
    SetAndMakeCustom(m_CharacterValidation, value, false);
}

void InputField::set_characterLimit(int32_t value)
{
    if (PropertySetHelper::SetStruct(m_CharacterLimit, value < 0 ? 0 : value)) RefreshLabel();
}

void InputField::set_asteriskChar(char16_t value)
{
    if (PropertySetHelper::SetStruct(m_AsteriskChar, value)) RefreshLabel();
}

void InputField::set_caretBlinkRate(float value)
{
    if (PropertySetHelper::SetStruct(m_CaretBlinkRate, value) && m_AllowInput) StartCaretBlink();
}

void InputField::set_caretWidth(int32_t value)
{
    if (PropertySetHelper::SetStruct(m_CaretWidth, value)) QueueCaretRebuild();
}

void InputField::set_customCaretColor(bool value)
{
    if (PropertySetHelper::SetStruct(m_CustomCaretColor, value)) QueueCaretRebuild();
}

Color InputField::get_caretColor()
{
    if (m_CustomCaretColor || Object::op_Equality(m_TextView, nullptr)) return m_CaretColor;
    return m_TextView->get_color();
}

void InputField::set_caretColor(Color value)
{
    if (PropertySetHelper::SetColor(m_CaretColor, value)) QueueCaretRebuild();
}

void InputField::set_selectionColor(Color value)
{
    if (PropertySetHelper::SetColor(m_SelectionColor, value)) QueueCaretRebuild();
}

bool InputField::get_hideMobileInput()
{
    switch (int32_t(Application::get_platform()))
    {
    case 8: case 11: case 22: case 23: case 31: return m_HideMobileInput;
    default: return true;
    }
}

// While a composition is pending the caret belongs to the input method.
void InputField::set_anchorIndex(int32_t value)
{
    if (CompositionLength() != 0) return;
    m_CaretPosition = ClampToText(value);
}

void InputField::set_focusIndex(int32_t value)
{
    if (CompositionLength() != 0) return;
    m_SelectionPosition = ClampToText(value);
}

void InputField::set_cursorIndex(int32_t value)
{
    set_anchorIndex(value);
    set_focusIndex(value);
}

Vector2 InputField::ScreenPointToTextLocal(Vector2 screen)
{
    Canvas* canvas = Object::op_Equality(m_TextView, nullptr) ? nullptr : m_TextView->get_canvas();
    if (Object::op_Equality(canvas, nullptr)) return screen;
    Transform* textTransform = m_TextView->get_transform();
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
    {
        const Vector3 local = textTransform->InverseTransformPoint(Vector3{screen.x, screen.y, 0});
        return Vector2{local.x, local.y};
    }
    Camera* camera = canvas->get_worldCamera();
    if (Object::op_Equality(camera, nullptr)) return Vector2{0, 0};
    const Ray ray = camera->ScreenPointToRay(Vector3{screen.x, screen.y, 0});
    const Vector3 normal = textTransform->get_forward();
    const float facing = Vector3::Dot(ray.get_direction(), normal);
    // A ray along the text's plane meets it nowhere; it is taken at its origin.
    const float distance =
        facing == 0 ? 0 : Vector3::Dot(textTransform->get_position() - ray.get_origin(), normal) / facing;
    const Vector3 local = textTransform->InverseTransformPoint(ray.GetPoint(distance));
    return Vector2{local.x, local.y};
}

void InputField::ApplyContentPreset()
{
    struct Preset
    {
        bool singleLine;
        InputType input;
        TouchScreenKeyboardType keyboard;
        CharacterValidation validation;
    };
    using KT = TouchScreenKeyboardType;
    Preset preset;
    switch (m_ContentType)
    {
    case InputContentType::Standard: preset = {false, InputType::Standard, KT::Default, CharacterValidation::None}; break;
    case InputContentType::Autocorrected:
        preset = {false, InputType::AutoCorrect, KT::Default, CharacterValidation::None};
        break;
    case InputContentType::IntegerNumber:
        preset = {true, InputType::Standard, KT::NumberPad, CharacterValidation::Integer};
        break;
    case InputContentType::DecimalNumber:
        preset = {true, InputType::Standard, KT::NumbersAndPunctuation, CharacterValidation::Decimal};
        break;
    case InputContentType::Alphanumeric:
        preset = {true, InputType::Standard, KT::ASCIICapable, CharacterValidation::Alphanumeric};
        break;
    case InputContentType::Name: preset = {true, InputType::Standard, KT::Default, CharacterValidation::Name}; break;
    case InputContentType::EmailAddress:
        preset = {true, InputType::Standard, KT::EmailAddress, CharacterValidation::EmailAddress};
        break;
    case InputContentType::Password: preset = {true, InputType::Password, KT::Default, CharacterValidation::None}; break;
    case InputContentType::Pin: preset = {true, InputType::Password, KT::NumberPad, CharacterValidation::Integer}; break;
    default: return;
    }
    if (preset.singleLine) m_LineType = LineType::SingleLine;
    m_InputType = preset.input;
    m_KeyboardType = preset.keyboard;
    m_CharacterValidation = preset.validation;
}

namespace
{
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool Contains(qorvax::String* text, const char16_t* part)
{
    return qorvax::StringIndexOf(text, qorvax::StringNew(std::u16string_view(part))) >= 0;
}

bool ContainsChar(const char16_t* set, char16_t c)
{
    for (; *set != 0; ++set)
        if (*set == c) return true;
    return false;
}
} // namespace

char16_t InputField::Validate(qorvax::String* text, int32_t pos, char16_t ch)
{
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled()) return ch;
    const int32_t length = qorvax::StringLength(text);
    const char16_t* chars = qorvax::StringChars(text);
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
    {
        if (pos == 0 && length > 0 && chars[0] == u'-') return 0;
        if (IsDigit(ch)) return ch;
        if (ch == u'-')
            return pos == 0 || get_anchorWithComposition() == 0 || get_focusWithComposition() == 0 ? ch : 0;
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal && !Contains(text, kDecimalMarker))
            return ch;
        return 0;
    }
    case CharacterValidation::Alphanumeric: return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
    case CharacterValidation::EmailAddress:
    {
        auto at = [&](int32_t index, char16_t empty) {
            if (length == 0) return empty;
            return chars[index < 0 ? 0 : index > length - 1 ? length - 1 : index];
        };
        const char16_t last = at(pos, u' ');
        const char16_t next = at(pos + 1, u'\n');
        if (m_CharacterValidation == CharacterValidation::Name)
        {
            if (qorvax::CharIsLetter(ch))
            {
                if (last == u' ' && qorvax::CharIsLower(ch)) return qorvax::CharToUpper(ch);
                if (qorvax::CharIsUpper(ch) && last != u' ' && last != u'\'') return qorvax::CharToLower(ch);
                return ch;
            }
            if (ch == u' ') return last == u' ' || last == u'\'' || next == u' ' || next == u'\'' ? 0 : ch;
            if (ch == u'\'')
                return last == u' ' || last == u'\'' || next == u'\'' || Contains(text, kApostropheMarker) ? 0 : ch;
            return 0;
        }
        if (IsAsciiLetterOrDigit(ch)) return ch;
        if (ch == u'@' && qorvax::StringIndexOf(text, qorvax::StringNew("@")) < 0) return ch;
        if (ContainsChar(kEmailSpecialCharacters, ch)) return ch;
        if (ch == u'.') return last == u'.' || next == u'.' ? 0 : ch;
        return 0;
    }
    default: return ch;
    }
}

char16_t InputField::ValidateChar(qorvax::String* text, int32_t pos, char16_t ch)
{
    if (m_OnValidateInput != nullptr) return m_OnValidateInput->Invoke(text, pos, ch);
    if (m_CharacterValidation != CharacterValidation::None) return Validate(text, pos, ch);
    return ch;
}

void InputField::set_text(qorvax::String* value)
{
    if (value == nullptr) value = qorvax::StringNew("");
    if (qorvax::StringEquals(m_Text, value)) return;
    const int32_t valueLength = qorvax::StringLength(value);
    if (m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None)
    {
        m_Text = qorvax::StringNew("");
        m_CaretPosition = m_SelectionPosition = valueLength;
        const int32_t considered =
            m_CharacterLimit > 0 && m_CharacterLimit < valueLength ? m_CharacterLimit : valueLength;
        const char16_t* chars = qorvax::StringChars(value);
        std::u16string built;
        for (int32_t i = 0; i < considered; ++i)
        {
            const char16_t accepted =
                ValidateChar(qorvax::StringNew(std::u16string_view(built)), int32_t(built.size()), chars[i]);
            if (accepted != 0) built += accepted;
        }
        m_Text = qorvax::StringNew(std::u16string_view(built));
    }
    else
        m_Text = m_CharacterLimit > 0 && valueLength > m_CharacterLimit ? qorvax::StringSubstring(value, 0, m_CharacterLimit)
                                                                         : value;
    if (m_Keyboard != nullptr) m_Keyboard->set_text(m_Text);
    ClampCaretAndSelection();
    RaiseValueChanged();
    RefreshLabel();
}

void InputField::ClampCaretAndSelection()
{
    if (m_CaretPosition > TextLength()) m_CaretPosition = m_SelectionPosition = TextLength();
    // The selection's far end may lie past a shorter text while the caret does not.
    m_CaretPosition = ClampToText(m_CaretPosition);
    m_SelectionPosition = ClampToText(m_SelectionPosition);
}

void InputField::RaiseValueChanged()
{
    if (m_OnValueChanged != nullptr) m_OnValueChanged->Invoke(m_Text);
}

void InputField::RaiseEndEdit()
{
    if (m_OnEndEdit != nullptr) m_OnEndEdit->Invoke(m_Text);
}
} // namespace TovraEngine::UI
