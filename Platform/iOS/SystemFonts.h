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

// The platform's fallback font names in order, ending with a null entry. The font system appends
// them to its own fallback list.
const char* const* GetPlatformFallbackFonts();
