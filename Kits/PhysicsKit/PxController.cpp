// The capsule controller: each move runs three passes, up (the caller's rise plus the step
// offset), sideways (level, sliding along what stops it) and down (the caller's fall plus what the
// up pass stepped). A step that lands on ground too steep to walk is undone and the move is run
// again without it, so a capsule never climbs a steep slope or an obstacle higher than its step.
#include "Kits/PhysicsKit/PxController.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Kits/PhysicsKit/SceneSimulation.h"

namespace physkit
{
namespace
{
const PxVec3 kUp(0, 1, 0);
const int kMaxSlideIterations = 8;
// Hits whose normal is this close to square with the motion only graze: the capsule slides on.
const PxReal kGrazingCosine = 1e-3f;
// Left between the swept capsule and what it stopped at, so that the next sweep starts outside.
const PxReal kSeparation = 1e-4f;
// How far past the contact the face under it is looked for: beyond the library's 0.04 collision
// margin, which rounds the edges of boxes.
const PxReal kFaceProbeOffset = 0.05f;
// The kinds of the Bullet objects a controller owns, beside the scene's (CollisionObjects.h).
const int kObstacleObject = 101;
const int kWallObject = 102;
// Half the thickness of an invisible wall, and its collision margin.
const PxReal kWallHalfThickness = 0.02f;
const PxReal kWallMargin = 0.01f;

// The actors' bodies whose broadphase bounds meet a box: the static ones or the others.
class BodyCollector : public btBroadphaseAabbCallback
{
public:
    BodyCollector(const PxRigidActor* self, bool statics, detail::Vector<const btCollisionObject*>& out)
        : m_Self(self), m_Statics(statics), m_Out(out)
    {
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() != detail::kBodyObject)
            return true;
        const PxRigidActor* actor = detail::ActorOf(*object);
        if (actor == nullptr || actor == m_Self || actor->getBodyShapes().empty())
            return true;
        if ((actor->getType() == PxActorType::eRIGID_STATIC) == m_Statics)
            m_Out.push_back(object);
        return true;
    }

private:
    const PxRigidActor* m_Self;
    bool m_Statics;
    detail::Vector<const btCollisionObject*>& m_Out;
};

// The world bounds of a Bullet object's shape.
void ObjectBounds(const btCollisionObject& object, PxVec3& min, PxVec3& max)
{
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    min = detail::FromBullet(lo);
    max = detail::FromBullet(hi);
}

PxVec3 Level(const PxVec3& v)
{
    return PxVec3(v.x, 0, v.z);
}

PxVec3 Normalized(const PxVec3& v)
{
    const PxReal length = v.magnitude();
    return length > 0 ? v * (1.0f / length) : PxVec3();
}

PxVec3 ToFloat(const PxExtendedVec3& v)
{
    return PxVec3(PxReal(v.x), PxReal(v.y), PxReal(v.z));
}

// The kit's capsule lies along X; the controller stands along Y.
PxTransform UprightPose()
{
    return PxTransform(PxQuat(1.5707964f, PxVec3(0, 0, 1)));
}

bool IsFiniteNonNegative(PxReal value)
{
    return PxIsFinite(value) && value >= 0;
}
} // namespace

bool PxControllerDesc::isValid() const
{
    return position.isFinite() && upDirection == kUp && IsFiniteNonNegative(scaleCoeff) && PxIsFinite(volumeGrowth) &&
           volumeGrowth >= 1 && IsFiniteNonNegative(density) && IsFiniteNonNegative(slopeLimit) &&
           IsFiniteNonNegative(stepOffset) && PxIsFinite(contactOffset) && contactOffset > 0 &&
           IsFiniteNonNegative(invisibleWallHeight) && IsFiniteNonNegative(maxJumpHeight) && material != nullptr;
}

bool PxCapsuleControllerDesc::isValid() const
{
    return PxControllerDesc::isValid() && mType == PxControllerShapeType::eCAPSULE && PxIsFinite(radius) && radius > 0 &&
           PxIsFinite(height) && height > 0 && stepOffset <= height + 2 * radius;
}

struct PxController::SweepHit
{
    PxShape* shape = nullptr;
    PxController* other = nullptr;
    // An obstacle's (its record and handle) or an invisible wall's: no shape.
    const PxObstacle* obstacle = nullptr;
    ObstacleHandle obstacleHandle = INVALID_OBSTACLE_HANDLE;
    bool wall = false;
    PxVec3 point;
    PxVec3 normal;
    PxReal distance = 0;
    // Of the pass that hit.
    PxVec3 dir;
    PxReal length = 0;
};

