#include "Runtime/TextRendering/FontSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/TextRendering/SystemFontRegistry.h"

namespace
{
// FreeType's memory comes from the font label; a failed request is FreeType's to report.
void* FreeTypeAlloc(FT_Memory, long size)
{
    return MallocWithLabel(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeTypeFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocWithLabel(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                            __LINE__);
}

// Outlives the library, which keeps a pointer to it.
FT_MemoryRec_ gFreeTypeMemory = {nullptr, &FreeTypeAlloc, &FreeTypeFree, &FreeTypeRealloc};
FT_Library gFreeTypeLibrary = nullptr;
FT_Bitmap gConversionBitmap;
bool gConversionBitmapMade = false;
FontNames* gDefaultFallbackFontNames = nullptr;
SystemFontLookup gSystemFontLookup = nullptr;

const char* const kDefaultFallbackFontNames[] = {
    "Arial",          "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
    "Gulim",          "Malgun Gothic",    "MS Gothic",            "Nirmala UI",
};
} // namespace

void InitializeFontSystem()
{
    if (gDefaultFallbackFontNames == nullptr)
        gDefaultFallbackFontNames = NewObjectWithLabel<FontNames>(kMemFont);
    if (gFreeTypeLibrary == nullptr)
    {
        // Made by hand rather than by FT_Init_FreeType, which would allocate with the C heap.
        if (FT_New_Library(&gFreeTypeMemory, &gFreeTypeLibrary) != 0)
        {
            gFreeTypeLibrary = nullptr;
            ErrorString("Could not initialize FreeType");
        }
        else
        {
            FT_Add_Default_Modules(gFreeTypeLibrary);
        }
    }
    RegisterFieldRename("CharacterInfo", "width", "advance");
}

void CleanupFontSystem()
{
    if (gConversionBitmapMade)
        FT_Bitmap_Done(gFreeTypeLibrary, &gConversionBitmap);
    gConversionBitmapMade = false;
    // FT_Done_FreeType would also hand the memory record to the C heap.
    if (gFreeTypeLibrary != nullptr)
        FT_Done_Library(gFreeTypeLibrary);
    gFreeTypeLibrary = nullptr;
    DestroySystemFontRegistry();
    DeleteObjectWithLabel(gDefaultFallbackFontNames, kMemFont);
    gDefaultFallbackFontNames = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return gFreeTypeLibrary;
}

FT_Bitmap& GetConversionBitmap()
{
    if (!gConversionBitmapMade)
    {
        FT_Bitmap_Init(&gConversionBitmap);
        gConversionBitmapMade = true;
    }
    return gConversionBitmap;
}

const FontNames& GetDefaultFallbackFontNames()
{
    if (gDefaultFallbackFontNames == nullptr)
        gDefaultFallbackFontNames = NewObjectWithLabel<FontNames>(kMemFont);
    FontNames& names = *gDefaultFallbackFontNames;
    if (names.empty())
    {
        for (const char* name : kDefaultFallbackFontNames)
            names.emplace_back(name);
        for (const char* const* platform = GetPlatformFallbackFonts(); *platform != nullptr; ++platform)
            names.emplace_back(*platform);
        names.emplace_back("LastResort");
    }
    return names;
}

void SetSystemFontLookup(SystemFontLookup lookup)
{
    gSystemFontLookup = lookup;
}

FontDescription LookUpSystemFont(const char* familyName, bool bold, bool italic)
{
    return gSystemFontLookup != nullptr ? gSystemFontLookup(familyName, bold, italic)
                                        : FindSystemFont(familyName, bold, italic);
}
