#pragma once
// Fonts in their stored layouts, written from a layout of their own so that the engine's reader is
// checked against an independent writer: a static font (class version 4) with three characters
// and a kerning pair, a version-3 grid font (16 x 8 cells from code 32, two advances given per
// character) and a dynamic font carrying a font file. A file keeps one layout per class, so the
// grid font goes into a file of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SerializedMap.h"

namespace sample_fonts
{
struct MaterialReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Material>"; }
};
struct TextureReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture>"; }
};
struct FontReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Font>"; }
};

struct StoredCharacterInfo
{
    uint32_t index = 0;
    Rectf uv, vert;
    float advance = 0.0f;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, "advance");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

struct StoredFont
{
    int version = 4;
    std::string name = "Sample Font";
    int32_t asciiStartOffset = 0;
    float tracking = 1.0f;
    float lineSpacing = 18.0f;
    int32_t characterSpacing = 1;
    int32_t characterPadding = 0;
    int32_t convertCase = 0;
    MaterialReference material;
    std::vector<StoredCharacterInfo> characters;
    TextureReference texture;
    SerializedMap<SerializedPair<uint16_t, uint16_t>, float> kerning;
    float pixelScale = 0.1f;
    // Version 3 and older.
    bool gridFont = false;
    int32_t fontCountX = 0;
    int32_t fontCountY = 0;
    std::vector<SerializedPair<int32_t, float>> perCharacterKerning;
    std::vector<char> fontData;
    float fontSize = 16.0f;
    float ascent = 0.0f;
    uint32_t defaultStyle = 0;
    std::vector<std::string> fontNames;
    std::vector<FontReference> fallbackFonts;
    int32_t fontRenderingMode = 0;

    static const char* GetTypeString() { return "Font"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name", 1);
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(characterSpacing, "m_CharacterSpacing");
        transfer.Transfer(characterPadding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(characters, "m_CharacterRects");
        transfer.Transfer(texture, "m_Texture", 1);
        transfer.Transfer(kerning, "m_KerningValues", 1);
        transfer.Transfer(pixelScale, "m_PixelScale", 1);
        transfer.Align();
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            transfer.Align();
            transfer.Transfer(fontCountX, "m_FontCountX");
            transfer.Transfer(fontCountY, "m_FontCountY");
            transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
        }
        transfer.Transfer(fontData, "m_FontData", 1);
        transfer.Align();
        transfer.Transfer(fontSize, "m_FontSize", 1);
        transfer.Transfer(ascent, "m_Ascent", 1);
        transfer.Transfer(defaultStyle, "m_DefaultStyle", 1);
        transfer.Transfer(fontNames, "m_FontNames", 1);
        transfer.Transfer(fallbackFonts, "m_FallbackFonts", 1);
        transfer.Align();
        transfer.Transfer(fontRenderingMode, "m_FontRenderingMode");
    }
};

// Characters "A", "B" and "C" (codes 65 to 67, start offset 32) of a 64 x 64 texture, line
// spacing 18 and the kerning pair ("A", "V") of -1.5.
inline StoredFont SampleStaticFont(const std::string& name)
{
    StoredFont font;
    font.name = name;
    font.asciiStartOffset = 32;
    for (uint32_t i = 0; i < 3; ++i)
    {
        StoredCharacterInfo character;
        character.index = 33 + i;
        character.uv = Rectf(0.25f * float(i), 0.5f, 0.25f, 0.25f);
        character.vert = Rectf(0.0f, 12.0f, 9.0f + float(i), -12.0f);
        character.advance = 10.0f + float(i);
        font.characters.push_back(character);
    }
    SerializedPair<SerializedPair<uint16_t, uint16_t>, float> pair;
    pair.first.first = 'A';
    pair.first.second = 'V';
    pair.second = -1.5f;
    font.kerning.push_back(pair);
    font.fontSize = 16.0f;
    font.ascent = 13.0f;
    font.fontNames = {name};
    return font;
}

// A version-3 grid of 16 x 8 cells from code 32; "!" (cell 1) advances 0.5, then 0.75 (the last
// entry counts), "A" (cell 33) advances 0.25.
inline StoredFont SampleGridFont(const std::string& name)
{
    StoredFont font;
    font.version = 3;
    font.name = name;
    font.asciiStartOffset = 32;
    font.lineSpacing = 1.0f;
    font.gridFont = true;
    font.fontCountX = 16;
    font.fontCountY = 8;
    font.perCharacterKerning = {{'!', 0.5f}, {'A', 0.25f}, {'!', 0.75f}};
    return font;
}

// A dynamic font carrying a font file, asked for by its own name.
inline StoredFont SampleDynamicFont(const std::string& name, const std::vector<char>& fontFile)
{
    StoredFont font;
    font.name = name;
    font.convertCase = -2;
    font.fontData = fontFile;
    font.fontSize = 16.0f;
    font.fontNames = {name};
    return font;
}

inline void AddSampleFont(SerializedFileWriter& writer, SInt64 pathID, StoredFont& font)
{
    writer.AddObjectFromTransfer(pathID, kFontClassID, font, "Font");
}
} // namespace sample_fonts
