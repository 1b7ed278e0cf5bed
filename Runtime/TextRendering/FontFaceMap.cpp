#include "Runtime/TextRendering/FontFaceMap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/TextRendering/SystemFontRegistry.h"

namespace
{
// Cuts the first occurrence of the suffix out of the name; true when there was one.
bool RemoveStyleSuffix(FontString& name, const char* suffix)
{
    const size_t at = name.find(suffix);
    if (at == FontString::npos)
        return false;
    name.erase(at, std::char_traits<char>::length(suffix));
    return true;
}
} // namespace

FT_Face FontFaceMap::Insert(const FontFaceKey& key, FT_Face face)
{
    const auto [entry, inserted] = m_Faces.emplace(key, face);
    if (!inserted && face != nullptr)
        FT_Done_Face(face);
    return entry->second;
}

void FontFaceMap::Clear()
{
    for (const auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    m_Faces.clear();
}

FT_Face FontFaceMap::FindFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks, int style, UInt32 ch)
{
    for (const FontString& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(name, style, fallbacks, ch))
            return face;
        // "Foo Bold Italic" is the bold italic face of Foo.
        FontString family = name;
        int familyStyle = style;
        bool styled = false;
        if (RemoveStyleSuffix(family, " Bold"))
        {
            familyStyle |= kFontStyleBold;
            styled = true;
        }
        if (RemoveStyleSuffix(family, " Italic"))
        {
            familyStyle |= kFontStyleItalic;
            styled = true;
        }
        if (!styled)
            continue;
        if (FT_Face face = FindFaceWithCharacter(family, familyStyle, fallbacks, ch))
            return face;
    }
    for (const FontString& name : GetDefaultFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(name, style, fallbacks, ch))
            return face;
    return nullptr;
}

FT_Face FontFaceMap::FindFaceWithCharacter(const FontString& name, int style, const FallbackFonts& fallbacks,
                                           UInt32 ch)
{
    FT_Face face = FindFace(FontFaceKey{name, style}, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
        return face;
    if (style == 0)
        return nullptr;
    face = FindFace(FontFaceKey{name, 0}, fallbacks);
    return face != nullptr && FT_Get_Char_Index(face, ch) != 0 ? face : nullptr;
}

FT_Face FontFaceMap::FindFace(const FontFaceKey& key, const FallbackFonts& fallbacks)
{
    const auto found = m_Faces.find(key);
    if (found != m_Faces.end())
        return found->second;
    // Only a fallback font's own faces count, not its fallbacks or its device faces.
    for (const PPtr<TextRenderingPrivate::Font>& reference : fallbacks)
    {
        TextRenderingPrivate::Font* fallback = reference.Resolve();
        if (fallback == nullptr)
            continue;
        const auto& own = fallback->GetFaces().m_Faces;
        const auto face = own.find(key);
        if (face != own.end())
            return face->second;
    }
    return FindSystemFace(key);
}

FT_Face FontFaceMap::FindSystemFace(const FontFaceKey& key)
{
    SystemFontRegistry& registry = GetSystemFontRegistry();
    const SystemFontEntry* entry = registry.Find(key);
    if (entry == nullptr)
    {
        const FontDescription info = LookUpSystemFont(key.name.c_str(), (key.style & kFontStyleBold) != 0,
                                                      (key.style & kFontStyleItalic) != 0);
        const SystemFontEntry none;
        if (info.path.empty())
        {
            entry = &registry.Register(key, none);
        }
        else
        {
            registry.ScanFontFile(FontString(info.path.c_str()));
            if (key.name == info.familyName.c_str())
            {
                entry = &registry.Register(key, none);
            }
            else
            {
                // The device answered with another family (another spelling or an alias): the
                // key shares what that family's key has, or nothing.
                const int style = (info.bold ? kFontStyleBold : 0) | (info.italic ? kFontStyleItalic : 0);
                const FontFaceKey answered{FontString(info.familyName.c_str()), style};
                const SystemFontEntry& answeredEntry = registry.Register(answered, none);
                entry = &registry.Register(key, answeredEntry);
            }
        }
    }
    if (entry->path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(GetFreeTypeLibrary(), entry->path.c_str(), entry->faceIndex, &face) != 0)
        face = nullptr;
    return Insert(key, face);
}
