#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

struct ColorRGBAf;

// Third-order spherical harmonics: nine coefficients per colour channel, red 0-8, green 9-17,
// blue 18-26.
struct SphericalHarmonicsL2
{
    static constexpr int kCoeffCount = 9;
    static constexpr int kFloatCount = 27;

    float sh[kFloatCount];

    SphericalHarmonicsL2() { Clear(); }

    float& GetCoefficient(int channel, int i) { return sh[channel * kCoeffCount + i]; }
    float GetCoefficient(int channel, int i) const { return sh[channel * kCoeffCount + i]; }

    void Clear();
    void Add(const SphericalHarmonicsL2& other) { AddWeighted(other, 1.0f); }
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    void AddAmbient(const ColorRGBAf& color);
    // direction is a unit vector.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // packed holds one 4-vector (p0, p1, p2, p3) per channel (red, green, blue).
    void AddWeightedProbeL1(const Vector4f packed[3], float weight);
    // entry holds (constant, three linear terms) per channel (red, green, blue); they become
    // coefficients 0 to 3 of that channel.
    void AddWeightedRealtimeEntry(const float entry[12], float weight);

    // Every drawn object compares its coefficients with the last ones set, and mostly all 27 are
    // equal: four at a time, with float equality (-0 equals 0, NaN equals nothing).
    bool operator==(const SphericalHarmonicsL2& o) const
    {
        typedef float Float4 __attribute__((vector_size(16)));
        typedef int32_t Mask4 __attribute__((vector_size(16)));
        constexpr int kWhole = kFloatCount / 4 * 4;
        Mask4 same = {-1, -1, -1, -1};
        for (int i = 0; i < kWhole; i += 4)
        {
            Float4 x, y;
            std::memcpy(&x, sh + i, sizeof(x));
            std::memcpy(&y, o.sh + i, sizeof(y));
            same &= x == y;
        }
        bool result = (same[0] & same[1] & same[2] & same[3]) != 0;
        for (int i = kWhole; i < kFloatCount; ++i)
            result = result && sh[i] == o.sh[i];
        return result;
    }

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const Names names;
        for (int i = 0; i < kFloatCount; ++i)
            transfer.Transfer(sh[i], names.text[i]);
    }

private:
    // Field names "sh[ 0]" … "sh[26]".
    struct Names
    {
        char text[kFloatCount][16];
        Names()
        {
            for (int i = 0; i < kFloatCount; ++i)
                std::snprintf(text[i], sizeof(text[i]), "sh[%2d]", i);
        }
    };
};
