#pragma once
#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxQuery.h"

namespace physkit
{
class PxShape;

struct PxBounds3
{
    PxVec3 minimum, maximum;
};

class PxGeometryQuery
{
public:
    // The world box around the geometry at the pose, scaled about its centre by the inflation.
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation = 1.01f);
    // The same for a shape's own geometry (sphere, capsule or box).
    static PxBounds3 getWorldBounds(const PxShape& shape, const PxTransform& pose, PxReal inflation = 1.01f);
    // The first point where the ray (unit direction) enters the geometry at the pose within
    // maxDistance: 1 hit written, or 0. A ray starting inside reports distance 0 when it asks
    // for it, else nothing. Safe from any thread.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                         const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                         PxRaycastHit* rayHits);
    // The same against a shape's own geometry.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxShape& shape, const PxTransform& pose,
                         PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits);
    // Whether the two world boxes meet.
    static bool boundsOverlap(const PxBounds3& a, const PxBounds3& b)
    {
        return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
               b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
    }
};
} // namespace physkit
