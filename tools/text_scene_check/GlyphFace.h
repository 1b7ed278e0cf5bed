#pragma once
// The fixture font as the bundle's dynamic font and the built-in font draw it, from FreeType alone:
// at the scenes' size (or another) without hinting, each glyph's bitmap, bearing and rounded
// advance, and the font's ascent and line spacing at that size.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <vector>

#include "tools/sample_bundle_writer/TextSceneLayout.h"

namespace glyph_face
{
struct Glyph
{
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<unsigned char> coverage;
};

class Face
{
public:
    // At another pixel size, the metrics are the font's own scaled to it, as a text generator scales
    // them for its size.
    bool Open(const char* path, int pixelSize = text_scene::kFontSize)
    {
        if (FT_Init_FreeType(&m_Library) != 0 || FT_New_Face(m_Library, path, 0, &m_Face) != 0)
            return false;
        m_PixelSize = pixelSize;
        // The font's metrics at its size, as a dynamic font computes them on load.
        FT_Set_Pixel_Sizes(m_Face, FT_UInt(pixelSize), 0);
        const float pixelsPerEm = float(m_Face->size->metrics.y_ppem);
        ascent = float(m_Face->ascender) * pixelsPerEm / float(m_Face->units_per_EM);
        lineSpacing = float(m_Face->height) * pixelsPerEm / float(m_Face->units_per_EM);
        return true;
    }
    ~Face()
    {
        if (m_Face != nullptr) FT_Done_Face(m_Face);
        if (m_Library != nullptr) FT_Done_FreeType(m_Library);
    }
    bool Render(char ch, Glyph& glyph) const
    {
        FT_Set_Char_Size(m_Face, 0, FT_F26Dot6(m_PixelSize * 64), 72, 72);
        const FT_UInt index = FT_Get_Char_Index(m_Face, FT_ULong(static_cast<unsigned char>(ch)));
        if (index == 0 || FT_Load_Glyph(m_Face, index, FT_LOAD_NO_HINTING) != 0 ||
            FT_Render_Glyph(m_Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_GlyphSlot slot = m_Face->glyph;
        glyph.width = int(slot->bitmap.width);
        glyph.rows = int(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = int(std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f));
        glyph.coverage.clear();
        for (int r = 0; r < glyph.rows; ++r)
            for (int c = 0; c < glyph.width; ++c)
                glyph.coverage.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
        return true;
    }

    float ascent = 0, lineSpacing = 0;

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    int m_PixelSize = text_scene::kFontSize;
};

// Every bitmap pixel of a one-line, left-aligned text whose line's top edge starts at the corner
// (pixels, y up): the pen moves by rounded advances from `pen`, the baseline lies the rounded
// ascent below the corner and each bitmap sits at its bearing. `cover(x, y, coverage)` sees each
// pixel with its coverage from 0 to 1 and answers false to stop. False when a glyph cannot be
// rendered or `cover` stopped; `glyphs` counts the glyphs that have a bitmap.
template <class Cover>
bool CoverLine(const Face& face, const char* text, int cornerX, int cornerY, int pen, int& glyphs, Cover cover)
{
    const int baseline = int(std::floor(face.ascent + 0.5f));
    for (const char* c = text; *c != '\0'; ++c)
    {
        Glyph glyph;
        if (!face.Render(*c, glyph)) return false;
        const int left = cornerX + pen + glyph.left;
        const int top = cornerY - (baseline - glyph.top) - 1;
        for (int r = 0; r < glyph.rows; ++r)
            for (int column = 0; column < glyph.width; ++column)
                if (!cover(left + column, top - r, glyph.coverage[size_t(r) * size_t(glyph.width) + size_t(column)] / 255.0))
                    return false;
        glyphs += glyph.width > 0 && glyph.rows > 0 ? 1 : 0;
        pen += glyph.advance;
    }
    return true;
}
} // namespace glyph_face
