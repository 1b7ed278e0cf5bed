#include "Runtime/TextRendering/SystemFontRegistry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/TextRendering/FontSystem.h"

namespace
{
SystemFontRegistry* gSystemFontRegistry = nullptr;
}

const SystemFontEntry* SystemFontRegistry::Find(const FontFaceKey& key) const
{
    const auto found = m_Fonts.find(key);
    return found != m_Fonts.end() ? &found->second : nullptr;
}

const SystemFontEntry& SystemFontRegistry::Register(const FontFaceKey& key, const SystemFontEntry& entry)
{
    return m_Fonts.emplace(key, entry).first->second;
}

void SystemFontRegistry::ScanFontFile(const FontString& path)
{
    if (!m_ScannedFiles.insert(path).second)
        return;
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(GetFreeTypeLibrary(), path.c_str(), i, &face) != 0)
            continue;
        faceCount = face->num_faces;
        if (face->family_name != nullptr && FT_IS_SCALABLE(face))
        {
            const int style = ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) |
                              ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0);
            Register(FontFaceKey{FontString(face->family_name), style}, SystemFontEntry{path, int(i)});
        }
        FT_Done_Face(face);
    }
}

SystemFontRegistry& GetSystemFontRegistry()
{
    if (gSystemFontRegistry == nullptr)
        gSystemFontRegistry = NewObjectWithLabel<SystemFontRegistry>(kMemFont);
    return *gSystemFontRegistry;
}

void DestroySystemFontRegistry()
{
    DeleteObjectWithLabel(gSystemFontRegistry, kMemFont);
    gSystemFontRegistry = nullptr;
}