// The closest hit of one sweep that the move's filters let block it.
class PxController::SweepCallback : public btCollisionWorld::ConvexResultCallback
{
public:
    SweepCallback(const PxController& self, const PxControllerFilters& filters, const PxVec3& dir)
        : m_Self(self), m_Filters(filters), m_Dir(dir)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() == detail::kBodyObject && detail::ActorOf(*object) != m_Self.m_Actor;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject& object = *result.m_hitCollisionObject;
        if (object.getUserIndex() == kObstacleObject || object.getUserIndex() == kWallObject)
        {
            const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                        : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
            const PxVec3 hitNormal = Normalized(detail::FromBullet(normal));
            if (hitNormal.dot(m_Dir) > -kGrazingCosine)
                return m_closestHitFraction;
            const auto* owned = static_cast<const OwnedObject*>(object.getUserPointer());
            m_closestHitFraction = result.m_hitFraction;
            hit = SweepHit();
            hit.obstacle = owned->obstacle;
            hit.obstacleHandle = owned->handle;
            hit.wall = object.getUserIndex() == kWallObject;
            hit.point = detail::FromBullet(result.m_hitPointLocal);
            hit.normal = hitNormal;
            found = true;
            return result.m_hitFraction;
        }
        PxShape* shape =
            detail::ShapeOfChild(object, result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0);
        if (shape == nullptr || shape->isTrigger() || (shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const PxVec3 hitNormal = Normalized(detail::FromBullet(normal));
        if (hitNormal.dot(m_Dir) > -kGrazingCosine || !blocks(*shape))
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        hit = SweepHit();
        hit.shape = shape;
        hit.other = m_Self.m_Manager->findController(*shape->getActor());
        hit.point = detail::FromBullet(result.m_hitPointLocal);
        hit.normal = hitNormal;
        found = true;
        return result.m_hitFraction;
    }

    SweepHit hit;
    bool found = false;

private:
    bool blocks(PxShape& shape) const
    {
        PxRigidActor& actor = *shape.getActor();
        if (const PxController* other = m_Self.m_Manager->findController(actor))
            return m_Filters.mCCTFilterCallback == nullptr || m_Filters.mCCTFilterCallback->filter(m_Self, *other);
        const PxQueryFlags flags = m_Filters.mFilterFlags;
        const PxQueryFlags kind = actor.getType() == PxActorType::eRIGID_DYNAMIC ? PxQueryFlag::eDYNAMIC : PxQueryFlag::eSTATIC;
        if ((flags & kind) == 0)
            return false;
        PxQueryFilterCallback* callback = m_Filters.mFilterCallback;
        if (callback == nullptr)
            return true;
        const PxFilterData data = m_Filters.mFilterData != nullptr ? *m_Filters.mFilterData : PxFilterData();
        if ((flags & PxQueryFlag::ePREFILTER) != 0)
        {
            PxHitFlags hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
            if (callback->preFilter(data, &shape, &actor, hitFlags) == PxQueryHitType::eNONE)
                return false;
        }
        if ((flags & PxQueryFlag::ePOSTFILTER) != 0)
        {
            PxQueryHit queryHit;
            queryHit.actor = &actor;
            queryHit.shape = &shape;
            if (callback->postFilter(data, queryHit) == PxQueryHitType::eNONE)
                return false;
        }
        return true;
    }

    const PxController& m_Self;
    const PxControllerFilters& m_Filters;
    PxVec3 m_Dir;
};

PxController* PxController::create(PxControllerManager& manager, const PxCapsuleControllerDesc& desc)
{
    void* block = detail::Allocate(sizeof(PxController), "PxController", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    PxController* controller = new (block) PxController();
    controller->m_Manager = &manager;
    controller->m_Position = desc.position;
    controller->m_Radius = desc.radius;
    controller->m_Height = desc.height;
    controller->m_ContactOffset = desc.contactOffset;
    controller->m_StepOffset = desc.stepOffset;
    controller->m_SlopeLimit = desc.slopeLimit;
    controller->m_Density = desc.density;
    controller->m_ScaleCoeff = desc.scaleCoeff;
    controller->m_ClimbingMode = desc.climbingMode;
    controller->m_NonWalkableMode = desc.nonWalkableMode;
    controller->m_Report = desc.reportCallback;
    controller->m_UserData = desc.userData;
    controller->m_VolumeGrowth = desc.volumeGrowth;
    controller->m_InvisibleWallHeight = desc.invisibleWallHeight;
    controller->m_MaxJumpHeight = desc.maxJumpHeight;
    controller->m_Behavior = desc.behaviorCallback;
    controller->m_KeepsReferences = desc.registerDeletionListener;
    if (desc.registerDeletionListener)
        manager.listenForReleases();

    PxScene& scene = manager.getScene();
    controller->m_Actor = scene.getPhysics().createRigidDynamic(PxTransform(ToFloat(desc.position)));
    if (controller->m_Actor == nullptr)
    {
        controller->destroy();
        return nullptr;
    }
    controller->m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    PxShape* shape = controller->m_Actor->createShape(PxCapsuleGeometry(desc.radius, 0.5f * desc.height), *desc.material);
    if (shape == nullptr)
    {
        controller->destroy();
        return nullptr;
    }
    shape->setLocalPose(UprightPose());
    if (!controller->rebuildShapes())
    {
        controller->destroy();
        return nullptr;
    }
    scene.addActor(*controller->m_Actor);
    return controller;
}

void PxController::destroy()
{
    dropSurroundings();
    dropObstacles();
    if (m_Actor != nullptr)
        m_Actor->release();
    detail::Delete(m_SweepShape);
    detail::Delete(this);
}

void PxController::release()
{
    m_Manager->forgetController(*this);
    destroy();
}

// The swept capsule carries the skin; the actor's is the scaled core.
bool PxController::rebuildShapes()
{
    btCapsuleShape* sweep = detail::New<btCapsuleShape>(m_Radius + m_ContactOffset, m_Height);
    if (sweep == nullptr)
        return false;
    detail::Delete(m_SweepShape);
    m_SweepShape = sweep;
    PxShape* shape = nullptr;
    m_Actor->getShapes(&shape, 1);
    const PxReal coeff = std::max(m_ScaleCoeff, 1e-3f);
    shape->setGeometry(PxCapsuleGeometry(m_Radius * coeff, 0.5f * m_Height * coeff));
    const PxReal pi = 3.14159265f;
    const PxReal volume = pi * m_Radius * m_Radius * (m_Height + 4.0f / 3.0f * m_Radius) * coeff * coeff * coeff;
    if (m_Density * volume > 0)
        m_Actor->setMass(m_Density * volume);
    return true;
}

bool PxController::setRadius(PxReal radius)
{
    if (!PxIsFinite(radius) || radius <= 0)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setRadius: invalid radius %f", radius);
        return false;
    }
    m_Radius = radius;
    invalidateCache();
    return rebuildShapes();
}

bool PxController::setHeight(PxReal height)
{
    if (!PxIsFinite(height) || height <= 0)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setHeight: invalid height %f", height);
        return false;
    }
    m_Height = height;
    invalidateCache();
    return rebuildShapes();
}

