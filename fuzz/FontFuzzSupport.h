#pragma once
// What the font fuzz targets share: the object model started (the font class's start-up makes the
// FreeType library) and the device's fonts answering nothing, so a run depends on its input alone.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/FuzzObjectModel.h"

inline FontDescription NoDeviceFonts(const char*, bool, bool)
{
    return FontDescription();
}

inline void StartFontFuzzingOnce()
{
    StartObjectModelOnce();
    SetSystemFontLookup(&NoDeviceFonts);
}

// A dynamic font with fixed glyphs for printable ASCII at its own size 10 (lines 12 high, ascent
// 8); other sizes and styles are packed from no face at all. The caller deletes both objects.
inline TextRenderingPrivate::Font* MakeFixedGlyphFuzzFont(Object*& texture)
{
    using TextRenderingPrivate::Font;
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture = Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(10);
    font->SetLineSpacing(12.0f);
    font->SetAscent(8.0f);
    font->SetTexture(PPtr<Texture>(static_cast<Texture*>(texture)));
    dynamic_array<CharacterInfo> records;
    for (int ch = 32; ch < 127; ++ch)
    {
        CharacterInfo info;
        info.index = ch;
        info.vert = Rectf(1.0f, 7.0f, 6.0f, -9.0f);
        info.uv = Rectf(0.0f, 0.5f, 0.25f, -0.5f);
        info.advance = ch == ' ' ? 5.0f : 8.0f;
        records.push_back(info);
    }
    font->SetCharacterRects(records);
    return font;
}
