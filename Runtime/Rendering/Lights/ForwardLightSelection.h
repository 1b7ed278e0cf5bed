#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Shadows/ObjectLightEntry.h"

class BaseRenderer;

// The lights chosen for one forward-lit object, appended to a byte buffer: this header, then the
// per-pixel lights and the vertex lights (pointers into the camera's active lights). Its size
// follows the pointer width; walk a buffer with GetSize.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    int32_t addLightCount;
    int32_t vertexLightCount;
    // Below 1 when the limit cut between lights of similar importance.
    float lastAddLightBlend;
    float lastVertexLightBlend;
    // Pointers stored after the header: the counted lights and a dropped vertex light.
    int32_t lightSlots;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
    // Bytes this block takes in its buffer (a vertex light dropped by the cut fade stays behind
    // the counted ones).
    size_t GetSize() const { return sizeof(ForwardLightsBlock) + sizeof(const ActiveLight*) * size_t(lightSlots); }
};

enum ForwardLightFlags : uint8_t
{
    kForwardLightsLightmapped = 1,
    kForwardLightsVertexLit = 2,
    kForwardLightsNoAddLights = 4,
    kForwardLightsBlendProbesAllowed = 8,
    kForwardLightsFixedProbeAllowed = 16,
};

struct ForwardLightSelectionSettings
{
    uint8_t flags = 0;
    int maxPixelLights = 4;
    SphericalHarmonicsL2 ambientSH;
};

// What the selection reads of the object being lit.
struct ForwardLightsObject
{
    BaseRenderer* renderer = nullptr;
    // Where its light probes are sampled and point lights are measured from.
    Vector3f worldPosition = Vector3f(0, 0, 0);
    Vector3f boundsExtent = Vector3f(0, 0, 0);
    bool hasFadingLights = false;
};

// Appends the object's block to `buffer` (which grows by doubling); `lights` is the object's list,
// most important first. Answers the block's offset in the buffer.
size_t SelectForwardLights(dynamic_array<uint8_t>& buffer, const ObjectLightEntry* lights, int count,
                           const ActiveLights& activeLights, const ForwardLightsObject& object,
                           const ForwardLightSelectionSettings& settings);

// Projects one light into the harmonics as a directional light seen from the object (spot cones
// are ignored).
void AddLightToHarmonics(const ForwardLightsObject& object, const SharedLightData& light, SphericalHarmonicsL2& sh,
                         float weight);

inline float LightImportanceBias(int renderMode)
{
    return renderMode == 1 ? 1000.0f : renderMode == 2 ? -1000.0f : 0.0f;
}
inline float LightAttenuationAtDistance(float sqrDistance, float range)
{
    return 1.0f / (1.0f + 25.0f * sqrDistance / (range * range));
}