bool PxController::setPosition(const PxExtendedVec3& position)
{
    if (!position.isFinite())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setPosition: invalid position");
        return false;
    }
    m_Position = position;
    invalidateCache();
    placeActor();
    return true;
}

void PxController::placeActor()
{
    if (!m_Manager->getScene().isSimulating())
        m_Actor->setGlobalPose(PxTransform(ToFloat(m_Position)));
}

bool PxController::Bounds::contains(const Bounds& other) const
{
    return other.min.x >= min.x && other.min.y >= min.y && other.min.z >= min.z && other.max.x <= max.x &&
           other.max.y <= max.y && other.max.z <= max.z;
}

bool PxController::Bounds::overlaps(const Bounds& other) const
{
    return other.min.x <= max.x && other.max.x >= min.x && other.min.y <= max.y && other.max.y >= min.y &&
           other.min.z <= max.z && other.max.z >= min.z;
}

void PxController::invalidateCache()
{
    m_GroundKnown = false;
    dropSurroundings();
}

PxController::Bounds PxController::moveVolume(const PxVec3& from, const PxVec3& disp) const
{
    // The swept capsule at the start, grown by every pass's reach: the sides' slide never goes
    // further than the displacement, the up pass adds the step, the down pass and the ground probe
    // two skins.
    const PxReal swept = m_Radius + m_ContactOffset;
    const PxVec3 half(swept, swept + 0.5f * m_Height, swept);
    const PxReal reach = disp.magnitude() + m_StepOffset + 2 * m_ContactOffset + kFaceProbeOffset;
    const PxVec3 grow(reach, reach, reach);
    return {from - half - grow, from + half + grow};
}

