// Rays against one geometry, through the simulation library's convex ray test.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxMeshes.h"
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
// A ray carried into a mesh's own space: the scale is linear, so the ray's parameter (the fraction
// of the reach) is the same in both.
struct MeshSpaceRay
{
    MeshSpaceRay(const PxVec3& origin, const PxVec3& unitDir, const PxTransform& pose, const PxMeshScale& scale_,
                 PxReal reach_)
        : scale(scale_), rotation(pose.q), reach(reach_)
    {
        from = scale.inverseTransform(pose.q.rotateInv(origin - pose.p));
        delta = scale.inverseTransform(pose.q.rotateInv(unitDir)) * reach;
    }
    // A mesh normal as a world unit normal.
    PxVec3 worldNormal(const PxVec3& meshNormal) const
    {
        const PxVec3 n = rotation.rotate(scale.inverseTransform(meshNormal));
        return n * (1.0f / n.magnitude());
    }

    PxMeshScale scale;
    PxQuat rotation;
    PxReal reach;
    PxVec3 from, delta;
};

bool IsUsableRay(const PxVec3& origin, const PxVec3& unitDir, const PxTransform& pose, PxReal maxDistance,
                 PxU32 maxHits, const PxRaycastHit* rayHits)
{
    return maxHits != 0 && rayHits != nullptr && origin.isFinite() && unitDir.isFinite() && pose.isFinite() &&
           maxDistance >= 0;
}

PxReal ReachOf(PxReal maxDistance)
{
    return maxDistance < PxReal(1e18f) ? maxDistance : PxReal(1e18f);
}

// The hull's faces clip the ray; the last face it enters through is the one it hits.
PxU32 RaycastConvexMesh(const PxVec3& origin, const PxVec3& unitDir, const PxConvexMeshGeometry& geometry,
                        const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                        PxRaycastHit* rayHits)
{
    if (!geometry.isValid() || !IsUsableRay(origin, unitDir, pose, maxDistance, maxHits, rayHits))
        return 0;
    const MeshSpaceRay ray(origin, unitDir, pose, geometry.scale, ReachOf(maxDistance));
    const PxConvexMesh& mesh = *geometry.convexMesh;
    PxReal enter = 0, leave = 1;
    int entered = -1;
    for (PxU32 i = 0; i < mesh.getNbPolygons(); ++i)
    {
        const PxHullPolygon& polygon = mesh.getPolygons()[i];
        const PxReal distance = polygon.normal.dot(ray.from) - polygon.d;
        const PxReal towards = polygon.normal.dot(ray.delta);
        if (towards == 0)
        {
            if (distance > 0)
                return 0;
            continue;
        }
        const PxReal t = -distance / towards;
        if (towards < 0)
        {
            if (distance > 0 && t > enter)
            {
                enter = t;
                entered = int(i);
            }
        }
        else if (t < leave)
        {
            leave = t;
        }
        if (enter > leave)
            return 0;
    }
    PxRaycastHit& hit = *rayHits;
    hit = PxRaycastHit();
    hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
    if (entered < 0)
    {
        if (!mesh.contains(ray.from, 0))
            return 0;
        hit.position = origin;
        hit.normal = -unitDir;
        return 1;
    }
    hit.distance = enter * ray.reach;
    hit.position = origin + unitDir * hit.distance;
    hit.normal = ray.worldNormal(mesh.getPolygons()[entered].normal);
    hit.faceIndex = PxU32(entered);
    return 1;
}

// The closest front face the ray crosses, among the triangles the mesh's tree offers.
class ClosestTriangleHit : public btTriangleCallback
{
public:
    explicit ClosestTriangleHit(const MeshSpaceRay& ray) : m_Ray(ray) {}

    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        const PxVec3 v0 = detail::FromBullet(triangle[0]);
        const PxVec3 e1 = detail::FromBullet(triangle[1]) - v0;
        const PxVec3 e2 = detail::FromBullet(triangle[2]) - v0;
        const PxVec3 p = m_Ray.delta.cross(e2);
        const PxReal det = e1.dot(p);
        // Only fronts: the ray runs against the winding's normal.
        if (!(det > 0))
            return;
        const PxVec3 s = m_Ray.from - v0;
        const PxReal u = s.dot(p) / det;
        if (u < 0 || u > 1)
            return;
        const PxVec3 q = s.cross(e1);
        const PxReal v = m_Ray.delta.dot(q) / det;
        if (v < 0 || u + v > 1)
            return;
        const PxReal t = e2.dot(q) / det;
        if (t < 0 || t > 1 || (found && t >= fraction))
            return;
        found = true;
        fraction = t;
        this->u = u;
        this->v = v;
        triangle_ = PxU32(triangleIndex);
        normal = e1.cross(e2);
    }

    bool found = false;
    PxReal fraction = 1, u = 0, v = 0;
    PxU32 triangle_ = 0;
    PxVec3 normal;

private:
    const MeshSpaceRay& m_Ray;
};

PxU32 RaycastTriangleMesh(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& geometry,
                          const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                          PxRaycastHit* rayHits)
{
    if (!geometry.isValid() || !IsUsableRay(origin, unitDir, pose, maxDistance, maxHits, rayHits))
        return 0;
    const MeshSpaceRay ray(origin, unitDir, pose, geometry.scale, ReachOf(maxDistance));
    ClosestTriangleHit closest(ray);
    geometry.triangleMesh->getBulletShape()->performRaycast(&closest, detail::ToBullet(ray.from),
                                                            detail::ToBullet(ray.from + ray.delta));
    if (!closest.found)
        return 0;
    PxRaycastHit& hit = *rayHits;
    hit = PxRaycastHit();
    hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV);
    hit.distance = closest.fraction * ray.reach;
    hit.position = origin + unitDir * hit.distance;
    hit.normal = ray.worldNormal(closest.normal);
    hit.faceIndex = geometry.triangleMesh->sourceFaceOf(closest.triangle_);
    hit.u = closest.u;
    hit.v = closest.v;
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
    case PxGeometryType::eCONVEXMESH:
        return RaycastConvexMesh(origin, unitDir, static_cast<const PxConvexMeshGeometry&>(geometry), pose,
                                 maxDistance, hitFlags, maxHits, rayHits);
    case PxGeometryType::eTRIANGLEMESH:
        return RaycastTriangleMesh(origin, unitDir, static_cast<const PxTriangleMeshGeometry&>(geometry), pose,
                                   maxDistance, hitFlags, maxHits, rayHits);
    default:
        return 0;
    }
}

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxShape& shape,
                               const PxTransform& pose, PxReal maxDistance, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits)
{
    PxConvexMeshGeometry convex;
    PxTriangleMeshGeometry triangles;
    PxU32 count = 0;
    const btCollisionShape* bullet = shape.getBulletShape();
    if (shape.getConvexMeshGeometry(convex))
        count = raycast(origin, unitDir, convex, pose, maxDistance, hitFlags, maxHits, rayHits);
    else if (shape.getTriangleMeshGeometry(triangles))
        count = raycast(origin, unitDir, triangles, pose, maxDistance, hitFlags, maxHits, rayHits);
    else if (bullet != nullptr && bullet->isConvex())
        count = RaycastConvex(origin, unitDir, *static_cast<const btConvexShape*>(bullet), pose, maxDistance, hitFlags,
                              maxHits, rayHits);
    for (PxU32 i = 0; i < count; ++i)
        rayHits[i].shape = const_cast<PxShape*>(&shape);
    return count;
}
} // namespace physkit
