#pragma once
#include <functional>
#include <map>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/TextRendering/FontTypes.h"

struct FT_FaceRec_;
typedef FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
class Font;
}

// A face is known by its family name and style bits.
struct FontFaceKey
{
    FontString name;
    int style = 0;

    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        return a.name != b.name ? a.name < b.name : a.style < b.style;
    }
};

typedef dynamic_array<PPtr<TextRenderingPrivate::Font>> FallbackFonts;

// The FreeType faces one font has opened: its embedded ones and those of device fonts, kept open
// for the life of the font. A key may hold no face, after an open that failed.
class FontFaceMap
{
public:
    FontFaceMap() = default;
    FontFaceMap(const FontFaceMap&) = delete;
    FontFaceMap& operator=(const FontFaceMap&) = delete;
    ~FontFaceMap() { Clear(); }

    bool IsEmpty() const { return m_Faces.empty(); }
    bool HasKey(const FontFaceKey& key) const { return m_Faces.count(key) != 0; }
    // Takes ownership of the face; a key that holds one already keeps it and the new one closes.
    FT_Face Insert(const FontFaceKey& key, FT_Face face);
    // Closes every face.
    void Clear();

    // A face that has the character: for each name its own style, then without the " Bold" and
    // " Italic" suffixes folded into the style, then the default fallback names.
    FT_Face FindFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks, int style, UInt32 ch);
    // The face of (name, style), else of (name, 0), when it has the character.
    FT_Face FindFaceWithCharacter(const FontString& name, int style, const FallbackFonts& fallbacks, UInt32 ch);
    // The face of the key in this map, else in a fallback font's own map, else a device font's.
    FT_Face FindFace(const FontFaceKey& key, const FallbackFonts& fallbacks);
    // Opens the device font registered for the key, into this map.
    FT_Face FindSystemFace(const FontFaceKey& key);

private:
    std::map<FontFaceKey, FT_Face, std::less<FontFaceKey>, LabelAllocator<std::pair<const FontFaceKey, FT_Face>, kMemFont>>
        m_Faces;
};
