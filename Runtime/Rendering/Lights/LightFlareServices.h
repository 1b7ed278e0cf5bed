#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"

// The lens-flare manager's slots as lights use them, filled by the flare area. While `isFlare` is
// null no flare reference resolves, so no light takes a slot.
struct LightFlareServices
{
    // True when the instance identifier names a loaded flare asset.
    bool (*isFlare)(int32_t flareInstanceID) = nullptr;
    int32_t (*addFlare)() = nullptr;
    void (*updateFlare)(int32_t slot, int32_t flareInstanceID, const Vector3f& positionOrDirection,
                        bool directional, float strength, const ColorRGBAf& color, float fadeSpeed,
                        uint32_t layerMask, uint32_t ignoreLayers) = nullptr;
    void (*deleteFlare)(int32_t slot) = nullptr;
};
LightFlareServices& GetLightFlareServices();
