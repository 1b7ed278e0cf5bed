#include "Runtime/TextRendering/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/TextRendering/Font.h"

using TextRenderingPrivate::Font;

namespace
{
// Float sizes from markup and scaling, saturated where no int holds them.
int TruncateSize(float size)
{
    if (std::isnan(size))
        return 0;
    if (size <= float(INT_MIN))
        return INT_MIN;
    return size < float(INT_MAX) ? int(size) : INT_MAX;
}

// Allows immediate destruction again however the request ends: a texture rebuild must not
// destroy objects the caller still walks.
class DestroyImmediateGuard
{
public:
    DestroyImmediateGuard() : m_Previous(GetDisallowDestroyImmediate()) { SetDisallowDestroyImmediate(true); }
    ~DestroyImmediateGuard() { SetDisallowDestroyImmediate(m_Previous); }

private:
    bool m_Previous;
};
} // namespace

TextLayout::TextLayout(const TextLayoutSettings& settings)
    : m_Settings(settings)
    , m_Font(*settings.font)
{
    m_Text.assign(settings.text.data(), settings.text.data() + settings.text.length());
    const int size = settings.fontSize != 0 ? settings.fontSize : m_Font.GetFontSize();
    m_ResolvedSize = TruncateSize(std::floor(settings.sizeRatio * float(size) + 0.5f));
    m_FormatStack.push_back(TextFormat{settings.fontStyle, settings.color, m_ResolvedSize, 0});
    if (settings.vertices != nullptr)
        m_Vertices = settings.vertices->data();
}

float TextLayout::Snap(float value) const
{
    if (!m_Settings.pixelCorrect)
        return value;
    return std::floor(value * m_Settings.pixelScale + 0.5f) / m_Settings.pixelScale;
}

float TextLayout::LineHeightOfSize(int size) const
{
    const int fontSize = m_Font.GetFontSize();
    if (size == 0 || fontSize == 0)
        return m_Font.GetLineSpacing();
    return float(std::min(size, int(Font::kMaxFontSize))) * m_Font.GetLineSpacing() / float(fontSize);
}

float TextLayout::BaselineShift(float lineHeight) const
{
    // A font without line spacing has no line heights to scale the ascent by.
    if (m_Font.GetLineSpacing() == 0.0f)
        return 0.0f;
    return Snap(m_Font.GetAscent() * lineHeight / m_Font.GetLineSpacing());
}

bool TextLayout::Prepare()
{
    const int length = int(m_Text.size());
    if (m_Settings.richText)
        m_Formats = ParseRichTextTags(m_Text.data(), length);
    m_MaterialCount = 1;

    for (FormatChange& change : m_Formats)
    {
        if (!(change.flags & kFormatSize))
            continue;
        const float scaled = change.size != 0
                                 ? float(change.size) * m_Settings.scaleFactor * m_Settings.sizeRatio
                                 : float(m_ResolvedSize) * m_Settings.scaleFactor;
        change.size = TruncateSize(scaled);
    }
    for (FormatChange& change : m_Formats)
    {
        if (!(change.flags & (kFormatMaterial | kFormatImage)))
            continue;
        if (change.material < 0 || change.material >= kMaxMaterials)
        {
            WarningString(FormatString("Only %d materials are allowed per TextMesh.", int(kMaxMaterials)));
            change.material = 0;
        }
        m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
    }

    const int vertexCount = m_Vertices != nullptr ? int(m_Settings.vertices->size()) : 0;
    if (vertexCount < 4)
    {
        ErrorString("TextLayout needs room for at least the end quad of the text.");
        m_Vertices = nullptr;
        return m_Fits = false;
    }
    int count = std::min(length, (vertexCount - 4) / 4);
    const bool tooLong = count > kMaxCharacters;
    if (tooLong)
        count = kMaxCharacters;
    // Records past the cut describe characters that are not laid out; one straddling it covers
    // what is left of the text.
    size_t kept = 0;
    for (; kept < m_Formats.size() && m_Formats[kept].start < count; ++kept)
        m_Formats[kept].length = std::min(m_Formats[kept].length, count - m_Formats[kept].start);
    m_Formats.resize_uninitialized(kept);

    {
        DestroyImmediateGuard guard;
        const UInt16 space = ' ';
        const FormatChanges noFormats(kMemTempAlloc);
        m_Font.RequestCharacters(&space, 1, m_ResolvedSize, m_Settings.pixelScale, m_Settings.fontStyle, noFormats);
        m_Font.RequestCharacters(m_Text.data(), count, m_ResolvedSize, m_Settings.pixelScale, m_Settings.fontStyle,
                                 m_Formats);
    }

    float spaceAdvance = m_Font.GetCharacterAdvance(' ', m_ResolvedSize, m_Settings.fontStyle);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = float(TruncateSize(float(m_Settings.tabSize) * spaceAdvance));

    m_BaseLineHeight = LineHeightOfSize(m_ResolvedSize);
    m_LineHeight = m_BaseLineHeight;
    m_LineGap = m_BaseLineHeight * (m_Settings.lineSpacing - 1.0f);

    if (tooLong)
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
    m_CharacterCount = count;

    m_PenX = m_PenY = 0.0f;
    m_LineHeights.clear();
    m_PenPositions.clear();
    m_Advances.clear();
    m_PenPositions.reserve(size_t(count) + 1);
    m_Advances.reserve(size_t(count) + 1);
    m_LineHeights.reserve(size_t(count) + 1);
    m_VertexCount = 0;

    m_Fits = Snap(m_BaseLineHeight) <= m_Settings.extents.y;
    return m_Fits;
}

