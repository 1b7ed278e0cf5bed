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

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = FloatAsBits(value);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const uint32_t e = (bits >> 23) & 0xFF;
    const uint32_t m = bits & 0x7FFFFF;
    if ((bits & 0x7FFFFFFF) == 0) return 0;
    if (e >= 113 && e <= 141) return uint16_t((sign | ((e - 112) << 10)) + ((m + 0x1000) >> 13));
    if (e < 102) return 0;
    if (e < 113)
    {
        uint32_t subnormal = (m | 0x800000) >> (113 - e);
        if (subnormal & 0x1000) subnormal += 0x2000;
        return uint16_t(sign | (subnormal >> 13));
    }
    if (e == 255)
    {
        // A NaN whose payload sits below the half's mantissa bits stays a NaN.
        const uint32_t payload = (m >> 13) | (m != 0 && (m >> 13) == 0 ? 0x200 : 0);
        return uint16_t(sign | 0x7C00 | payload);
    }
    uint32_t rounded = m + 0x1000;
    uint32_t exponent = e - 112;
    if (rounded & 0x800000)
    {
        rounded = 0;
        ++exponent;
    }
    if (exponent >= 31) return uint16_t(sign | 0x7C00);
    return uint16_t(sign | (exponent << 10) | (rounded >> 13));
}

const float* GetHalfToFloatTable()
{
    struct Table
    {
        float values[65536];
        Table()
        {
            for (uint32_t h = 0; h < 65536; ++h)
                values[h] = HalfToFloat(uint16_t(h));
        }
    };
    static const Table table;
    return table.values;
}
