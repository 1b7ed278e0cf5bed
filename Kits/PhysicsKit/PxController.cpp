// The capsule controller: each move runs three passes, up (the caller's rise plus the step
// offset), sideways (level, sliding along what stops it) and down (the caller's fall plus what the
// up pass stepped). A step that lands on ground too steep to walk is undone and the move is run
// again without it, so a capsule never climbs a steep slope or an obstacle higher than its step.
#include "Kits/PhysicsKit/PxController.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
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

bool PxController::sweep(const PxVec3& from, const PxVec3& disp, const PxControllerFilters& filters, SweepHit& hit) const
{
    const PxReal length = disp.magnitude();
    if (!(length > 0))
        return false;
    SweepCallback callback(*this, filters, disp * (1.0f / length));
    const btTransform start(btQuaternion::getIdentity(), detail::ToBullet(from));
    const btTransform end(btQuaternion::getIdentity(), detail::ToBullet(from + disp));
    m_Manager->getScene().getSimulation().getWorld().convexSweepTest(m_SweepShape, start, end, callback, 0);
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
                                                  PxReal stepOffset, const PxControllerFilters& filters,
                                                  detail::Vector<SweepHit>& hits, bool& steepLanding) const
{
    PxControllerCollisionFlags flags = 0;
    steepLanding = false;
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
        if (m_NonWalkableMode == PxControllerNonWalkableMode::ePREVENT_CLIMBING_AND_FORCE_SLIDING)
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
            const SweepHit& landing = hits[before];
            steepLanding = !isWalkable(landing, position) || (m_ClimbingMode == PxCapsuleClimbingMode::eCONSTRAINED && stepped > 0 &&
                                                          landing.point.y - foot > stepOffset + rise);
        }
    }
    return flags;
}

PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                              const PxControllerFilters& filters)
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
    m_LastElapsedTime = elapsedTime;
    // Poses set since the last step are not in the broadphase yet.
    scene.getSimulation().getWorld().updateAabbs();

    const PxVec3 start = ToFloat(m_Position);
    if (!m_GroundKnown)
        m_OnGround = standsOnGround(start, filters);
    const bool stepping = m_OnGround && Level(disp).magnitudeSquared() > 0 && m_StepOffset > 0;

    detail::Vector<SweepHit> hits;
    PxVec3 position = start;
    bool steepLanding = false;
    PxControllerCollisionFlags flags =
        moveOnce(position, disp, minDist, stepping ? m_StepOffset : 0, filters, hits, steepLanding);
    if (stepping && steepLanding && m_ClimbingMode == PxCapsuleClimbingMode::eCONSTRAINED)
    {
        hits.clear();
        position = start;
        flags = moveOnce(position, disp, minDist, 0, filters, hits, steepLanding);
    }

    const PxVec3 moved = position - start;
    m_Position = PxExtendedVec3(m_Position.x + moved.x, m_Position.y + moved.y, m_Position.z + moved.z);
    m_OnGround = (flags & PxControllerCollisionFlag::eCOLLISION_DOWN) != 0 && !steepLanding;
    m_GroundKnown = true;
    placeActor();
    for (const SweepHit& hit : hits)
        report(hit);
    return flags;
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

bool PxController::standsOnGround(const PxVec3& position, const PxControllerFilters& filters) const
{
    SweepHit hit;
    return sweep(position, -kUp * (2 * m_ContactOffset), filters, hit) && isWalkable(hit, position);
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
