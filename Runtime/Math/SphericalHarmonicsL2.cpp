#include "Runtime/Math/SphericalHarmonicsL2.h"

#include "Runtime/Math/Color.h"

void SphericalHarmonicsL2::Clear()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += weight * other.sh[i];
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[9] += color.g;
    sh[18] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    const float x = d.x, y = d.y, z = d.z;
    const float basis[kCoeffCount] = {
        0.2820948f,
        -0.48860252f * y,
        0.48860252f * z,
        -0.48860252f * x,
        1.0925485f * x * y,
        -1.0925485f * y * z,
        0.9461747f * (z * z - 0.33333334f),
        -1.0925485f * x * z,
        0.5462742f * (x * x - y * y),
    };
    // Convolution with the clamped cosine lobe, folded with the normalisation.
    static const float kLobe[kCoeffCount] = {0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f,
                                             -0.2731371f, 0.07884789f,  -0.2731371f, 0.13656855f};
    const float channels[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kCoeffCount; ++i)
            sh[c * kCoeffCount + i] += channels[c] * 2.956793f * basis[i] * kLobe[i];
}

void SphericalHarmonicsL2::AddWeightedRealtimeEntry(const float entry[12], float weight)
{
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            sh[c * kCoeffCount + i] += weight * entry[c * 4 + i];
}

void SphericalHarmonicsL2::AddWeightedProbeL1(const Vector4f packed[3], float weight)
{
    for (int c = 0; c < 3; ++c)
    {
        const Vector4f& p = packed[c];
        float* coeffs = &sh[c * kCoeffCount];
        coeffs[0] += weight * p.x;
        coeffs[1] += weight * (2.0f * p.z);
        coeffs[2] += weight * (2.0f * p.w);
        coeffs[3] += weight * (2.0f * p.y);
    }
}
