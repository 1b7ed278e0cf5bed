#pragma once
#include <memory>
#include <string>

#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/Textures/Texture2D.h"

// A dynamic font of fixed metrics whose glyphs are all packed already: size 10, lines 12 high,
// ascent 8. At size s (0, 5 or 20; scale m = s / 10, 1 for 0) every printable character has the
// quad (m, 7m, 6m, -9m) and advance 8m, its bold form one unit wider in quad and advance; a space
// advances 5m. "~" (own size, plain) has fractional metrics: quad (0.3, 7.2, 5.6, -9), advance
// 6.6. "}" is stored rotated.
class TextLayoutTest : public FontSystemTest
{
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        m_Font = NewFont();
        m_Font->SetConvertCase(Font::kDynamicFont);
        m_Font->SetFontSize(10);
        m_Font->SetLineSpacing(12.0f);
        m_Font->SetAscent(8.0f);
        Texture2D* texture = Track(static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        m_Font->SetTexture(PPtr<Texture>(texture));
        dynamic_array<CharacterInfo> records;
        for (int size : {0, 5, 20})
            for (int style = 0; style < 4; ++style)
                for (int ch = 32; ch < 127; ++ch)
                    records.push_back(Glyph(ch, size, style));
        m_Font->SetCharacterRects(records);
    }

    static CharacterInfo Glyph(int ch, int size, int style)
    {
        const float m = size == 0 ? 1.0f : float(size) / 10.0f;
        const float bold = (style & 1) != 0 ? 1.0f : 0.0f;
        CharacterInfo info;
        info.index = ch;
        info.size = size;
        info.style = style;
        info.uv = Rectf(0.01f * float(ch), 0.5f, 0.01f, -0.02f);
        info.flipped = ch == '}';
        if (ch == ' ')
            info.advance = 5.0f * m;
        else if (ch == '~' && size == 0 && style == 0)
            info.vert = Rectf(0.3f, 7.2f, 5.6f, -9.0f), info.advance = 6.6f;
        else
            info.vert = Rectf(m, 7.0f * m, 6.0f * m + bold, -9.0f * m), info.advance = 8.0f * m + bold;
        return info;
    }

    TextLayoutSettings Settings(const char* text) const
    {
        TextLayoutSettings settings;
        settings.text = UTF16String(text);
        settings.font = m_Font;
        settings.color = ColorRGBA32(10, 20, 30, 255);
        settings.extents = Vector2f(0.0f, 1000.0f);
        return settings;
    }

    // Prepares and runs a layout over a vertex array of the size callers give it.
    TextLayout& Lay(TextLayoutSettings settings)
    {
        m_Vertices.clear();
        m_Vertices.resize_initialized(4 * size_t(settings.text.length() + 1), UIVertex());
        settings.vertices = &m_Vertices;
        m_Layout = std::make_unique<TextLayout>(settings);
        m_Prepared = m_Layout->Prepare();
        m_Ran = m_Layout->Run();
        return *m_Layout;
    }
    TextLayout& Lay(const char* text) { return Lay(Settings(text)); }

    Vector3f At(int character, int vertex) const { return m_Vertices[size_t(4 * character + vertex)].position; }
    void ExpectUv(int vertex, float u, float v) const
    {
        EXPECT_FLOAT_EQ(m_Vertices[size_t(vertex)].uv0.x, u) << "vertex " << vertex;
        EXPECT_FLOAT_EQ(m_Vertices[size_t(vertex)].uv0.y, v) << "vertex " << vertex;
    }
    float PenX(int character) const { return m_Layout->GetPenPositions()[size_t(character)].x; }

    Font* m_Font = nullptr;
    dynamic_array<UIVertex> m_Vertices;
    std::unique_ptr<TextLayout> m_Layout;
    bool m_Prepared = false;
    bool m_Ran = false;
};

inline void ExpectPosition(const Vector3f& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, 0.0f);
}
