#pragma once
// The fixture font as the bundle's dynamic font and the built-in font draw it, from FreeType alone:
// at the scenes' size (or another one) without hinting, each glyph's bitmap, bearing and rounded advance, and the
// font's ascent and line spacing at that size.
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
    bool Open(const char* path, int size = text_scene::kFontSize)
    {
        m_Size = size;
        if (FT_Init_FreeType(&m_Library) != 0 || FT_New_Face(m_Library, path, 0, &m_Face) != 0)
            return false;
        // The font's metrics at its size, as a dynamic font computes them on load.
        FT_Set_Pixel_Sizes(m_Face, FT_UInt(m_Size), 0);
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
        FT_Set_Char_Size(m_Face, 0, FT_F26Dot6(m_Size * 64), 72, 72);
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
    int m_Size = text_scene::kFontSize;
};

} // namespace glyph_face