void PxController::dropSurroundings()
{
    m_SurroundingsKnown = false;
    m_Statics.clear();
    for (OwnedObject& wall : m_Walls)
    {
        detail::Delete(wall.object);
        detail::Delete(wall.shape);
    }
    m_Walls.clear();
}

void PxController::gatherSurroundings(const Bounds& volume)
{
    PxScene& scene = m_Manager->getScene();
    if (m_SurroundingsKnown && m_SurroundingsGeneration == scene.getStaticGeneration() &&
        m_SurroundingsVolume.contains(volume))
    {
        ++m_CachedMoves;
        return;
    }
    dropSurroundings();
    ++m_SurroundingsQueries;
    const PxVec3 centre = (volume.min + volume.max) * 0.5f;
    const PxVec3 half = (volume.max - volume.min) * (0.5f * m_VolumeGrowth);
    Bounds grown{centre - half, centre + half};
    // Steep triangles are looked for as far below as a jump may rise.
    Bounds search = grown;
    if (m_InvisibleWallHeight > 0)
        search.min.y -= m_MaxJumpHeight;
    BodyCollector statics(m_Actor, true, m_Statics);
    scene.getSimulation().getWorld().getBroadphase()->aabbTest(detail::ToBullet(search.min), detail::ToBullet(search.max),
                                                               statics);
    m_SurroundingsVolume = grown;
    m_SurroundingsGeneration = scene.getStaticGeneration();
    m_SurroundingsKnown = true;
    if (m_InvisibleWallHeight > 0)
        buildWalls(search);
}