void TextLayout::BeginCharacter(int n)
{
    const size_t entries = size_t(n) + 1;
    m_PenPositions.resize_initialized(entries, Vector2f(0.0f, 0.0f));
    m_Advances.resize_initialized(entries, 0.0f);
    m_LineHeights.resize_initialized(entries, 0.0f);
    m_PenPositions[size_t(n)] = Vector2f(m_PenX, m_PenY);
    m_Advances[size_t(n)] = 0.0f;
    m_LineHeights[size_t(n)] = 0.0f;
    m_VertexCount = 4 * (n + 1);
}

void TextLayout::DropFrom(int first, int n)
{
    m_VertexCount -= 4 * (n - first);
    m_PenPositions.resize_uninitialized(size_t(first));
    m_Advances.resize_uninitialized(size_t(first));
    m_LineHeights.resize_uninitialized(size_t(first));
    // The dropped characters are not drawn: the quad kept past the others closes the text.
    for (dynamic_array<UInt16>& triangles : m_Triangles)
        while (!triangles.empty() && int(triangles.back()) >= 4 * first)
            triangles.resize_uninitialized(triangles.size() - 3);
}

void TextLayout::WriteDegenerateQuad(int n, float x, float y)
{
    for (int v = 0; v < 4; ++v)
        m_Vertices[4 * n + v].position = Vector3f(x, y, 0.0f);
}

void TextLayout::AppendQuadTriangles(int n)
{
    dynamic_array<UInt16>& triangles = m_Triangles[CurrentFormat().material];
    const UInt16 base = UInt16(4 * n);
    for (UInt16 index : {UInt16(base + 1), UInt16(base + 2), base, UInt16(base + 2), UInt16(base + 3), base})
        triangles.push_back(index);
}

void TextLayout::MoveCharacters(int first, int last, float dx, float dy)
{
    for (int c = first; c <= last; ++c)
    {
        for (int v = 0; v < 4; ++v)
        {
            m_Vertices[4 * c + v].position.x += dx;
            m_Vertices[4 * c + v].position.y += dy;
        }
        m_PenPositions[size_t(c)].x += dx;
        m_PenPositions[size_t(c)].y += dy;
    }
}

void TextLayout::ShiftVertexY(int first, int last, float dy)
{
    for (int c = first; c <= last; ++c)
        for (int v = 0; v < 4; ++v)
            m_Vertices[4 * c + v].position.y += dy;
}

