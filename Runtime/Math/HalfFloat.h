#pragma once
#include <cstdint>

#include "Runtime/Math/FloatMath.h"

// Float to 16-bit half through two tables indexed by the float's biased exponent: the half is the
// sign in bit 15, or'ed with base[e] and the mantissa shifted right by shift[e]. It truncates (no
// rounding); large values give infinity, NaN keeps its top mantissa bits.
void BuildFloatToHalfTables();
uint16_t FloatToHalfTruncate(float value);

// Exact widening of a half. Branch-free, so that loops over many halves vectorise: the exponent
// is rebiased as an integer (infinity and NaN keep their payload bit for bit), and a subnormal's
// value comes from one exact float subtraction of the implicit bit (a thread that flushed
// denormal results to zero would lose those; none in the engine does).
inline float HalfToFloat(uint16_t half)
{
    const uint32_t magnitude = uint32_t(half & 0x7FFF) << 13;
    const uint32_t exponent = magnitude & 0x0F800000u;
    uint32_t bits = magnitude + (112u << 23);
    bits += exponent == 0x0F800000u ? 112u << 23 : 0u;
    const float normalised = BitsAsFloat(bits + (1u << 23)) - BitsAsFloat(113u << 23);
    const uint32_t widened = exponent == 0 ? FloatAsBits(normalised) : bits;
    return BitsAsFloat(widened | (uint32_t(half & 0x8000) << 16));
}

// The table entries for a biased float exponent, for callers that convert in bulk.
uint16_t FloatToHalfBase(int exponent);
uint8_t FloatToHalfShift(int exponent);

// Float to half rounding half up in magnitude (a carry may raise the exponent); zero of either
// sign and values below the smallest subnormal give +0, values past 65504 + half a step infinity.
uint16_t FloatToHalf(float value);

// The exact float of every half pattern, for converters that widen whole rows.
const float* GetHalfToFloatTable();
