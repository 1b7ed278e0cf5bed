#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/BitField.h"
#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Tests/RecordingTransfer.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

TEST(Vector3, NormalizeRobustHandlesExtremeMagnitudes)
{
    struct Case
    {
        Vector3f v;
    };
    const Vector3f cases[] = {Vector3f(3, 4, 0), Vector3f(1e-4f, 0, 0), Vector3f(1e30f, -1e30f, 1e30f),
                              Vector3f(-2, 2, 1), Vector3f(0, -5, 5), Vector3f(0, 0, -7)};
    for (const Vector3f& v : cases)
    {
        float inverse, largest;
        const Vector3f n = NormalizeRobust(v, inverse, largest);
        EXPECT_NEAR(Magnitude(n), 1.0f, 1e-6f);
        const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
        EXPECT_NEAR(double(largest) / inverse / length, 1.0, 1e-6);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n[k], float(v[k] / length), 1e-6f);
        float inverseLength;
        NormalizeRobustWithInverseLength(v, inverseLength);
        EXPECT_NEAR(inverseLength * length, 1.0, 1e-6);
    }

    float inverse, largest;
    EXPECT_EQ(NormalizeRobust(Vector3f(1e-6f, -1e-5f, 0), inverse, largest), Vector3f(0, 1, 0));
    EXPECT_EQ(inverse, 0.0f);
    EXPECT_EQ(largest, 1.0f);
    float inverseLength = 5.0f;
    NormalizeRobustWithInverseLength(Vector3f::zero, inverseLength);
    EXPECT_EQ(inverseLength, 0.0f);
}

TEST(HalfFloat, TableEdgesAndConversions)
{
    struct TableCase
    {
        int e;
        uint16_t base;
        uint8_t shift;
    };
    const TableCase table[] = {{0, 0, 24},       {102, 0, 24},      {103, 1, 23},      {112, 512, 14},
                               {113, 1024, 13},  {127, 15360, 13},  {142, 30720, 13},  {143, 0x7C00, 24},
                               {254, 0x7C00, 24}, {255, 0x7C00, 13}};
    for (const TableCase& c : table)
    {
        EXPECT_EQ(FloatToHalfBase(c.e), c.base) << c.e;
        EXPECT_EQ(FloatToHalfShift(c.e), c.shift) << c.e;
    }

    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},        {-2.0f, 0xC000},        {0.0f, 0x0000},
        {-0.0f, 0x8000},       {65504.0f, 0x7BFF},     {65519.0f, 0x7BFF}, // truncation, not rounding
        {65536.0f, 0x7C00},    {1e10f, 0x7C00},        {-INFINITY, 0xFC00},
        {std::ldexp(1.0f, -24), 0x0001},               {std::ldexp(1.0f, -25), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400},               {std::ldexp(1.5f, -15), 0x0300},
        {1.0009765625f, 0x3C01}, {1.00048828125f, 0x3C00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfTruncate(c.value), c.half) << c.value;
    EXPECT_EQ(FloatToHalfTruncate(NAN) & 0x7C00, 0x7C00);
    EXPECT_NE(FloatToHalfTruncate(NAN) & 0x03FF, 0);

    for (uint32_t h = 0; h < 0x7C00; ++h)
        ASSERT_EQ(FloatToHalfTruncate(HalfToFloat(uint16_t(h))), h) << h;
    EXPECT_TRUE(std::isinf(HalfToFloat(0x7C00)));
}

TEST(HalfFloat, WideningIsExactForEveryPattern)
{
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const uint32_t sign = (h & 0x8000) << 16;
        const int e = int(h >> 10) & 0x1F;
        const uint32_t m = h & 0x3FF;
        // Infinity and every NaN, signalling ones too, keep their payload bits.
        const uint32_t expected =
            e == 31 ? sign | 0x7F800000u | (m << 13)
                    : sign | FloatAsBits(e == 0 ? std::ldexp(float(m), -24) : std::ldexp(float(m + 1024), e - 25));
        ASSERT_EQ(FloatAsBits(HalfToFloat(uint16_t(h))), expected) << h;
    }
}

