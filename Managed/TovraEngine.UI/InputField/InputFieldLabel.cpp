// What the input field hands its text: the shown string, the window of it that fits, and how
// points and caret moves map onto its lines and characters.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

#include <algorithm>
#include <string>

#include "Kits/Qorvax/Text.h"

namespace TovraEngine::UI
{
TextGenerator* InputField::InputGenerator()
{
    if (m_InputGenerator == nullptr) m_InputGenerator = qorvax::New<TextGenerator>();
    return m_InputGenerator;
}

void InputField::RefreshLabel()
{
    if (Object::op_Equality(m_TextView, nullptr) || Object::op_Equality(m_TextView->get_font(), nullptr) ||
        m_FontCallbackGuard)
        return;
    m_FontCallbackGuard = true;

    qorvax::String* full = m_Text;
    qorvax::String* composition = Input::get_compositionString();
    if (qorvax::StringLength(composition) > 0)
    {
        std::u16string joined(qorvax::StringChars(m_Text), size_t(TextLength()));
        joined.insert(size_t(ClampToText(m_CaretPosition)), qorvax::StringChars(composition),
                      size_t(qorvax::StringLength(composition)));
        full = qorvax::StringNew(std::u16string_view(joined));
    }
    const int32_t fullLength = qorvax::StringLength(full);
    qorvax::String* shown =
        m_InputType == InputType::Password
            ? qorvax::StringNew(std::u16string_view(std::u16string(size_t(fullLength), m_AsteriskChar)))
            : full;

    if (Object::op_Inequality(m_Placeholder, nullptr)) m_Placeholder->set_enabled(fullLength == 0);
    if (!get_isFocused())
    {
        m_DrawStart = 0;
        m_DrawEnd = TextLength();
    }
    if (fullLength > 0)
    {
        TextLayoutSettings settings = m_TextView->BuildGenSettings(m_TextView->get_rectTransform()->get_rect().get_size());
        settings.emitOutOfBounds = true;
        InputGenerator()->Populate(shown, settings);
        ScrollToCaret(get_focusWithComposition());
        const int32_t end = std::min(m_DrawEnd, fullLength);
        const int32_t start = std::min(m_DrawStart, end);
        shown = qorvax::StringSubstring(shown, start, end - start);
        ResetCaretBlink();
    }
    m_TextView->set_text(shown);
    QueueCaretRebuild();
    m_FontCallbackGuard = false;
}

void InputField::ScrollToCaret(int32_t caret)
{
    TextGenerator* generator = InputGenerator();
    const int32_t lineCount = generator->get_lineCount();
    if (lineCount == 0) return;
    qorvax::List<UILineInfo>* lines = generator->get_lines();
    const Vector2 extents = generator->get_rectExtents().get_size();
    auto bottomOf = [&](int32_t line) {
        const UILineInfo info = lines->get_Item(line);
        return info.top - float(info.height);
    };

    if (get_multiLine())
    {
        const int32_t caretLine = LineOfChar(caret, generator);
        int32_t startLine;
        float bottom;
        if (caret > m_DrawEnd)
        {
            m_DrawEnd = LineEndIndex(generator, caretLine);
            bottom = bottomOf(caretLine);
            startLine = caretLine;
        }
        else
        {
            if (caret < m_DrawStart) m_DrawStart = LineStartIndex(generator, caretLine);
            startLine = LineOfChar(m_DrawStart, generator);
            int32_t endLine = startLine;
            const float top = lines->get_Item(startLine).top;
            bottom = bottomOf(endLine);
            while (endLine + 1 < lineCount && top - bottomOf(endLine + 1) <= extents.y)
            {
                ++endLine;
                bottom = bottomOf(endLine);
            }
            m_DrawEnd = LineEndIndex(generator, endLine);
        }
        while (startLine > 0 && lines->get_Item(startLine - 1).top - bottom <= extents.y) --startLine;
        m_DrawStart = LineStartIndex(generator, startLine);
        return;
    }

    qorvax::List<UICharInfo>* characters = generator->get_characters();
    const int32_t visible = generator->get_visibleCharacterCount();
    auto widthOf = [&](int32_t index) {
        return index >= 0 && index < characters->get_Count() ? characters->get_Item(index).advance : 0.0f;
    };
    m_DrawEnd = std::min(m_DrawEnd, visible);
    float width = 0;
    if (caret > m_DrawEnd || (caret == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = caret;
        m_DrawStart = caret;
        for (int32_t i = caret - 1; i >= 0; --i)
        {
            if (width + widthOf(i) > extents.x) break;
            width += widthOf(i);
            m_DrawStart = i;
        }
    }
    else
    {
        if (caret < m_DrawStart) m_DrawStart = caret;
        m_DrawEnd = m_DrawStart;
    }
    while (m_DrawEnd < visible)
    {
        width += widthOf(m_DrawEnd);
        if (width > extents.x) break;
        ++m_DrawEnd;
    }
}

int32_t InputField::LineOfChar(int32_t charIndex, TextGenerator* generator)
{
    const int32_t lineCount = generator->get_lineCount();
    qorvax::List<UILineInfo>* lines = generator->get_lines();
    for (int32_t i = 0; i < lineCount - 1; ++i)
        if (lines->get_Item(i + 1).firstCharacter > charIndex) return i;
    return lineCount - 1;
}

int32_t InputField::LineStartIndex(TextGenerator* generator, int32_t line)
{
    const int32_t lineCount = generator->get_lineCount();
    if (lineCount == 0) return 0;
    return generator->get_lines()->get_Item(std::clamp(line, 0, lineCount - 1)).firstCharacter;
}

int32_t InputField::LineEndIndex(TextGenerator* generator, int32_t line)
{
    line = std::max(line, 0);
    if (line + 1 < generator->get_lineCount()) return generator->get_lines()->get_Item(line + 1).firstCharacter - 1;
    return generator->get_visibleCharacterCount();
}

int32_t InputField::LineAt(Vector2 point, TextGenerator* generator)
{
    if (!get_multiLine()) return 0;
    const float y = point.y * m_TextView->PixelsPerUnit();
    qorvax::List<UILineInfo>* lines = generator->get_lines();
    const int32_t lineCount = generator->get_lineCount();
    float lastBottom = 0;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        const UILineInfo line = lines->get_Item(i);
        if (y > line.top) return y > line.top - 0.5f * (line.top - lastBottom) ? i - 1 : i;
        const float bottom = line.top - float(line.height);
        if (y > bottom) return i;
        lastBottom = bottom;
    }
    return lineCount;
}

int32_t InputField::CharIndexAt(Vector2 point)
{
    TextGenerator* generator = m_TextView->RenderGenerator();
    const int32_t lineCount = generator->get_lineCount();
    if (lineCount == 0) return 0;
    const int32_t visible = generator->get_visibleCharacterCount();
    const int32_t line = LineAt(point, generator);
    if (line < 0) return 0;
    if (line >= lineCount) return visible;
    const float pixelsPerUnit = m_TextView->PixelsPerUnit();
    qorvax::List<UICharInfo>* characters = generator->get_characters();
    const int32_t end = LineEndIndex(generator, line);
    for (int32_t i = generator->get_lines()->get_Item(line).firstCharacter;
         i < end && i < visible && i < characters->get_Count(); ++i)
    {
        const UICharInfo info = characters->get_Item(i);
        const float start = info.position.x / pixelsPerUnit;
        const float finish = start + info.advance / pixelsPerUnit;
        if (point.x - start < finish - point.x) return i;
    }
    return end;
}

int32_t InputField::IndexOneLineUp(int32_t position, bool toFirst)
{
    TextGenerator* generator = InputGenerator();
    qorvax::List<UICharInfo>* characters = generator->get_characters();
    if (position > generator->get_visibleCharacterCount() || position >= characters->get_Count()) return 0;
    const int32_t line = LineOfChar(position, generator);
    if (line <= 0) return toFirst ? 0 : position;
    const float x = characters->get_Item(position).position.x;
    const int32_t lineStart = LineStartIndex(generator, line);
    for (int32_t i = LineStartIndex(generator, line - 1); i < lineStart - 1; ++i)
        if (characters->get_Item(i).position.x >= x) return i;
    return lineStart - 1;
}

int32_t InputField::IndexOneLineDown(int32_t position, bool toLast)
{
    TextGenerator* generator = InputGenerator();
    qorvax::List<UICharInfo>* characters = generator->get_characters();
    if (position >= generator->get_visibleCharacterCount() || position >= characters->get_Count()) return TextLength();
    const int32_t line = LineOfChar(position, generator);
    if (line >= generator->get_lineCount() - 1) return toLast ? TextLength() : position;
    const float x = characters->get_Item(position).position.x;
    const int32_t nextEnd = LineEndIndex(generator, line + 1);
    for (int32_t i = LineStartIndex(generator, line + 1); i < nextEnd && i < characters->get_Count(); ++i)
        if (characters->get_Item(i).position.x >= x) return i;
    return nextEnd;
}

bool InputField::SelectionInView()
{
    return m_DrawStart <= m_CaretPosition && m_DrawStart <= m_SelectionPosition && m_DrawEnd >= m_CaretPosition &&
           m_DrawEnd >= m_SelectionPosition;
}
} // namespace TovraEngine::UI
