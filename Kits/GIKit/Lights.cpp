#include "Kits/GIKit/Lights.h"

#include <cmath>

namespace gikit
{
const float LightFalloffTable::kSampleDistances[kEntryCount] = {
    1.0f,  0.845154f, 0.681385f, 0.534522f, 0.443203f, 0.377964f, 0.327327f, 0.285714f,
    0.25f, 0.218218f, 0.188982f, 0.161165f, 0.133631f, 0.104828f, 0.071429f, 0.0f,
};

LightFalloffTable::LightFalloffTable()
{
    for (int i = 0; i < kEntryCount; ++i)
        m_Values[i] = 1.0f / (1.0f + 25.0f * kSampleDistances[i] * kSampleDistances[i]);
}

float LightFalloffTable::Evaluate(float t) const
{
    if (!(t < 1.0f)) return 0.0f;
    if (t <= 0.0f) return m_Values[kEntryCount - 1];
    int k = 0;
    while (kSampleDistances[k + 1] >= t)
        ++k;
    const float nearDistance = kSampleDistances[k + 1];
    const float weight = (t - nearDistance) / (kSampleDistances[k] - nearDistance);
    return m_Values[k + 1] + (m_Values[k] - m_Values[k + 1]) * weight;
}

namespace
{
float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Scaled(const float colour[4], float factor, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = colour[k] * factor;
}

// The light's share at a point of a point or spot light: the cosine at the surface times the
// falloff, with `toLight` the unit direction towards the light; 0 outside its range.
float LocalShare(const float lightPosition[4], float range, const LightFalloffTable& falloff,
                 const float position[3], const float normal[3], float toLight[3])
{
    const float v[3] = {lightPosition[0] - position[0], lightPosition[1] - position[1],
                        lightPosition[2] - position[2]};
    const float distance = std::sqrt(Dot(v, v));
    if (!(range > 0.0f) || !(distance < range)) return 0.0f;
    if (distance > 0.0f)
    {
        for (int k = 0; k < 3; ++k)
            toLight[k] = v[k] / distance;
    }
    else
    {
        // A light on the surface meets it head on.
        for (int k = 0; k < 3; ++k)
            toLight[k] = normal[k];
    }
    const float cosine = Dot(normal, toLight);
    if (!(cosine > 0.0f)) return 0.0f;
    return cosine * falloff.Evaluate(distance / range);
}
} // namespace

void DirectionalLightIrradiance(const DirectionalLight& light, const float normal[3], float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (light.m_Footer.m_Enabled == 0) return;
    const float* d = light.m_Direction;
    const float length = std::sqrt(Dot(d, d));
    if (!(length > 0.0f)) return;
    const float cosine = -Dot(normal, d) / length;
    if (cosine > 0.0f) Scaled(light.m_Colour, cosine, out);
}

void PointLightIrradiance(const PointLight& light, const LightFalloffTable& falloff, const float position[3],
                          const float normal[3], float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (light.m_Footer.m_Enabled == 0) return;
    float toLight[3] = {0, 0, 0};
    const float share = LocalShare(light.m_Position, light.m_Range, falloff, position, normal, toLight);
    if (share > 0.0f) Scaled(light.m_Colour, share, out);
}

void SpotlightIrradiance(const Spotlight& light, const LightFalloffTable& falloff, const float position[3],
                         const float normal[3], float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (light.m_Footer.m_Enabled == 0) return;
    float toLight[3] = {0, 0, 0};
    const float share = LocalShare(light.m_Position, light.m_Range, falloff, position, normal, toLight);
    const float* axis = light.m_Direction;
    const float axisLength = std::sqrt(Dot(axis, axis));
    if (!(share > 0.0f) || !(axisLength > 0.0f)) return;
    const float cosine = -Dot(axis, toLight) / axisLength;
    const float cosOuter = std::cos(light.m_OuterAngle * 0.5f);
    const float cosInner = std::cos(light.m_InnerAngle * 0.5f);
    float cone;
    if (cosine >= cosInner && cosInner > cosOuter)
        cone = 1.0f;
    else if (!(cosine > cosOuter))
        cone = 0.0f;
    else
        cone = cosInner > cosOuter ? (cosine - cosOuter) / (cosInner - cosOuter) : 1.0f;
    if (cone > 0.0f) Scaled(light.m_Colour, share * cone, out);
}
} // namespace gikit
