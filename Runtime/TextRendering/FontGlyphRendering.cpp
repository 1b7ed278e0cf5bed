#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaceMap.h"
#include "Runtime/TextRendering/FontSystem.h"

namespace TextRenderingPrivate
{
namespace
{
FT_Int32 LoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// Widens a bitmap of fewer gray levels (or of one bit) into the conversion bitmap at 0 to 255.
const FT_Bitmap* ToEightBitGray(const FT_Bitmap& bitmap)
{
    FT_Bitmap& converted = GetConversionBitmap();
    if (FT_Bitmap_Convert(GetFreeTypeLibrary(), &bitmap, &converted, 4) != 0)
        return nullptr;
    const int levels = converted.num_grays;
    if (levels != 256 && levels > 1)
    {
        // A malformed face can hand back levels above its count: they saturate at full coverage.
        const size_t bytes = size_t(converted.rows) * size_t(converted.pitch);
        for (size_t i = 0; i < bytes; ++i)
            converted.buffer[i] = UInt8((1.0f / float(levels - 1)) * 255.0f *
                                        float(std::min(int(converted.buffer[i]), levels - 1)));
    }
    return &converted;
}
} // namespace

bool Font::RenderGlyph(UInt16 ch, int size, float scale, int style, RenderedGlyph& glyph)
{
    glyph = RenderedGlyph();
    if (size == 0)
        size = m_FontSize;
    // Only 26.6 heights FreeType can take: its pixels per EM fit 16 bits.
    const float height = std::trunc(float(size) * scale * 64.0f);
    if (!(scale > 0.0f) || !(height >= 0.0f && height <= 65535.0f * 64.0f))
        return false;

    FT_Face face = m_Faces->FindFaceForCharacter(m_FontNames, m_FallbackFonts, style, ch);
    if (face == nullptr)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Font* builtin = resources != nullptr ? resources->GetResource<Font>("Arial.ttf") : nullptr;
        if (builtin == nullptr)
            return false;
        face = builtin->GetFaces().FindFaceForCharacter(builtin->m_FontNames, builtin->m_FallbackFonts, style, ch);
        if (face == nullptr)
            return false;
    }

    // Styles the face lacks are made up: a horizontal stretch for bold, a shear for italic.
    FT_Matrix matrix;
    matrix.xx = (style & kFontStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
    matrix.xy = (style & kFontStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72);

    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (index == 0)
        return false;
    const FT_Int32 loadFlags = LoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, index, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return false;

    const FT_Bitmap* image = &slot->bitmap;
    if (image->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        image = ToEightBitGray(*image);
        if (image == nullptr)
            return false;
    }

    const float inverse = 1.0f / scale;
    glyph.width = int(image->width);
    glyph.rows = int(image->rows);
    glyph.pitch = image->pitch;
    glyph.vert = Rectf(float(slot->bitmap_left) * inverse, float(slot->bitmap_top) * inverse,
                       float(image->width) * inverse, -(float(image->rows) * inverse));
    glyph.advance = std::floor(inverse * float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    if (glyph.width == 0 || glyph.rows == 0)
        return false;
    glyph.pixels = image->buffer;
    return true;
}
} // namespace TextRenderingPrivate
