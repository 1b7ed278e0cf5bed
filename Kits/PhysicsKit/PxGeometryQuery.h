#pragma once
#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxMath.h"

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
};
} // namespace physkit
