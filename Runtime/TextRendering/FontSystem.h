#pragma once
// The process-wide side of fonts: one FreeType library over the engine allocator, the bitmap
// glyphs are converted into, the default fallback names and the device's font lookup.
#include "Platform/iOS/SystemFonts.h"
#include "Runtime/TextRendering/FontTypes.h"

struct FT_LibraryRec_;
typedef FT_LibraryRec_* FT_Library;
struct FT_Bitmap_;
typedef FT_Bitmap_ FT_Bitmap;

// The font class's initialisation and clean-up steps.
void InitializeFontSystem();
void CleanupFontSystem();

// Null when the library could not be made (face opens then fail).
FT_Library GetFreeTypeLibrary();
// Receives glyph images FreeType does not give as 8-bit gray; made on first use.
FT_Bitmap& GetConversionBitmap();

// The names every glyph search ends with, the platform's fallback fonts among them.
const FontNames& GetDefaultFallbackFontNames();

// How the device is asked for a font by family and traits; FindSystemFont unless replaced (tests
// count the questions). Null restores it.
typedef FontDescription (*SystemFontLookup)(const char* familyName, bool bold, bool italic);
void SetSystemFontLookup(SystemFontLookup lookup);
FontDescription LookUpSystemFont(const char* familyName, bool bold, bool italic);
