#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Core/Log.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaceMap.h"
#include "Runtime/TextRendering/FontSystem.h"

namespace TextRenderingPrivate
{
namespace
{
int FaceStyle(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) |
           ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0);
}

FT_Face OpenEmbeddedFace(const dynamic_array<char>& data)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(data.data()), FT_Long(data.size()),
                           0, &face) != 0)
        return nullptr;
    return face;
}
} // namespace

void Font::LoadFontData()
{
    if (!m_FontData.empty() && m_Faces->IsEmpty())
    {
        if (FT_Face face = OpenEmbeddedFace(m_FontData))
        {
            const FontString family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int style = FaceStyle(face);
            m_Faces->Insert(FontFaceKey{family, style}, face);
            // The font also answers for the plain style of its family.
            if (style != 0)
                if (FT_Face plain = OpenEmbeddedFace(m_FontData))
                    m_Faces->Insert(FontFaceKey{family, 0}, plain);
        }
        else
        {
            ErrorStringWithInstanceID("Failed to load font from memory", GetInstanceID());
        }
    }
    if (m_Ascent == 0.0f && !ComputeMetrics(m_FontNames))
        ComputeMetrics(GetDefaultFallbackFontNames());
}

bool Font::ComputeMetrics(const FontNames& names)
{
    for (const FontString& name : names)
    {
        FT_Face face = m_Faces->FindFace(FontFaceKey{name, 0}, m_FallbackFonts);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(m_FontSize), 0);
        // A face without design units (bitmap strikes only) has no scalable metrics to give.
        if (face->units_per_EM != 0)
        {
            const float pixelsPerEm = float(face->size->metrics.y_ppem);
            m_Ascent = float(face->ascender) * pixelsPerEm / float(face->units_per_EM);
            m_LineSpacing = float(face->height) * pixelsPerEm / float(face->units_per_EM);
        }
        return true;
    }
    return false;
}
} // namespace TextRenderingPrivate
