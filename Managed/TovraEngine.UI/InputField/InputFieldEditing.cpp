// The input field's editing operations and its keys: caret moves, insertion and deletion, the copy
// buffer, and the key events of the in-place path.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

#include <algorithm>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/GUIUtility.h"

namespace TovraEngine::UI
{
namespace
{
std::u16string TextOf(qorvax::String* text)
{
    return std::u16string(qorvax::StringChars(text), size_t(qorvax::StringLength(text)));
}

qorvax::String* StringOf(const std::u16string& text)
{
    return qorvax::StringNew(std::u16string_view(text));
}

// The engine's key codes and event kinds the field answers.
enum FieldKey : int32_t
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kKeyDelete = 127,
    kKeyKeypadEnter = 271,
    kKeyUpArrow = 273,
    kKeyDownArrow = 274,
    kKeyRightArrow = 275,
    kKeyLeftArrow = 276,
    kKeyHome = 278,
    kKeyEnd = 279,
};
constexpr int32_t kModifierShift = 1;
constexpr int32_t kModifierControl = 2;
constexpr int32_t kModifierAlt = 4;
constexpr int32_t kModifierCommand = 8;
} // namespace

qorvax::String* InputField::get_copyBuffer()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_copyBuffer(qorvax::String* value)
{
    GUIUtility::set_systemCopyBuffer(value);
}

qorvax::Array<char16_t>* InputField::WordSeparators()
{
    if (s_WordSeparators == nullptr)
    {
        static const char16_t kSeparators[] = {u' ', u'\t', u'\n', u'.', u',', u';'};
        s_WordSeparators = qorvax::NewArray<char16_t>(6);
        for (int32_t i = 0; i < 6; ++i) (*s_WordSeparators)[i] = kSeparators[i];
    }
    return s_WordSeparators;
}

void InputField::AppendText(qorvax::String* input)
{
    if (m_ReadOnly || !EditsInPlace() || input == nullptr) return;
    const std::u16string chars = TextOf(input);
    for (char16_t c : chars)
        if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r') AppendChar(c);
}

void InputField::AppendChar(char16_t input)
{
    if (m_ReadOnly || !EditsInPlace()) return;
    const char16_t accepted = ValidateChar(m_Text, get_anchorWithComposition(), input);
    if (accepted != 0) InsertChar(accepted);
}

void InputField::InsertChar(char16_t c)
{
    if (m_ReadOnly) return;
    DeleteSelection();
    if (m_CharacterLimit > 0 && TextLength() >= m_CharacterLimit) return;
    std::u16string text = TextOf(m_Text);
    text.insert(size_t(ClampToText(m_CaretPosition)), 1, c);
    m_Text = StringOf(text);
    const int32_t caret = get_anchorWithComposition() + 1;
    set_anchorWithComposition(caret);
    set_focusWithComposition(caret);
    RaiseValueChanged();
}

void InputField::DeleteSelection()
{
    if (m_ReadOnly || !HasSelection()) return;
    const int32_t low = std::min(m_CaretPosition, m_SelectionPosition);
    const int32_t high = std::max(m_CaretPosition, m_SelectionPosition);
    std::u16string text = TextOf(m_Text);
    text.erase(size_t(ClampToText(low)), size_t(ClampToText(high) - ClampToText(low)));
    m_Text = StringOf(text);
    m_CaretPosition = m_SelectionPosition = ClampToText(low);
}

void InputField::DeleteBackward()
{
    if (m_ReadOnly) return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = ClampToText(m_CaretPosition);
        if (caret == 0) return;
        std::u16string text = TextOf(m_Text);
        text.erase(size_t(caret - 1), 1);
        m_Text = StringOf(text);
        m_CaretPosition = m_SelectionPosition = caret - 1;
    }
    RaiseValueChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (m_ReadOnly) return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = ClampToText(m_CaretPosition);
        if (caret >= TextLength()) return;
        std::u16string text = TextOf(m_Text);
        text.erase(size_t(caret), 1);
        m_Text = StringOf(text);
    }
    RaiseValueChanged();
    RefreshLabel();
}

qorvax::String* InputField::SelectedText()
{
    if (!HasSelection()) return qorvax::StringNew("");
    const int32_t low = ClampToText(std::min(m_CaretPosition, m_SelectionPosition));
    const int32_t high = ClampToText(std::max(m_CaretPosition, m_SelectionPosition));
    return qorvax::StringSubstring(m_Text, low, high - low);
}

void InputField::SelectAll()
{
    m_CaretPosition = TextLength();
    m_SelectionPosition = 0;
}

void InputField::MoveToStart(bool shift)
{
    m_SelectionPosition = 0;
    if (!shift) m_CaretPosition = 0;
    RefreshLabel();
}

void InputField::MoveToEnd(bool shift)
{
    m_SelectionPosition = TextLength();
    if (!shift) m_CaretPosition = m_SelectionPosition;
    RefreshLabel();
}

void InputField::CaretLeft(bool shift, bool word)
{
    if (HasSelection() && !shift)
    {
        m_CaretPosition = m_SelectionPosition = std::min(m_CaretPosition, m_SelectionPosition);
        return;
    }
    const int32_t position = word ? PrevWordStart() : m_SelectionPosition - 1;
    set_focusWithComposition(position);
    if (!shift) set_anchorWithComposition(position);
}

void InputField::CaretRight(bool shift, bool word)
{
    if (HasSelection() && !shift)
    {
        m_CaretPosition = m_SelectionPosition = std::max(m_CaretPosition, m_SelectionPosition);
        return;
    }
    const int32_t position = word ? NextWordStart() : m_SelectionPosition + 1;
    set_focusWithComposition(position);
    if (!shift) set_anchorWithComposition(position);
}

