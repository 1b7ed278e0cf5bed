// Rays against one geometry, through the simulation library's convex ray test.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxShape.h"

namespace physkit
{
namespace
{
// Whether the point lies inside the convex shape at the transform (the shape's margin included).
bool ContainsPoint(const btConvexShape& shape, const btTransform& transform, const btVector3& point)
{
    const btVector3 local = transform.invXform(point);
    btVector3 minimum, maximum;
    shape.getAabb(btTransform::getIdentity(), minimum, maximum);
    if (local.x() < minimum.x() || local.y() < minimum.y() || local.z() < minimum.z() || local.x() > maximum.x() ||
        local.y() > maximum.y() || local.z() > maximum.z())
        return false;
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
        return local.length2() <= btScalar(static_cast<const btSphereShape&>(shape).getRadius() *
                                           static_cast<const btSphereShape&>(shape).getRadius());
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(shape);
        const int axis = capsule.getUpAxis();
        btVector3 onAxis(0, 0, 0);
        onAxis[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
        return (local - onAxis).length2() <= capsule.getRadius() * capsule.getRadius();
    }
    default:
        return true; // a box is its bounds
    }
}

PxU32 RaycastConvex(const PxVec3& origin, const PxVec3& unitDir, const btConvexShape& shape, const PxTransform& pose,
                    PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits)
{
    if (maxHits == 0 || rayHits == nullptr || !origin.isFinite() || !unitDir.isFinite() || !pose.isFinite() ||
        !(maxDistance >= 0))
        return 0;
    const btTransform transform = detail::ToBullet(pose);
    const btVector3 from = detail::ToBullet(origin);
    PxRaycastHit& hit = *rayHits;
    hit = PxRaycastHit();
    if (ContainsPoint(shape, transform, from))
    {
        hit.position = origin;
        hit.normal = -unitDir;
        hit.distance = 0;
        hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
        return 1;
    }
    const PxReal reach = maxDistance < PxReal(1e18f) ? maxDistance : PxReal(1e18f);
    const btVector3 to = detail::ToBullet(origin + unitDir * reach);
    btCollisionObject object;
    object.setCollisionShape(const_cast<btConvexShape*>(&shape));
    object.setWorldTransform(transform);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // The default simplex cast stops millimetres short on rounded surfaces.
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, &shape, transform, result);
    if (!result.hasHit())
        return 0;
    hit.distance = PxReal(result.m_closestHitFraction) * reach;
    hit.position = origin + unitDir * hit.distance;
    hit.normal = detail::FromBullet(result.m_hitNormalWorld.normalized());
    hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV);
    return 1;
}
} // namespace

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
    {
        const auto& sphere = static_cast<const PxSphereGeometry&>(geometry);
        if (!sphere.isValid())
            return 0;
        const btSphereShape shape(sphere.radius);
        return RaycastConvex(origin, unitDir, shape, pose, maxDistance, hitFlags, maxHits, rayHits);
    }
    case PxGeometryType::eCAPSULE:
    {
        const auto& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        if (!capsule.isValid())
            return 0;
        const btCapsuleShapeX shape(capsule.radius, 2 * capsule.halfHeight);
        return RaycastConvex(origin, unitDir, shape, pose, maxDistance, hitFlags, maxHits, rayHits);
    }
    case PxGeometryType::eBOX:
    {
        const auto& box = static_cast<const PxBoxGeometry&>(geometry);
        if (!box.isValid())
            return 0;
        const btBoxShape shape(detail::ToBullet(box.halfExtents));
        return RaycastConvex(origin, unitDir, shape, pose, maxDistance, hitFlags, maxHits, rayHits);
    }
    default:
        return 0;
    }
}

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxShape& shape,
                               const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits)
{
    const btCollisionShape* bullet = shape.getBulletShape();
    if (bullet == nullptr || !bullet->isConvex())
        return 0;
    const PxU32 count = RaycastConvex(origin, unitDir, *static_cast<const btConvexShape*>(bullet), pose, maxDistance,
                                      hitFlags, maxHits, rayHits);
    for (PxU32 i = 0; i < count; ++i)
        rayHits[i].shape = const_cast<PxShape*>(&shape);
    return count;
}
} // namespace physkit
