#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    float distance = 0.0f;
    int32_t colliderInstanceID = 0;
};

// The 3D physics raycast. Implementations must be safe to call from worker jobs: lens-flare
// occlusion casts its rays there.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // True when anything on a layer of `layerMask` is hit within `maxDistance` along the ray
    // (`direction` normalised); the nearest hit goes to `hit` when given.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                         int queryFlags, RaycastHit* hit) const = 0;
};

// Null when there is no 3D physics.
IRaycast* GetPhysicsKitRaycast();
void SetPhysicsKitRaycast(IRaycast* raycast);