void InputField::CaretUp(bool shift, bool toFirst)
{
    if (HasSelection() && !shift)
        m_CaretPosition = m_SelectionPosition = std::min(m_CaretPosition, m_SelectionPosition);
    const int32_t position = get_multiLine() ? IndexOneLineUp(m_SelectionPosition, toFirst) : 0;
    set_focusWithComposition(position);
    if (!shift) set_anchorWithComposition(position);
}

void InputField::CaretDown(bool shift, bool toLast)
{
    if (HasSelection() && !shift)
        m_CaretPosition = m_SelectionPosition = std::max(m_CaretPosition, m_SelectionPosition);
    const int32_t position = get_multiLine() ? IndexOneLineDown(m_SelectionPosition, toLast) : TextLength();
    set_focusWithComposition(position);
    if (!shift) set_anchorWithComposition(position);
}

namespace
{
bool IsSeparator(qorvax::Array<char16_t>* separators, char16_t c)
{
    for (char16_t separator : *separators)
        if (separator == c) return true;
    return false;
}
} // namespace

int32_t InputField::NextWordStart()
{
    const int32_t length = TextLength();
    if (m_SelectionPosition + 1 >= length) return length;
    const char16_t* chars = qorvax::StringChars(m_Text);
    qorvax::Array<char16_t>* separators = WordSeparators();
    for (int32_t i = m_SelectionPosition + 1; i < length; ++i)
        if (IsSeparator(separators, chars[i])) return i + 1;
    return length;
}

int32_t InputField::PrevWordStart()
{
    if (m_SelectionPosition - 2 < 0) return 0;
    const char16_t* chars = qorvax::StringChars(m_Text);
    qorvax::Array<char16_t>* separators = WordSeparators();
    for (int32_t i = std::min(m_SelectionPosition - 2, TextLength() - 1); i >= 0; --i)
        if (IsSeparator(separators, chars[i])) return i + 1;
    return 0;
}

bool InputField::CanShowChar(char16_t c)
{
    if (c == 127) return false;
    if (c == u'\t' || c == u'\n') return true;
    Font* font = Object::op_Equality(m_TextView, nullptr) ? nullptr : m_TextView->get_font();
    return Object::op_Inequality(font, nullptr) && font->HasCharacter(c);
}

EditState InputField::HandleKey(Event* event)
{
    const int32_t modifiers = event->get_modifiers();
    const int32_t platform = int32_t(Application::get_platform());
    const bool commandIsControl = platform == 0 || platform == 1 || platform == 3;
    const bool control = (modifiers & (commandIsControl ? kModifierCommand : kModifierControl)) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool controlOnly = control && !shift && !alt;

    switch (event->get_keyCode())
    {
    case kKeyBackspace: DeleteBackward(); return EditState::Continue;
    case kKeyDelete: DeleteForward(); return EditState::Continue;
    case kKeyHome: MoveToStart(shift); return EditState::Continue;
    case kKeyEnd: MoveToEnd(shift); return EditState::Continue;
    case kKeyA:
        if (!controlOnly) break;
        SelectAll();
        return EditState::Continue;
    case kKeyC:
    case kKeyX:
        if (!controlOnly) break;
        // A password never leaves the field.
        set_copyBuffer(m_InputType == InputType::Password ? qorvax::StringNew("") : SelectedText());
        if (event->get_keyCode() == kKeyX)
        {
            DeleteSelection();
            RaiseValueChanged();
            RefreshLabel();
        }
        return EditState::Continue;
    case kKeyV:
        if (!controlOnly) break;
        AppendText(get_copyBuffer());
        return EditState::Continue;
    case kKeyLeftArrow: CaretLeft(shift, control); return EditState::Continue;
    case kKeyRightArrow: CaretRight(shift, control); return EditState::Continue;
    case kKeyUpArrow: CaretUp(shift, true); return EditState::Continue;
    case kKeyDownArrow: CaretDown(shift, true); return EditState::Continue;
    case kKeyReturn:
    case kKeyKeypadEnter:
        if (m_LineType != LineType::MultiLineNewline) return EditState::Finish;
        break;
    case kKeyEscape: m_WasCanceled = true; return EditState::Finish;
    default: break;
    }

    char16_t c = event->get_character();
    if (!get_multiLine())
    {
        if (c == u'\t' || c == u'\n' || c == u'\r') return EditState::Continue;
        if (c == 3) c = u'\n';
    }
    else if (c == u'\r' || c == 3)
        c = u'\n';
    if (CanShowChar(c)) AppendChar(c);
    if (c == 0 && CompositionLength() > 0) RefreshLabel();
    return EditState::Continue;
}

bool InputField::IsSelectAllCommand(Event* event)
{
    return qorvax::StringEquals(event->get_commandName(), qorvax::StringNew(kSelectAllCommand));
}

void InputField::OnUpdateSelected(EventDataBase* eventData)
{
    if (!m_AllowInput) return;
    constexpr int32_t kKeyDownEvent = 4, kValidateCommandEvent = 13, kExecuteCommandEvent = 14;
    bool consumed = false;
    while (Event::PopEvent(m_EventRecord))
    {
        const int32_t type = m_EventRecord->get_rawType();
        if (type == kKeyDownEvent)
        {
            consumed = true;
            if (HandleKey(m_EventRecord) == EditState::Finish)
            {
                EndEditing();
                RefreshLabel();
                break;
            }
        }
        else if ((type == kValidateCommandEvent || type == kExecuteCommandEvent) && IsSelectAllCommand(m_EventRecord))
        {
            SelectAll();
            consumed = true;
        }
    }
    if (consumed) RefreshLabel();
    eventData->Use();
}
} // namespace TovraEngine::UI
