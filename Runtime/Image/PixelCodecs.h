#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"

// One pixel of a format written from, or read as, a colour. Formats without a codec log an error
// and leave the destination (or the output colour) untouched.
void PackColor32(void* destination, const ColorRGBA32& color, int format);
void PackColorf(void* destination, const ColorRGBAf& color, int format);
void UnpackColor32(const void* source, int format, ColorRGBA32& color);
void UnpackColorf(const void* source, int format, ColorRGBAf& color);

// x < 0 gives 0, x > 1 gives `maximum`, else trunc(x * maximum + 0.5).
inline uint32_t FloatToUnorm(float x, uint32_t maximum)
{
    if (x < 0.0f) return 0;
    if (x > 1.0f) return maximum;
    return uint32_t(x * float(maximum) + 0.5f);
}
