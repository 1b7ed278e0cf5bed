#pragma once
#include <functional>
#include <map>
#include <set>

#include "Runtime/TextRendering/FontFaceMap.h"

// Where a device font of one (family, style) lives; an empty path records that there is none.
struct SystemFontEntry
{
    FontString path;
    int faceIndex = 0;
};

// What the device has been asked about fonts, for the life of the process: one platform lookup
// per key, one scan per file. Keys are never asked again and never overwritten.
class SystemFontRegistry
{
public:
    const SystemFontEntry* Find(const FontFaceKey& key) const;
    // Adds the entry unless the key has one; answers the key's entry.
    const SystemFontEntry& Register(const FontFaceKey& key, const SystemFontEntry& entry);
    // Registers every scalable face of the file under its family and style, once per file.
    void ScanFontFile(const FontString& path);

private:
    std::map<FontFaceKey, SystemFontEntry, std::less<FontFaceKey>,
             LabelAllocator<std::pair<const FontFaceKey, SystemFontEntry>, kMemFont>>
        m_Fonts;
    std::set<FontString, std::less<FontString>, LabelAllocator<FontString, kMemFont>> m_ScannedFiles;
};

// Made on first use, destroyed by CleanupFontSystem.
SystemFontRegistry& GetSystemFontRegistry();
void DestroySystemFontRegistry();