void PxController::buildWalls(const Bounds& search)
{
    for (const btCollisionObject* object : m_Statics)
    {
        PxRigidActor* actor = detail::ActorOf(*object);
        const PxTransform actorPose = actor->getGlobalPose();
        for (PxShape* shape : actor->getBodyShapes())
        {
            PxTriangleMeshGeometry geometry;
            if ((shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0 || !shape->getTriangleMeshGeometry(geometry) ||
                geometry.triangleMesh == nullptr)
                continue;
            const PxTransform pose = actorPose * shape->getLocalPose();
            const PxTriangleMesh& mesh = *geometry.triangleMesh;
            const PxVec3* vertices = mesh.getVertices();
            const PxU16* indices = mesh.getTriangles();
            for (PxU32 t = 0; t < mesh.getNbTriangles(); ++t)
            {
                PxVec3 corner[3];
                for (int k = 0; k < 3; ++k)
                    corner[k] = pose.transform(geometry.scale.transform(vertices[indices[3 * t + PxU32(k)]]));
                // A mirroring scale turns the faces round.
                PxVec3 normal = Normalized((corner[1] - corner[0]).cross(corner[2] - corner[0]));
                if (geometry.scale.scale.x * geometry.scale.scale.y * geometry.scale.scale.z < 0)
                    normal = normal * -1.0f;
                const PxReal upward = normal.dot(kUp);
                if (!(upward > 0) || upward >= m_SlopeLimit)
                    continue;
                Bounds bounds{corner[0], corner[0]};
                for (const PxVec3& c : corner)
                {
                    bounds.min = PxVec3(std::min(bounds.min.x, c.x), std::min(bounds.min.y, c.y), std::min(bounds.min.z, c.z));
                    bounds.max = PxVec3(std::max(bounds.max.x, c.x), std::max(bounds.max.y, c.y), std::max(bounds.max.z, c.z));
                }
                if (!bounds.overlaps(search))
                    continue;
                for (int k = 0; k < 3; ++k)
                {
                    // A wall stands on the edge: its long axis along it, upright beside it.
                    const PxVec3 from = corner[k], to = corner[(k + 1) % 3];
                    const PxVec3 along = to - from;
                    const PxReal length = along.magnitude();
                    if (length < 1e-4f)
                        continue;
                    const PxVec3 x = along * (1.0f / length);
                    PxVec3 z = x.cross(kUp);
                    if (z.magnitude() < 1e-3f)
                        continue;
                    z = Normalized(z);
                    const PxVec3 y = z.cross(x);
                    const PxVec3 centre = (from + to) * 0.5f + y * (0.5f * m_InvisibleWallHeight);
                    auto* box = detail::New<btBoxShape>(
                        btVector3(0.5f * length, 0.5f * m_InvisibleWallHeight, kWallHalfThickness));
                    auto* wall = detail::New<btCollisionObject>();
                    if (box == nullptr || wall == nullptr)
                    {
                        detail::Delete(box);
                        detail::Delete(wall);
                        continue;
                    }
                    box->setMargin(kWallMargin);
                    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
                    wall->setWorldTransform(btTransform(basis, detail::ToBullet(centre)));
                    wall->setCollisionShape(box);
                    m_Walls.push_back({wall, box, nullptr, INVALID_OBSTACLE_HANDLE});
                }
            }
        }
    }
    // The records moved while they were added: the objects point at them now.
    for (OwnedObject& wall : m_Walls)
    {
        wall.object->setUserIndex(kWallObject);
        wall.object->setUserPointer(&wall);
    }
}

void PxController::dropObstacles()
{
    for (OwnedObject& owned : m_Obstacles)
    {
        detail::Delete(owned.object);
        detail::Delete(owned.shape);
    }
    m_Obstacles.clear();
}

void PxController::gatherObstacles(const PxObstacleContext* obstacles, const Bounds& volume)
{
    dropObstacles();
    if (obstacles == nullptr)
        return;
    for (PxU32 i = 0; i < obstacles->getNbObstacles(); ++i)
    {
        const PxObstacle& obstacle = *obstacles->getObstacle(i);
        btCollisionShape* shape = nullptr;
        if (obstacle.getType() == PxGeometryType::eBOX)
        {
            const PxVec3 half = static_cast<const PxBoxObstacle&>(obstacle).mHalfExtents;
            auto* box = detail::New<btBoxShape>(detail::ToBullet(half));
            if (box != nullptr)
                box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            shape = box;
        }
        else
        {
            const auto& capsule = static_cast<const PxCapsuleObstacle&>(obstacle);
            shape = detail::New<btCapsuleShapeX>(capsule.mRadius, 2 * capsule.mHalfHeight);
        }
        auto* object = shape != nullptr ? detail::New<btCollisionObject>() : nullptr;
        if (object == nullptr)
        {
            detail::Delete(shape);
            continue;
        }
        object->setCollisionShape(shape);
        object->setWorldTransform(detail::ToBullet(PxTransform(ToFloat(obstacle.mPos), obstacle.mRot)));
        Bounds bounds;
        ObjectBounds(*object, bounds.min, bounds.max);
        if (!bounds.overlaps(volume))
        {
            detail::Delete(object);
            detail::Delete(shape);
            continue;
        }
        m_Obstacles.push_back({object, shape, &obstacle, obstacles->getHandle(i)});
    }
    for (OwnedObject& owned : m_Obstacles)
    {
        owned.object->setUserIndex(kObstacleObject);
        owned.object->setUserPointer(&owned);
    }
}

bool PxController::sweep(const PxVec3& from, const PxVec3& disp, const PxControllerFilters& filters, SweepHit& hit) const
{
    const PxReal length = disp.magnitude();
    if (!(length > 0))
        return false;
    SweepCallback callback(*this, filters, disp * (1.0f / length));
    const btTransform start(btQuaternion::getIdentity(), detail::ToBullet(from));
    const btTransform end(btQuaternion::getIdentity(), detail::ToBullet(from + disp));
    // What the cast may meet: the capsule's bounds at both ends.
    Bounds reach;
    {
        btVector3 lo, hi, lo2, hi2;
        m_SweepShape->getAabb(start, lo, hi);
        m_SweepShape->getAabb(end, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
        reach = {detail::FromBullet(lo), detail::FromBullet(hi)};
    }
    const auto cast = [&](const btCollisionObject& object) {
        Bounds bounds;
        ObjectBounds(object, bounds.min, bounds.max);
        if (!bounds.overlaps(reach))
            return;
        btCollisionWorld::objectQuerySingle(m_SweepShape, start, end, const_cast<btCollisionObject*>(&object),
                                            object.getCollisionShape(), object.getWorldTransform(), callback, 0);
    };
    for (const btCollisionObject* object : m_Statics)
        cast(*object);
    for (const btCollisionObject* object : m_Movers)
        cast(*object);
    for (const OwnedObject& wall : m_Walls)
        cast(*wall.object);
    for (const OwnedObject& obstacle : m_Obstacles)
        cast(*obstacle.object);
    if (!callback.found)
        return false;
    hit = callback.hit;
    hit.distance = callback.m_closestHitFraction * length;
    return true;
}

bool PxController::slide(PxVec3& position, PxVec3 disp, PxReal minDist, bool level, const PxControllerFilters& filters,
                         detail::Vector<SweepHit>& hits) const
{
    bool hitAny = false;
    for (int i = 0; i < kMaxSlideIterations; ++i)
    {
        const PxReal length = disp.magnitude();
        if (length < minDist || length <= 0)
            break;
        const PxVec3 dir = disp * (1.0f / length);
        SweepHit hit;
        if (!sweep(position, disp, filters, hit))
        {
            position += disp;
            break;
        }
        hit.dir = dir;
        hit.length = length;
        hits.push_back(hit);
        hitAny = true;
        PxVec3 normal = level ? Normalized(Level(hit.normal)) : hit.normal;
        if (normal.magnitudeSquared() == 0)
            break;
        position += dir * hit.distance + normal * kSeparation;
        const PxVec3 remaining = dir * (length - hit.distance);
        disp = remaining - normal * remaining.dot(normal);
        if (level)
            disp = Level(disp);
    }
    return hitAny;
}

PxControllerCollisionFlags PxController::moveOnce(PxVec3& position, const PxVec3& disp, PxReal minDist,
                                                  PxReal stepOffset, bool forceSliding,
                                                  const PxControllerFilters& filters, detail::Vector<SweepHit>& hits,
                                                  bool& steepLanding, int& landing) const
{
    PxControllerCollisionFlags flags = 0;
    steepLanding = false;
    landing = -1;
    const PxReal rise = std::max(disp.y, 0.0f);
    const PxReal fall = std::max(-disp.y, 0.0f);
    const PxReal foot = position.y - 0.5f * m_Height - m_Radius - m_ContactOffset;

    PxReal stepped = 0;
    if (rise + stepOffset > 0)
    {
        const PxReal from = position.y;
        SweepHit hit;
        const PxVec3 up = kUp * (rise + stepOffset);
        if (sweep(position, up, filters, hit))
        {
            position.y += std::max(hit.distance - kSeparation, 0.0f);
            // Only what stops the caller's own rise counts; the step's part is the kit's.
            if (position.y - from < rise)
            {
                hit.dir = kUp;
                hit.length = up.magnitude();
                hits.push_back(hit);
                flags |= PxControllerCollisionFlag::eCOLLISION_UP;
            }
        }
        else
        {
            position += up;
        }
        stepped = std::max(position.y - from - rise, 0.0f);
    }

    if (slide(position, Level(disp), minDist, true, filters, hits))
        flags |= PxControllerCollisionFlag::eCOLLISION_SIDES;

    const PxReal drop = fall + stepped;
    if (drop > 0)
    {
        const size_t before = hits.size();
        bool landed = false;
        if (forceSliding)
        {
            landed = slide(position, -kUp * drop, minDist, false, filters, hits);
        }
        else
        {
            // Probing one skin further keeps a level walk on the ground it started on.
            SweepHit hit;
            if (sweep(position, -kUp * (drop + m_ContactOffset), filters, hit) && hit.distance <= drop + m_ContactOffset)
            {
                position.y -= std::max(hit.distance - kSeparation, 0.0f);
                hit.dir = -kUp;
                hit.length = drop;
                hits.push_back(hit);
                landed = true;
            }
            else
            {
                position.y -= drop;
            }
        }
        if (landed)
        {
            flags |= PxControllerCollisionFlag::eCOLLISION_DOWN;
            // A step may not end on something higher than it, however flat its top.
            landing = int(before);
            const SweepHit& landed = hits[before];
            steepLanding = !isWalkable(landed, position) || (m_ClimbingMode == PxCapsuleClimbingMode::eCONSTRAINED && stepped > 0 &&
                                                         landed.point.y - foot > stepOffset + rise);
        }
    }
    return flags;
}

PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                              const PxControllerFilters& filters, const PxObstacleContext* obstacles)
{
    if (!disp.isFinite())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::move: invalid displacement");
        return 0;
    }
    if (!IsFiniteNonNegative(minDist) || !IsFiniteNonNegative(elapsedTime))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::move: invalid minimum distance or elapsed time");
        return 0;
    }
    PxScene& scene = m_Manager->getScene();
    if (scene.isSimulating())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxController::move: not while the scene simulates");
        return 0;
    }
    if (obstacles != nullptr && &obstacles->getControllerManager() != m_Manager)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxController::move: the obstacles are another manager's; the move goes without them");
        obstacles = nullptr;
    }
    m_LastElapsedTime = elapsedTime;
    // Poses set since the last step are not in the broadphase yet.
    scene.getSimulation().getWorld().updateAabbs();

    // Riding: what the controller stands on carries it by its own motion since the last move.
    const PxVec3 carried = rideDisplacement(obstacles);
    const PxVec3 wanted = disp + carried;
    const PxVec3 start = ToFloat(m_Position);
    const Bounds volume = moveVolume(start, wanted);
    gatherSurroundings(volume);
    gatherObstacles(obstacles, volume);
    // What moves is gathered afresh for every move.
    m_Movers.clear();
    BodyCollector movers(m_Actor, false, m_Movers);
    scene.getSimulation().getWorld().getBroadphase()->aabbTest(detail::ToBullet(volume.min), detail::ToBullet(volume.max),
                                                               movers);

    if (!m_GroundKnown)
        m_OnGround = standsOnGround(start, filters);
    // What the controller slides on is no ground to step from.
    const bool slides = (m_Ground.flags & PxControllerBehaviorFlag::eCCT_SLIDE) != 0;
    const bool forceSliding = slides || m_NonWalkableMode == PxControllerNonWalkableMode::ePREVENT_CLIMBING_AND_FORCE_SLIDING;
    const bool stepping = m_OnGround && !slides && Level(wanted).magnitudeSquared() > 0 && m_StepOffset > 0;

    detail::Vector<SweepHit> hits;
    PxVec3 position = start;
    bool steepLanding = false;
    int landing = -1;
    PxControllerCollisionFlags flags =
        moveOnce(position, wanted, minDist, stepping ? m_StepOffset : 0, forceSliding, filters, hits, steepLanding, landing);
    if (stepping && steepLanding && m_ClimbingMode == PxCapsuleClimbingMode::eCONSTRAINED)
    {
        hits.clear();
        position = start;
        flags = moveOnce(position, wanted, minDist, 0, forceSliding, filters, hits, steepLanding, landing);
    }

    const PxVec3 moved = position - start;
    m_Position = PxExtendedVec3(m_Position.x + moved.x, m_Position.y + moved.y, m_Position.z + moved.z);
    m_OnGround = (flags & PxControllerCollisionFlag::eCOLLISION_DOWN) != 0 && !steepLanding;
    m_GroundKnown = true;
    placeActor();

    SweepHit probed;
    const SweepHit* ground = landing >= 0 ? &hits[size_t(landing)] : nullptr;
    if (ground == nullptr && m_Behavior != nullptr && m_KeepsReferences && standsOnGround(position, filters, &probed))
        ground = &probed;
    rememberGround(ground, obstacles);
    if ((m_Ground.flags & PxControllerBehaviorFlag::eCCT_SLIDE) != 0)
        m_OnGround = false;
    for (const SweepHit& hit : hits)
        report(hit);
    dropObstacles();
    m_Movers.clear();
    // Without the deletion listener nothing is kept that a release could leave dangling.
    if (!m_KeepsReferences)
        dropSurroundings();
    return flags;
}