TEST(SphericalHarmonics, DirectionalLightAndProbes)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbient(ColorRGBAf(1, 2, 3, 0));
    EXPECT_EQ(sh.sh[0], 1.0f);
    EXPECT_EQ(sh.sh[9], 2.0f);
    EXPECT_EQ(sh.sh[18], 3.0f);

    SphericalHarmonicsL2 light;
    light.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(light.sh[0], 2.956793f * 0.2820948f * 0.28209478f);
    EXPECT_FLOAT_EQ(light.sh[1], 2.956793f * -0.48860252f * -0.32573497f);
    EXPECT_FLOAT_EQ(light.sh[6], 2.956793f * 0.9461747f * -0.33333334f * 0.07884789f);
    EXPECT_FLOAT_EQ(light.sh[8], 2.956793f * 0.5462742f * -1.0f * 0.13656855f);
    EXPECT_EQ(light.sh[9], 0.0f);
    EXPECT_FLOAT_EQ(light.sh[18], light.sh[0] * 0.5f);

    SphericalHarmonicsL2 probe;
    const Vector4f packed[3] = {Vector4f(1, 2, 3, 4), Vector4f(0, 0, 0, 0), Vector4f(5, 6, 7, 8)};
    probe.AddWeightedProbeL1(packed, 0.5f);
    EXPECT_EQ(probe.sh[0], 0.5f);
    EXPECT_EQ(probe.sh[1], 3.0f);
    EXPECT_EQ(probe.sh[2], 4.0f);
    EXPECT_EQ(probe.sh[3], 2.0f);
    EXPECT_EQ(probe.sh[4], 0.0f);
    EXPECT_EQ(probe.sh[21], 6.0f);

    sh.AddWeighted(probe, 2.0f);
    EXPECT_EQ(sh.sh[0], 2.0f);
    sh.Clear();
    EXPECT_EQ(sh, SphericalHarmonicsL2());

    RecordingTransfer record;
    sh.Transfer(record);
    ASSERT_EQ(record.names.size(), 27u);
    EXPECT_EQ(record.names[0], "sh[ 0]");
    EXPECT_EQ(record.names[26], "sh[26]");
}

TEST(MathTransfer, SmallValueTypesUseTheirStoredFieldNames)
{
    RecordingTransfer record;
    Vector2f v2(1, 2);
    Vector4f v4(1, 2, 3, 4);
    Rectf rect(1, 2, 3, 4);
    ColorRGBAf color(0.1f, 0.2f, 0.3f, 0.4f);
    record.Transfer(v2, "a");
    record.Transfer(v4, "b");
    record.Transfer(rect, "c");
    record.Transfer(color, "d");
    const std::vector<std::string> names = {"a:Vector2f", "x", "y",      "b:Vector4f", "x",           "y", "z",
                                            "w",          "c:Rectf",   "x",      "y",          "width",       "height",
                                            "d:ColorRGBA", "r", "g", "b", "a"};
    EXPECT_EQ(record.names, names);
}

TEST(MathTransfer, BitFieldWidensVersionOneMasks)
{
    struct Case
    {
        int storedVersion;
        uint32_t stored, loaded;
    };
    const Case cases[] = {{2, 0x20, 0x20}, {1, 0x21, 0xFFFF0021}, {1, 0x1F, 0x1F}};
    for (const Case& c : cases)
    {
        ReplayTransfer replay;
        replay.storedVersion = c.storedVersion;
        replay.values = {double(c.stored)};
        BitField field;
        field.Transfer(replay);
        EXPECT_EQ(field.m_Bits, c.loaded);
    }
    RecordingTransfer record;
    BitField mask(0xFFFFFFFF);
    mask.Transfer(record);
    EXPECT_EQ(record.version, 2);
    EXPECT_EQ(record.names, std::vector<std::string>{"m_Bits"});
}