void TextLayout::StartWordIfAfterWhitespace(int n)
{
    if (m_WhitespaceCount == 0)
        return;
    m_WordStart = n;
    m_WordStartX = m_PenX;
    m_WhitespaceCount = 0;
}

bool TextLayout::Run()
{
    if (m_Vertices == nullptr)
        return false;
    m_LineStart = m_WordStart = m_LastVisible = 0;
    for (int n = 0; n <= m_CharacterCount; ++n)
    {
        if (!ApplyFormatChanges(n))
            return false;
        if (n > m_CharacterCount)
            break;
        BeginCharacter(n);
        m_LineHeights[size_t(n)] = LineHeightOfSize(CurrentFormat().size);
        if (n == m_CharacterCount)
        {
            if (!EndLine(n))
                return m_Fits;
            continue;
        }
        const UInt16 ch = m_Text[size_t(n)];
        bool laidOut = true;
        if (ch == '\t')
            laidOut = LayoutTab(n);
        else if (ch == ' ')
            LayoutSpace(n);
        else if (ch == '\n')
        {
            if (!EndLine(n))
                return m_Fits;
        }
        else
            laidOut = LayoutGlyph(n, ch);
        if (!laidOut)
            return false;
    }
    return m_Fits;
}

bool TextLayout::ApplyFormatChanges(int& n)
{
    while (m_NextFormat < m_Formats.size() && m_Formats[m_NextFormat].start <= n)
    {
        const FormatChange& change = m_Formats[m_NextFormat++];
        ApplyFormatChange(m_FormatStack, change);
        if ((change.flags & kFormatImage) && !(change.flags & kFormatClosing))
        {
            if (!LayoutImage(n, change))
                return false;
            ++n;
        }
        for (; n < change.start + change.length; ++n)
        {
            BeginCharacter(n);
            WriteDegenerateQuad(n, m_PenX, m_PenY);
        }
    }
    return true;
}

bool TextLayout::LayoutImage(int n, const FormatChange& change)
{
    BeginCharacter(n);
    const int size = CurrentFormat().size;
    const float fontSize = float(m_Font.GetFontSize());
    const float e = size != 0 ? Snap(float(size)) : fontSize != 0.0f ? fontSize : Snap(m_Font.GetAscent());
    const float f = Snap(fontSize - m_Font.GetAscent());
    const Rectf& image = change.imageRect;
    // An image of no height has no aspect to keep: it takes no width rather than an infinite one.
    const float w = image.height != 0.0f ? Snap(e * image.width / image.height) : 0.0f;

    UIVertex* quad = m_Vertices + 4 * n;
    quad[0].position = Vector3f(m_PenX, m_PenY + f - e, 0.0f);
    quad[1].position = Vector3f(m_PenX + w, m_PenY + f - e, 0.0f);
    quad[2].position = Vector3f(m_PenX + w, m_PenY + f, 0.0f);
    quad[3].position = Vector3f(m_PenX, m_PenY + f, 0.0f);
    quad[0].uv0 = Vector2f(image.x, image.y + image.height);
    quad[1].uv0 = Vector2f(image.x + image.width, image.y + image.height);
    quad[2].uv0 = Vector2f(image.x + image.width, image.y);
    quad[3].uv0 = Vector2f(image.x, image.y);
    for (int v = 0; v < 4; ++v)
        quad[v].color = CurrentFormat().color;
    AppendQuadTriangles(n);

    const float lineHeight = LineHeightOfSize(TruncateSize(e));
    m_LineHeight = std::max(m_LineHeight, lineHeight);
    m_LineHeights[size_t(n)] = lineHeight;
    m_Advances[size_t(n)] = w;
    StartWordIfAfterWhitespace(n);
    if (m_Settings.extents.x > 0.0f && m_PenX + w > m_Settings.extents.x && !Wrap(n))
        return false;
    m_PenX += w;
    m_LineWidth += w;
    m_WordWidth += w;
    m_Previous = 0;
    return true;
}