PxControllerBehaviorFlags PxController::behaviorOf(const SweepHit& hit) const
{
    if (m_Behavior == nullptr || hit.wall)
        return 0;
    if (hit.obstacle != nullptr)
        return m_Behavior->getBehaviorFlags(*hit.obstacle);
    if (hit.other != nullptr)
        return m_Behavior->getBehaviorFlags(*hit.other);
    return hit.shape != nullptr ? m_Behavior->getBehaviorFlags(*hit.shape, *hit.shape->getActor()) : 0;
}

void PxController::rememberGround(const SweepHit* landing, const PxObstacleContext* obstacles)
{
    m_Ground = Ground();
    if (landing == nullptr || !m_KeepsReferences)
        return;
    const PxControllerBehaviorFlags flags = behaviorOf(*landing);
    if (flags == 0)
        return;
    m_Ground.flags = flags;
    if (landing->obstacle != nullptr)
    {
        m_Ground.context = obstacles;
        m_Ground.obstacle = landing->obstacleHandle;
        m_Ground.pose = PxTransform(ToFloat(landing->obstacle->mPos), landing->obstacle->mRot);
    }
    else if (landing->other != nullptr)
    {
        m_Ground.controller = landing->other;
        m_Ground.pose = PxTransform(ToFloat(landing->other->getPosition()));
    }
    else if (landing->shape != nullptr)
    {
        m_Ground.shape = landing->shape;
        m_Ground.actor = landing->shape->getActor();
        m_Ground.pose = m_Ground.actor->getGlobalPose();
    }
}

