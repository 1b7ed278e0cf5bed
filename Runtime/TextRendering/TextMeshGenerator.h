#pragma once
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/TextRendering/UIVertex.h"

class Mesh;
class TextLayout;

namespace TextRenderingPrivate
{
class Font;

// Everything that decides a text's layout: the key of the generator cache.
struct TextMeshSettings
{
    UTF16String text;
    Font* font = nullptr;
    // 0 to 8, upper left to lower right row by row; 9 matches any anchor and alignment.
    int anchor = 0;
    // 0 left, 1 centre, 2 right; 3 takes the anchor's column.
    int alignment = 0;
    // 0: no wrapping.
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool pixelCorrect = false;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    float pixelScale = 1.0f;
    int fontSize = 0;
    int fontStyle = 0;
};

// A laid-out text as a ready mesh, with its rectangle and the pen position of every character.
// Generated once; a changed setting makes another generator and this one ages out of the cache.
class TextMeshGenerator
{
public:
    enum { kMaxVertices = 65532, kMaxCursorIndex = 16382 };

    explicit TextMeshGenerator(const TextMeshSettings& settings);
    ~TextMeshGenerator();
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    bool Matches(const TextMeshSettings& settings) const;

    Mesh* GetMesh() const { return m_Mesh; }
    Font* GetFont() const;
    const Rectf& GetRect() const { return m_Rect; }
    float GetTextWidth() const { return m_Rect.width; }
    float GetTextHeight() const { return m_Rect.height; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    void SetLastUsedFrame(int frame) { m_LastUsedFrame = frame; }

    // Where the layout's origin goes for the anchor inside rect (rect's y grows downward).
    Vector2f GetAnchorOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndex(const Rectf& rect, const Vector2f& point) const;

private:
    void Generate();
    void BuildMesh(const dynamic_array<UIVertex>& vertices, const TextLayout& layout);
    float LineHeight() const;

    Mesh* m_Mesh = nullptr;
    PPtr<Font> m_Font;
    Rectf m_Rect;
    int m_Anchor;
    bool m_PixelCorrect;
    float m_WrapWidth;
    int m_Alignment;
    float m_LineSpacing;
    float m_TabSize;
    bool m_RichText;
    int m_FontSize;
    float m_PixelScale;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    UTF16String m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};

// The cached generator for these settings, made and generated on a miss.
TextMeshGenerator& GetTextMeshGenerator(const TextMeshSettings& settings);
// Destroys generators not looked up for more than five frames; once per frame.
void CollectUnusedTextMeshGenerators();
// Destroys every generator: the glyphs they were made of moved.
void FlushTextMeshGenerators();
int GetTextMeshGeneratorCount();

// The built-in font resource "Arial.ttf"; null (the resource lookup logged why) without one.
Font* GetBuiltinFont();
} // namespace TextRenderingPrivate