bool TextLayout::LayoutGlyph(int n, UInt16 ch)
{
    const TextFormat& format = CurrentFormat();
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterRects(ch, format.size, format.style, vert, uv, flipped);
    const float advance = Snap(m_Font.GetCharacterAdvance(ch, format.size, format.style));
    m_Advances[size_t(n)] = advance;
    if (vert.width == 0.0f)
    {
        vert.width = advance;
        vert.height = 0.0f;
    }
    const float left = Snap(vert.x), right = Snap(vert.x + vert.width);
    const float top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));

    if (m_Previous >= 0 && !m_Font.GetKerningValues().empty())
    {
        if (const float* kerning = m_Font.FindKerning(UInt16(m_Previous), ch))
        {
            const int fontSize = m_Font.GetFontSize();
            // A font without its own size scales nothing.
            const int factor = m_ResolvedSize == 0 ? 1 : fontSize == 0 ? 1 : format.size / fontSize;
            const float k = Snap(*kerning * float(factor));
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    UIVertex* quad = m_Vertices + 4 * n;
    quad[0].position = Vector3f(m_PenX + left, m_PenY + top, 0.0f);
    quad[1].position = Vector3f(m_PenX + right, m_PenY + top, 0.0f);
    quad[2].position = Vector3f(m_PenX + right, m_PenY + bottom, 0.0f);
    quad[3].position = Vector3f(m_PenX + left, m_PenY + bottom, 0.0f);
    for (int v = 0; v < 4; ++v)
        quad[v].color = format.color;
    quad[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    quad[3].uv0 = Vector2f(uv.x, uv.y);
    quad[0].uv0 = flipped ? Vector2f(uv.x + uv.width, uv.y) : Vector2f(uv.x, uv.y + uv.height);
    quad[2].uv0 = flipped ? Vector2f(uv.x, uv.y + uv.height) : Vector2f(uv.x + uv.width, uv.y);
    AppendQuadTriangles(n);

    m_LineHeight = std::max(m_LineHeight, m_LineHeights[size_t(n)]);
    StartWordIfAfterWhitespace(n);
    if (m_Settings.extents.x > 0.0f && m_PenX + advance > m_Settings.extents.x && !Wrap(n))
        return false;
    m_PenX += advance;
    m_LineWidth += advance;
    m_WordWidth += advance;
    m_Previous = ch;
    return true;
}

void TextLayout::LayoutSpace(int n)
{
    const TextFormat& format = CurrentFormat();
    const float advance = Snap(m_Font.GetCharacterAdvance(' ', format.size, format.style));
    UIVertex* quad = m_Vertices + 4 * n;
    quad[0].position = quad[3].position = Vector3f(m_PenX, m_PenY, 0.0f);
    quad[1].position = quad[2].position = Vector3f(m_PenX + advance, m_PenY, 0.0f);
    m_Advances[size_t(n)] = advance;
    if (m_WhitespaceCount == 0)
        m_LastVisible = n - 1;
    ++m_WhitespaceCount;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_PenX += advance;
}

bool TextLayout::LayoutTab(int n)
{
    if (m_WhitespaceCount == 0)
        m_LastVisible = n;
    ++m_WhitespaceCount;
    // Without a tab width the tab has no width at all.
    const float stop = m_TabWidth > 0.0f ? m_TabWidth * (std::floor(m_PenX / m_TabWidth) + 1.0f) : m_PenX;
    const float x = m_TabWidth > 0.0f ? Snap(stop) : m_PenX;
    // Alignment and scripts read a tab's advance as the distance it moved the pen.
    m_Advances[size_t(n)] = x - m_PenX;
    m_PenX = x;
    m_LineWidth = x;
    m_WordWidth = 0.0f;
    WriteDegenerateQuad(n, m_PenX, m_PenY);
    return !(m_Settings.extents.x > 0.0f && stop > m_Settings.extents.x) || Wrap(n);
}

bool TextLayout::EndLine(int n)
{
    WriteDegenerateQuad(n, m_PenX, m_PenY);
    m_Advances[size_t(n)] = 0.0f;
    AlignLine(m_LineStart, n - 1, n);
    ShiftVertexY(m_LineStart, n, BaselineShift(m_LineHeight));
    m_Lines.push_back(TextLine{m_LineStart, TruncateSize(m_LineHeight), m_PenY});
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    if (m_PenY + Snap(m_LineHeight) > m_Settings.extents.y && !m_Settings.keepOverflowingLines)
    {
        DropFrom(m_LineStart, n);
        m_Fits = m_Fits && n == m_CharacterCount;
        return false;
    }
    m_PenY += Snap(m_LineHeight) + Snap(m_LineGap);
    m_LineHeight = m_BaseLineHeight;
    m_PenX = m_LineWidth = m_WordWidth = m_WordStartX = 0.0f;
    m_WhitespaceCount = 0;
    m_LineStart = m_WordStart = m_LastVisible = n + 1;
    return true;
}

bool TextLayout::Wrap(int n)
{
    if (m_WordStart == m_LineStart)
    {
        // No break point on this line: break before this character.
        m_WordStart = n;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        m_LastVisible = n - 1;
        m_Fits = false;
    }
    float lineHeight = m_LineHeights[size_t(m_LineStart)];
    for (int c = m_LineStart + 1; c < m_WordStart; ++c)
        lineHeight = std::max(lineHeight, m_LineHeights[size_t(c)]);
    float nextLineHeight = m_BaseLineHeight;
    for (int c = m_WordStart; c <= n; ++c)
        nextLineHeight = std::max(nextLineHeight, m_LineHeights[size_t(c)]);

    ShiftVertexY(m_LineStart, m_WordStart - 1, BaselineShift(lineHeight));
    m_Lines.push_back(TextLine{m_LineStart, TruncateSize(lineHeight), m_PenY});
    AlignLine(m_LineStart, m_LastVisible, m_WordStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);

    const float lineStep = Snap(lineHeight) + Snap(m_LineGap);
    m_PenY += lineStep;
    if (m_PenY + Snap(nextLineHeight) > m_Settings.extents.y)
    {
        m_Fits = false;
        if (!m_Settings.keepOverflowingLines)
        {
            DropFrom(m_WordStart, n);
            return false;
        }
    }
    MoveCharacters(m_WordStart, n, -m_WordStartX, lineStep);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_LastVisible = m_WordStart;
    m_WordStartX = 0.0f;
    m_LineHeight = nextLineHeight;
    return true;
}

void TextLayout::AlignLine(int first, int lastVisible, int last)
{
    if (lastVisible < first)
        return;
    const bool byEdges = m_Settings.alignByGlyphEdges;
    const float right = byEdges ? m_Vertices[4 * lastVisible + 1].position.x
                                : m_PenPositions[size_t(lastVisible)].x + m_Advances[size_t(lastVisible)];
    const float left = byEdges ? m_Vertices[4 * first].position.x : m_PenPositions[size_t(first)].x;
    float shift = 0.0f;
    switch (m_Settings.alignment)
    {
        case kTextAlignLeft: shift = -Snap(left); break;
        case kTextAlignCenter: shift = -Snap((left + right) * 0.5f); break;
        case kTextAlignRight: shift = -Snap(right); break;
        default: return;
    }
    for (int c = first; c <= last; ++c)
    {
        for (int v = 0; v < 4; ++v)
            m_Vertices[4 * c + v].position.x += shift;
        m_PenPositions[size_t(c)].x += shift;
    }
}

Rectf TextLayout::GetTextRect() const
{
    const float height = m_PenY - Snap(m_LineGap);
    const float widest = Snap(m_WidestLine);
    switch (m_Settings.alignment)
    {
        case kTextAlignLeft: return Rectf(0.0f, 0.0f, widest, height);
        case kTextAlignCenter: return Rectf(-Snap(m_WidestLine * 0.5f), 0.0f, widest, height);
        case kTextAlignRight: return Rectf(-widest, 0.0f, std::fabs(widest), height);
        default: return Rectf(0.0f, 0.0f, 0.0f, height);
    }
}
