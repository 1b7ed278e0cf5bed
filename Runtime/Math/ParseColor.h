#pragma once
#include <cstddef>

#include "Runtime/Math/Color.h"

// Parses "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or one of the known colour names (ASCII case
// ignored). out is opaque white before anything else and stays white on failure.
bool ParseColor(const char* text, size_t length, ColorRGBA32& out);
bool ParseColor(const char* text, ColorRGBA32& out);
