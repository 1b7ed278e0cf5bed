#include "Kits/PhysicsKit/PxGeometryQuery.h"

#include <cmath>

#include "Kits/PhysicsKit/PxShape.h"

namespace physkit
{
namespace
{
// Half the extent along each world axis of a box with these half extents in the rotation's frame.
PxVec3 RotatedHalfExtents(const PxQuat& rotation, const PxVec3& halfExtents)
{
    const PxVec3 x = rotation.rotate(PxVec3(halfExtents.x, 0, 0));
    const PxVec3 y = rotation.rotate(PxVec3(0, halfExtents.y, 0));
    const PxVec3 z = rotation.rotate(PxVec3(0, 0, halfExtents.z));
    return PxVec3(std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x), std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
                  std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z));
}

PxVec3 HalfExtentsOf(const PxGeometry& geometry, const PxQuat& rotation)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        return PxVec3(static_cast<const PxSphereGeometry&>(geometry).radius);
    case PxGeometryType::eCAPSULE:
    {
        const auto& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        const PxVec3 axis = rotation.rotate(PxVec3(capsule.halfHeight, 0, 0));
        return PxVec3(std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)) + PxVec3(capsule.radius);
    }
    case PxGeometryType::eBOX:
        return RotatedHalfExtents(rotation, static_cast<const PxBoxGeometry&>(geometry).halfExtents);
    default:
        return PxVec3();
    }
}
} // namespace

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation)
{
    const PxVec3 half = HalfExtentsOf(geometry, pose.q) * inflation;
    return {pose.p - half, pose.p + half};
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxShape& shape, const PxTransform& pose, PxReal inflation)
{
    PxSphereGeometry sphere;
    PxCapsuleGeometry capsule;
    PxBoxGeometry box;
    if (shape.getSphereGeometry(sphere))
        return getWorldBounds(sphere, pose, inflation);
    if (shape.getCapsuleGeometry(capsule))
        return getWorldBounds(capsule, pose, inflation);
    if (shape.getBoxGeometry(box))
        return getWorldBounds(box, pose, inflation);
    return {pose.p, pose.p};
}
} // namespace physkit
