#pragma once
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"

// The lights the host hands the kit, as records the host fills field by field. Words the stand-in
// does not read are kept as the host writes them.
namespace gikit
{
// Falloff over a point or spot light's range: entry i is the fraction of the light that arrives at
// the distance kSampleDistances[i] x range; between samples it is interpolated linearly, at or
// beyond the range it is 0.
class LightFalloffTable
{
public:
    static constexpr int kEntryCount = 16;
    // Far to near; the host rewrites entries 0 to 14 to its own attenuation.
    static const float kSampleDistances[kEntryCount];

    // Each entry 1 / (1 + 25 d^2) at its sample distance d.
    LightFalloffTable();

    float Evaluate(float normalisedDistance) const;

    float m_Values[kEntryCount];
};

// The fields every light record starts with.
struct LightHeader
{
    int32_t m_Kind; // kSpotlightKind, kPointLightKind or kDirectionalLightKind
    uint8_t m_Reserved4;
    int32_t m_Reserved8;
    int32_t m_Reserved12;
};

enum : int32_t
{
    kSpotlightKind = 0,
    kPointLightKind = 1,
    kDirectionalLightKind = 2,
};

// The fields every light record ends with. A light whose m_Enabled is 0 adds no light.
struct LightFooter
{
    GeoGuid m_Id;
    uint8_t m_Reserved80;
    uint8_t m_Enabled;
    int32_t m_Reserved84;
    int32_t m_Reserved88;
};

struct DirectionalLight
{
    LightHeader m_Header;
    float m_Direction[4]; // where the light travels, w 0
    float m_Colour[4];    // linear, intensity included
    int32_t m_Reserved48;
    uint8_t m_Unwritten52[12];
    LightFooter m_Footer;
};

struct PointLight
{
    LightHeader m_Header;
    float m_Position[4]; // w 1
    float m_Colour[4];
    int32_t m_Reserved48;
    float m_Range;
    const LightFalloffTable* m_Falloff; // copied when the light reaches the worker
    LightFooter m_Footer;
};

struct Spotlight
{
    LightHeader m_Header;
    float m_Position[4];
    float m_Direction[4];
    float m_Colour[4];
    int32_t m_Reserved64;
    float m_Range;
    float m_OuterAngle; // full cone, radians
    float m_InnerAngle; // full cone of the undimmed centre, radians
    const LightFalloffTable* m_Falloff;
    uint8_t m_Unwritten84[12];
    LightFooter m_Footer;
};

// The irradiance (r, g, b) a light gives a surface at `position` facing `normal` (unit); the
// falloff is the copy the worker keeps.
void DirectionalLightIrradiance(const DirectionalLight& light, const float normal[3], float out[3]);
void PointLightIrradiance(const PointLight& light, const LightFalloffTable& falloff, const float position[3],
                          const float normal[3], float out[3]);
void SpotlightIrradiance(const Spotlight& light, const LightFalloffTable& falloff, const float position[3],
                         const float normal[3], float out[3]);
} // namespace gikit
