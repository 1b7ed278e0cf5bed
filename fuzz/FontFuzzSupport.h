#pragma once
// What the font fuzz targets share: the object model started (the font class's start-up makes the
// FreeType library) and the device's fonts answering nothing, so a run depends on its input alone.
#include "Runtime/TextRendering/FontSystem.h"
#include "fuzz/FuzzObjectModel.h"

inline FontDescription NoDeviceFonts(const char*, bool, bool)
{
    return FontDescription();
}

inline void StartFontFuzzingOnce()
{
    StartObjectModelOnce();
    SetSystemFontLookup(&NoDeviceFonts);
}