PxVec3 PxController::rideDisplacement(const PxObstacleContext* obstacles) const
{
    const PxControllerBehaviorFlags flags = m_Ground.flags;
    if ((flags & PxControllerBehaviorFlag::eCCT_CAN_RIDE_ON_OBJECT) == 0 ||
        (flags & PxControllerBehaviorFlag::eCCT_USER_DEFINED_RIDE) != 0)
        return PxVec3();
    PxTransform now;
    if (m_Ground.actor != nullptr)
    {
        if (m_Ground.actor->getScene() != &m_Manager->getScene())
            return PxVec3();
        now = m_Ground.actor->getGlobalPose();
    }
    else if (m_Ground.controller != nullptr)
    {
        if (!m_Manager->ownsController(m_Ground.controller))
            return PxVec3();
        now = PxTransform(ToFloat(m_Ground.controller->getPosition()));
    }
    else if (m_Ground.context != nullptr)
    {
        const PxObstacle* obstacle = obstacles == m_Ground.context ? obstacles->getObstacleByHandle(m_Ground.obstacle) : nullptr;
        if (obstacle == nullptr)
            return PxVec3();
        now = PxTransform(ToFloat(obstacle->mPos), obstacle->mRot);
    }
    else
        return PxVec3();
    // Carried as a point of the ground: where the ground's motion takes the controller's position.
    const PxVec3 position = ToFloat(m_Position);
    const PxVec3 carried = now.transform(m_Ground.pose.getInverse().transform(position)) - position;
    return carried.isFinite() ? carried : PxVec3();
}

