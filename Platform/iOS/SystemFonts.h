#pragma once
#include "Runtime/Core/EngineString.h"

// What a font lookup answers; all empty and both flags false when nothing matched.
struct FontDescription
{
    EngineString name;
    EngineString familyName;
    EngineString styleName;
    EngineString path;
    bool bold = false;
    bool italic = false;
};

enum
{
    kMaxFontPathLength = 256 // bytes, terminator included
};

// Asks the system (fontconfig) for an installed font of the family with the requested traits.
// The family must match: a lookup never falls back to another family. A path that would not fit
// kMaxFontPathLength is left empty rather than cut into a path to nowhere.
FontDescription FindSystemFont(const char* familyName, bool bold, bool italic);

// Limits the lookup to the fonts of one folder (a configuration of that folder alone, without the
// system's aliases); null returns to the system's configuration. False when the folder cannot be
// read, and the lookup is left as it was.
bool SetSystemFontFolder(const char* folder);

// The platform's fallback font names in order, ending with a null entry. The font system appends
// them to its own fallback list.
const char* const* GetPlatformFallbackFonts();
