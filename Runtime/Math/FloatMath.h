#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

constexpr float kPI = 3.14159265358979323846f;
constexpr float kTwoPI = 6.2831855f;

inline float Abs(float v)
{
    return std::fabs(v);
}

inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// As Clamp, but NaN gives lo: for settings that come from outside data or scripts.
inline float ClampOrLow(float v, float lo, float hi)
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline uint32_t FloatAsBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

inline float BitsAsFloat(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// True for infinities and NaNs: every exponent bit set.
inline bool IsNotFinite(float v)
{
    return (FloatAsBits(v) & 0x7F800000u) == 0x7F800000u;
}

// Float to int for values that may come from outside data: NaN gives 0 and values beyond the int
// range saturate instead of being undefined.
inline int32_t SaturatingFloorToInt(float v)
{
    const float f = std::floor(v);
    if (!(f == f))
        return 0;
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return int32_t(f);
}
