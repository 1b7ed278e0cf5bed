#include "Kits/PhysicsKit/PxGeometryQuery.h"

#include <cmath>

#include "Kits/PhysicsKit/PxMeshes.h"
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

// The mesh's own box carried through the scale and the pose: its centre and world half extents.
PxBounds3 MeshBounds(const PxVec3* vertices, PxU32 count, const PxMeshScale& scale, const PxTransform& pose,
                     PxReal inflation)
{
    PxVec3 low(1e30f), high(-1e30f);
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxVec3& v = vertices[i];
        low = PxVec3(std::fmin(low.x, v.x), std::fmin(low.y, v.y), std::fmin(low.z, v.z));
        high = PxVec3(std::fmax(high.x, v.x), std::fmax(high.y, v.y), std::fmax(high.z, v.z));
    }
    if (count == 0)
        return {pose.p, pose.p};
    const PxVec3 half = (high - low) * 0.5f;
    const PxVec3 centre = pose.transform(scale.transform((low + high) * 0.5f));
    // Each local axis's half length carried into the world, summed per world axis.
    PxVec3 world;
    for (int axis = 0; axis < 3; ++axis)
    {
        PxVec3 edge;
        (axis == 0 ? edge.x : axis == 1 ? edge.y : edge.z) = half[axis];
        const PxVec3 e = pose.q.rotate(scale.transform(edge));
        world += PxVec3(std::fabs(e.x), std::fabs(e.y), std::fabs(e.z));
    }
    world = world * inflation;
    return {centre - world, centre + world};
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
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const auto& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        return MeshBounds(convex.convexMesh->getVertices(), convex.convexMesh->getNbVertices(), convex.scale, pose,
                          inflation);
    }
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const auto& triangles = static_cast<const PxTriangleMeshGeometry&>(geometry);
        return MeshBounds(triangles.triangleMesh->getVertices(), triangles.triangleMesh->getNbVertices(),
                          triangles.scale, pose, inflation);
    }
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
    PxConvexMeshGeometry convex;
    PxTriangleMeshGeometry triangles;
    if (shape.getBoxGeometry(box))
        return getWorldBounds(box, pose, inflation);
    if (shape.getConvexMeshGeometry(convex))
        return getWorldBounds(convex, pose, inflation);
    if (shape.getTriangleMeshGeometry(triangles))
        return getWorldBounds(triangles, pose, inflation);
    return {pose.p, pose.p};
}
} // namespace physkit
