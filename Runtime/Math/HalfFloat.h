#pragma once
#include <cstdint>

// Float to 16-bit half through two tables indexed by the float's biased exponent: the half is the
// sign in bit 15, or'ed with base[e] and the mantissa shifted right by shift[e]. It truncates (no
// rounding); large values give infinity, NaN keeps its top mantissa bits.
void BuildFloatToHalfTables();
uint16_t FloatToHalfTruncate(float value);

// Exact widening of a half.
float HalfToFloat(uint16_t half);

// The table entries for a biased float exponent, for callers that convert in bulk.
uint16_t FloatToHalfBase(int exponent);
uint8_t FloatToHalfShift(int exponent);

// Float to half rounding half up in magnitude (a carry may raise the exponent); zero of either
// sign and values below the smallest subnormal give +0, values past 65504 + half a step infinity.
uint16_t FloatToHalf(float value);

// The exact float of every half pattern, for converters that widen whole rows.
const float* GetHalfToFloatTable();
