#include "Runtime/Math/HalfFloat.h"

#include "Runtime/Math/FloatMath.h"

namespace
{
uint16_t gBase[256];
uint8_t gShift[256];
bool gTablesBuilt = false;

// The first user builds the tables under the guard of a function-local static.
void EnsureTables()
{
    static const bool built = (gTablesBuilt || (BuildFloatToHalfTables(), true));
    (void)built;
}
} // namespace

void BuildFloatToHalfTables()
{
    for (int e = 0; e < 256; ++e)
    {
        if (e <= 102)
        {
            gBase[e] = 0;
            gShift[e] = 24;
        }
        else if (e <= 112)
        {
            gBase[e] = uint16_t(1024 >> (113 - e));
            gShift[e] = uint8_t(126 - e);
        }
        else if (e <= 142)
        {
            gBase[e] = uint16_t((e - 112) * 1024);
            gShift[e] = 13;
        }
        else if (e <= 254)
        {
            gBase[e] = 0x7C00;
            gShift[e] = 24;
        }
        else
        {
            gBase[e] = 0x7C00;
            gShift[e] = 13;
        }
    }
    gTablesBuilt = true;
}

uint16_t FloatToHalfTruncate(float value)
{
    EnsureTables();
    const uint32_t bits = FloatAsBits(value);
    const uint32_t e = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    return uint16_t(((bits >> 16) & 0x8000) | gBase[e] | (mantissa >> gShift[e]));
}

uint16_t FloatToHalfBase(int exponent)
{
    EnsureTables();
    return gBase[exponent & 0xFF];
}

uint8_t FloatToHalfShift(int exponent)
{
    EnsureTables();
    return gShift[exponent & 0xFF];
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t e = (half >> 10) & 0x1F;
    uint32_t m = half & 0x3FF;
    if (e == 0)
    {
        if (m == 0)
            return BitsAsFloat(sign);
        // Subnormal: normalise the mantissa.
        int exponent = 113;
        while ((m & 0x400) == 0)
        {
            m <<= 1;
            --exponent;
        }
        return BitsAsFloat(sign | (uint32_t(exponent) << 23) | ((m & 0x3FF) << 13));
    }
    if (e == 31)
        return BitsAsFloat(sign | 0x7F800000u | (m << 13));
    return BitsAsFloat(sign | ((e + 112) << 23) | (m << 13));
}
