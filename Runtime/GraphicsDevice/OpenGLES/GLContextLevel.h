#pragma once
#include <cstdint>

// The GL level a device runs at: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension-pack
// features, 5 none of the families, 6 desktop 3.2 core, 7 3.3, 8 to 13 desktop 4.0 to 4.5.
using GLContextLevel = int32_t;

enum : GLContextLevel
{
    kGLLevelNone = 0,
    kGLLevelES2 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
    kGLLevelNoFamily = 5,
    kGLLevelCore32 = 6,
    kGLLevelCore33 = 7,
    kGLLevelCore40 = 8,
    kGLLevelCore41 = 9,
    kGLLevelCore42 = 10,
    kGLLevelCore43 = 11,
    kGLLevelCore44 = 12,
    kGLLevelCore45 = 13,
};

inline bool IsGLESLevel(GLContextLevel level) { return level >= kGLLevelES2 && level <= kGLLevelES31AEP; }
inline bool IsGLES3Level(GLContextLevel level) { return level >= kGLLevelES30 && level <= kGLLevelES31AEP; }
inline bool IsDesktopGLLevel(GLContextLevel level) { return level >= kGLLevelCore32 && level <= kGLLevelCore45; }
inline bool IsLevelBetween(GLContextLevel level, GLContextLevel low, GLContextLevel high)
{
    return level >= low && level <= high;
}
