#pragma once
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace TextRenderingPrivate
{
class Font;
}

enum TextAlignment
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
};

struct TextLayoutSettings
{
    UTF16String text;
    TextRenderingPrivate::Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    // 0: the font's own size.
    int fontSize = 0;
    // Multiplies the sizes of size tags.
    float scaleFactor = 1.0f;
    // x: wrap width (0 or less: no wrapping); y: height available for lines.
    Vector2f extents;
    bool richText = false;
    int fontStyle = 0;
    float lineSpacing = 1.0f;
    int alignment = kTextAlignLeft;
    // In advances of a space.
    int tabSize = 4;
    bool pixelCorrect = false;
    float pixelScale = 1.0f;
    // Best-fit shrinking: multiplies the base size and the sizes of size tags.
    float sizeRatio = 1.0f;
    bool keepOverflowingLines = false;
    bool alignByGlyphEdges = false;
    // Sized by the caller to at least four vertices per character plus four; never resized here.
    dynamic_array<UIVertex>* vertices = nullptr;
};

struct TextLine
{
    int firstCharacter = 0;
    // The line height truncated toward zero.
    int height = 0;
    // y of the line's top.
    float top = 0.0f;
};

// One generation of text into quads, used once: every character position (markup and
// whitespace included) owns the four vertices from 4n, and one more quad marks the end. Layout
// space has x from the alignment point, y growing down from the first line's top.
class TextLayout
{
public:
    enum { kMaxMaterials = 8, kMaxCharacters = 16382 };

    explicit TextLayout(const TextLayoutSettings& settings);

    // Parses the markup, asks the font for every glyph and fixes the line metrics; false when
    // one line of the base size is taller than the height available.
    bool Prepare();
    // Lays out every character; false when lines were dropped or broken inside a word.
    bool Run();
    Rectf GetTextRect() const;

    // Vertices written to the caller's array.
    int GetVertexCount() const { return m_VertexCount; }
    int GetCharacterCount() const { return m_CharacterCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<UInt16>& GetTriangles(int material) const { return m_Triangles[material]; }
    const dynamic_array<Vector2f>& GetPenPositions() const { return m_PenPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<float>& GetLineHeights() const { return m_LineHeights; }
    const dynamic_array<TextLine>& GetLines() const { return m_Lines; }
    const FormatChanges& GetFormatChanges() const { return m_Formats; }
    float GetWidestLine() const { return m_WidestLine; }
    // The height the last line asked for; taller than the extents when not even one line fits.
    float GetCurrentLineHeight() const { return m_LineHeight; }

private:
    float Snap(float value) const;
    float LineHeightOfSize(int size) const;
    float BaselineShift(float lineHeight) const;
    const TextFormat& CurrentFormat() const { return m_FormatStack.back(); }

    void BeginCharacter(int n);
    // Step back to the quads and entries of characters before first, keeping one quad past them.
    void DropFrom(int first, int n);
    void WriteDegenerateQuad(int n, float x, float y);
    void AppendQuadTriangles(int n);
    void MoveCharacters(int first, int last, float dx, float dy);
    void ShiftVertexY(int first, int last, float dy);
    void StartWordIfAfterWhitespace(int n);

    bool ApplyFormatChanges(int& n);
    bool LayoutImage(int n, const FormatChange& change);
    bool LayoutGlyph(int n, UInt16 ch);
    void LayoutSpace(int n);
    bool LayoutTab(int n);
    bool EndLine(int n);
    bool Wrap(int n);
    void AlignLine(int first, int lastVisible, int last);

    TextLayoutSettings m_Settings;
    TextRenderingPrivate::Font& m_Font;
    dynamic_array<UInt16> m_Text;
    int m_ResolvedSize = 0;
    FormatChanges m_Formats;
    TextFormatStack m_FormatStack;
    size_t m_NextFormat = 0;
    UIVertex* m_Vertices = nullptr;
    int m_VertexCount = 0;
    dynamic_array<UInt16> m_Triangles[kMaxMaterials];
    int m_MaterialCount = 1;
    dynamic_array<Vector2f> m_PenPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_LineHeights;
    dynamic_array<TextLine> m_Lines;

    float m_TabWidth = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_LineHeight = 0.0f;
    float m_LineGap = 0.0f;
    int m_CharacterCount = 0;
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    int m_LineStart = 0;
    int m_WordStart = 0;
    float m_WordStartX = 0.0f;
    int m_LastVisible = 0;
    int m_WhitespaceCount = 0;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WidestLine = 0.0f;
    // -1 before the first glyph.
    int m_Previous = -1;
    bool m_Fits = true;
};