void PxController::forgetReleased(const void* object)
{
    if (object == m_Ground.actor || object == m_Ground.shape)
        m_Ground = Ground();
    // What was gathered may hold the released actor's body.
    dropSurroundings();
}

void PxController::forgetObstacle(const PxObstacleContext& context, ObstacleHandle handle)
{
    if (m_Ground.context == &context && m_Ground.obstacle == handle)
        m_Ground = Ground();
}

bool PxController::isWalkable(const SweepHit& hit, const PxVec3& capsuleCentre) const
{
    if (hit.shape == nullptr || hit.other != nullptr)
        return hit.normal.dot(kUp) >= m_SlopeLimit;
    const PxVec3 away = Normalized(Level(hit.point - capsuleCentre));
    const PxReal rise = m_Radius + m_ContactOffset;
    const PxVec3 origin = hit.point + away * kFaceProbeOffset + kUp * rise;
    const PxTransform pose = hit.shape->getActor()->getGlobalPose() * hit.shape->getLocalPose();
    PxRaycastHit face;
    if (PxGeometryQuery::raycast(origin, -kUp, *hit.shape, pose, 2 * rise, PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, 1,
                                 &face) == 1 &&
        face.distance > 0)
        return face.normal.dot(kUp) >= m_SlopeLimit;
    return hit.normal.dot(kUp) >= m_SlopeLimit;
}

bool PxController::standsOnGround(const PxVec3& position, const PxControllerFilters& filters, SweepHit* ground) const
{
    SweepHit hit;
    if (!sweep(position, -kUp * (2 * m_ContactOffset), filters, hit) || !isWalkable(hit, position))
        return false;
    if (ground != nullptr)
        *ground = hit;
    return true;
}

void PxController::report(const SweepHit& hit) const
{
    if (m_Report == nullptr)
        return;
    PxControllerHit common;
    common.controller = const_cast<PxController*>(this);
    common.worldPos = PxExtendedVec3(hit.point.x, hit.point.y, hit.point.z);
    common.worldNormal = hit.normal;
    common.dir = hit.dir;
    common.length = hit.length;
    // Invisible walls are not reported.
    if (hit.wall)
        return;
    if (hit.obstacle != nullptr)
    {
        PxControllerObstacleHit obstacle;
        static_cast<PxControllerHit&>(obstacle) = common;
        obstacle.userData = hit.obstacle->mUserData;
        m_Report->onObstacleHit(obstacle);
        return;
    }
    if (hit.other != nullptr)
    {
        PxControllersHit controllers;
        static_cast<PxControllerHit&>(controllers) = common;
        controllers.other = hit.other;
        m_Report->onControllerHit(controllers);
        return;
    }
    PxControllerShapeHit shape;
    static_cast<PxControllerHit&>(shape) = common;
    shape.shape = hit.shape;
    shape.actor = hit.shape->getActor();
    m_Report->onShapeHit(shape);
}
} // namespace physkit
