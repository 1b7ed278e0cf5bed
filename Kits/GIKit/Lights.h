#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"

// The lights the host hands the kit, as records the host fills field by field. Words the stand-in
// does not read are kept as the host writes them. The records are laid out for 64-bit hosts and
// start on 16 bytes, as the commands that carry them place them.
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

struct alignas(16) DirectionalLight
{
    LightHeader m_Header;
    float m_Direction[4]; // where the light travels, w 0
    float m_Colour[4];    // linear, intensity included
    int32_t m_Reserved48;
    uint8_t m_Unwritten52[12];
    LightFooter m_Footer;
};

struct alignas(16) PointLight
{
    LightHeader m_Header;
    float m_Position[4]; // w 1
    float m_Colour[4];
    int32_t m_Reserved48;
    float m_Range;
    const LightFalloffTable* m_Falloff; // copied when the light reaches the worker
    LightFooter m_Footer;
};

struct alignas(16) Spotlight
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
    uint8_t m_Unwritten88[8];
    LightFooter m_Footer;
};

static_assert(sizeof(void*) == 8, "the light records are laid out for 64-bit hosts");
static_assert(offsetof(DirectionalLight, m_Direction) == 16 && offsetof(DirectionalLight, m_Colour) == 32 &&
              offsetof(DirectionalLight, m_Reserved48) == 48 && offsetof(DirectionalLight, m_Footer) == 64);
static_assert(offsetof(PointLight, m_Position) == 16 && offsetof(PointLight, m_Colour) == 32 &&
              offsetof(PointLight, m_Range) == 52 && offsetof(PointLight, m_Falloff) == 56 &&
              offsetof(PointLight, m_Footer) == 64);
static_assert(offsetof(Spotlight, m_Position) == 16 && offsetof(Spotlight, m_Direction) == 32 &&
              offsetof(Spotlight, m_Colour) == 48 && offsetof(Spotlight, m_Range) == 68 &&
              offsetof(Spotlight, m_OuterAngle) == 72 && offsetof(Spotlight, m_InnerAngle) == 76 &&
              offsetof(Spotlight, m_Falloff) == 80 && offsetof(Spotlight, m_Footer) == 96);
static_assert(offsetof(LightFooter, m_Reserved80) == 16 && offsetof(LightFooter, m_Enabled) == 17 &&
              offsetof(LightFooter, m_Reserved84) == 20 && offsetof(LightFooter, m_Reserved88) == 24);

// The irradiance (r, g, b) a light gives a surface at `position` facing `normal` (unit); the
// falloff is the copy the worker keeps.
void DirectionalLightIrradiance(const DirectionalLight& light, const float normal[3], float out[3]);
void PointLightIrradiance(const PointLight& light, const LightFalloffTable& falloff, const float position[3],
                          const float normal[3], float out[3]);
void SpotlightIrradiance(const Spotlight& light, const LightFalloffTable& falloff, const float position[3],
                         const float normal[3], float out[3]);
} // namespace gikit
