#include "Runtime/Physics/Rigidbody.h"

#include <cmath>

#include "Kits/PhysicsKit/PxExtensions.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/StoredFormCheck.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const float kMinMass = 1e-7f;
const float kMaxMass = 1e9f;
const float kMinInertia = 1.1920929e-7f;
const char* const kRotationNotUnit = "Rotation quaternions must be unit length.";
const char* const kPositionNotFinite = "The position of a Rigidbody cannot be infinite or NaN.";

float ClampMass(float mass)
{
    return mass < kMinMass ? kMinMass : mass > kMaxMass ? kMaxMass : mass;
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsUnitRotation(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return std::isfinite(length) && std::fabs(length - 1.0f) < 0.01f;
}

bool HasNonTriggerShape(const physkit::PxRigidActor& actor)
{
    for (physkit::PxShape* shape : actor.getBodyShapes())
        if (!shape->isTrigger())
            return true;
    return false;
}

// The colliders whose shapes sit on the actor.
dynamic_array<Collider*> AttachedColliders(const physkit::PxRigidActor& actor)
{
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    physkit::PxShape* shapes[8];
    for (physkit::PxU32 start = 0; start < actor.getNbShapes(); start += 8)
    {
        const physkit::PxU32 count = actor.getShapes(shapes, 8, start);
        for (physkit::PxU32 i = 0; i < count; ++i)
            if (shapes[i]->userData != nullptr)
                colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
    }
    return colliders;
}

physkit::PxForceMode::Enum KitForceMode(int mode)
{
    switch (mode)
    {
    case 1: return physkit::PxForceMode::eIMPULSE;
    case 2: return physkit::PxForceMode::eVELOCITY_CHANGE;
    case 5: return physkit::PxForceMode::eACCELERATION;
    default: return physkit::PxForceMode::eFORCE;
    }
}

void OnRigidbodyTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnRigidbodyAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.GetRecord<RootMotionData>())
        static_cast<Rigidbody*>(receiver)->OnAnimatorMove(*motion);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Rigidbody, Tovra::Component, &ProduceHelper<Rigidbody>, false);
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbodyTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnRigidbodyAnimatorMoveMessage,
                           kMessageParameterRootMotion);
}

Rigidbody::Rigidbody(MemoryLabel label) : Tovra::Component(label), m_DepthNode(this) {}

Transform* Rigidbody::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void Rigidbody::ApplyStoredBody(float mass, float drag, float angularDrag, int constraints, int collisionDetection,
                                uint8_t interpolate)
{
    if (std::isnan(mass) || !std::isfinite(drag) || !std::isfinite(angularDrag))
    {
        LogDamagedStoredForm(*this, "its mass or drag is not a number");
        return;
    }
    m_Mass = ClampMass(mass);
    m_Drag = drag;
    m_AngularDrag = angularDrag;
    m_Constraints = constraints;
    m_CollisionDetection = collisionDetection;
    m_Interpolate = interpolate;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Mass < kMinMass)
        m_Mass = kMinMass;
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = kNoInterpolation;
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_DetectCollisions = true;
        return;
    }
    SetMass(1.0f);
    SetAngularDrag(0.05f);
    SetDrag(0.0f);
    SetConstraints(0);
    SetIsKinematic(false);
    WakeUp();
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    UpdateInterpolationInfo();
}

void Rigidbody::CleanupBeforeDestroy()
{
    DestroyActor(false);
    Super::CleanupBeforeDestroy();
}

void Rigidbody::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetTransformPtr() != nullptr;
    Create(active);
    if (m_Actor == nullptr)
        return;
    if ((mode & 1) == 0)
        ApplyStoredSettingsToActor();
    UpdateInterpolationInfo();
    if (active)
        SetPoseFromTransform();
    if (!m_IsKinematic)
        m_Flags &= ~kPoseDrivenByTransform;
    if ((mode & 8) != 0)
        BroadcastForceRecreateCollider();
    if (m_InScene && GetPhysicsManagerPtr() != nullptr)
        GetPhysicsManager().AddToDepthBucket(GetTransformPtr()->GetDepth(), m_DepthNode);
}

void Rigidbody::ApplyStoredSettingsToActor()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    const int collisionDetection = m_CollisionDetection;
    m_AppliedCollisionDetection = -1;
    SetCollisionDetectionMode(collisionDetection);
    const bool detect = m_DetectCollisions;
    m_AppliedDetectCollisions = !detect;
    SetDetectCollisions(detect);
    const int constraints = m_Constraints;
    m_Constraints = ~constraints;
    SetConstraints(constraints);
}

void Rigidbody::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveRigidbodyTriggerPairs(*this);
    if (mode != 2)
        Create(false);
    m_DepthNode.RemoveFromList();
}

void Rigidbody::OnMessageMaskChanged(uint32_t mask)
{
    if ((mask & kMessageMaskTriggerStay) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->MoveRigidbodyTriggerPairsToStayMap(*this);
    if (m_Actor == nullptr)
        return;
    const uint32_t reports = ContactReportBits(mask);
    physkit::PxShape* shapes[8];
    for (physkit::PxU32 start = 0; start < m_Actor->getNbShapes(); start += 8)
    {
        const physkit::PxU32 count = m_Actor->getShapes(shapes, 8, start);
        for (physkit::PxU32 i = 0; i < count; ++i)
        {
            physkit::PxFilterData data = shapes[i]->getSimulationFilterData();
            data.word0 = (data.word0 & kFilterLayerMask) | reports;
            shapes[i]->setSimulationFilterData(data);
        }
    }
}

void Rigidbody::Create(bool addToScene)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    physkit::PxScene* scene = PhysicsManager::GetKitScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (physics == nullptr || scene == nullptr || manager == nullptr)
        return;
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;

    physkit::PxRigidDynamic* actor = physics->createRigidDynamic(physkit::PxTransform());
    if (actor == nullptr)
    {
        ErrorStringWithInstanceID("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?",
                                  GetInstanceID());
        return;
    }
    actor->setSolverIterationCounts(physkit::PxU32(manager->GetSolverIterationCount()), 1);
    actor->setSleepThreshold(manager->GetSleepThreshold());
    actor->userData = this;

    if (physkit::PxRigidDynamic* old = m_Actor)
    {
        const physkit::PxTransform centerOfMass = old->getCMassLocalPose();
        const Vector3f inertia = FromPx(old->getMassSpaceInertiaTensor());
        const Vector3f velocity = FromPx(old->getLinearVelocity());
        const Vector3f angularVelocity = FromPx(old->getAngularVelocity());
        physkit::PxU32 positionIterations = 0, velocityIterations = 0;
        old->getSolverIterationCounts(positionIterations, velocityIterations);
        const float sleepThreshold = old->getSleepThreshold();
        const physkit::PxTransform pose = old->getGlobalPose();
        DestroyActor(true);
        m_Actor = actor;
        m_InScene = addToScene;
        actor->setGlobalPose(pose, false);
        if (!m_InertiaTensorAutomatic)
        {
            SetInertiaTensorRotation(FromPx(centerOfMass.q));
            SetInertiaTensor(inertia);
        }
        if (!m_CenterOfMassAutomatic)
            SetCenterOfMass(FromPx(centerOfMass.p));
        SetVelocity(velocity);
        SetAngularVelocity(angularVelocity);
        actor->setSolverIterationCounts(positionIterations, velocityIterations);
        actor->setSleepThreshold(sleepThreshold);
        ApplyStoredSettingsToActor();
    }
    else
    {
        m_Actor = actor;
        m_InScene = addToScene;
        actor->setMassSpaceInertiaTensor(physkit::PxVec3(1, 1, 1));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(physkit::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(physkit::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    }

    if (addToScene)
    {
        scene->addActor(*actor);
        OnMessageMaskChanged(GetGameObject().GetMessageMask());
    }
    UpdateInterpolationInfo();
}

void Rigidbody::DestroyActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        dynamic_array<Collider*> colliders = AttachedColliders(*m_Actor);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_InScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        m_InScene = false;
        if (recreateColliders)
            for (Collider* collider : colliders)
                collider->CreateIfActive(this);
        UpdateInterpolationInfo();
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_DepthNode.RemoveFromList();
}

void Rigidbody::UpdateInterpolationInfo()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kNoInterpolation && m_Actor != nullptr && m_InScene && manager != nullptr)
    {
        if (m_InterpolationInfo == nullptr)
        {
            m_InterpolationInfo = new RigidbodyInterpolationInfo(*this);
            manager->GetInterpolatedBodies().push_back(m_InterpolationInfo->node);
        }
        return;
    }
    delete m_InterpolationInfo; // its node leaves the list as it goes
    m_InterpolationInfo = nullptr;
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    UpdateInterpolationInfo();
}

void Rigidbody::BroadcastForceRecreateCollider()
{
    MessageData data;
    if (Transform* transform = GetTransformPtr())
        transform->BroadcastMessageToHierarchy(kForceRecreateCollider, data);
}

void Rigidbody::SetMass(float mass)
{
    if (std::isnan(mass))
    {
        ErrorStringWithInstanceID("The mass of a Rigidbody cannot be NaN.", GetInstanceID());
        return;
    }
    m_Mass = ClampMass(mass);
    if (m_Actor == nullptr)
        return;
    if (m_InertiaTensorAutomatic)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        if (use)
            WakeUp();
        m_Actor->setActorFlag(physkit::PxActorFlag::eDISABLE_GRAVITY, !use);
    }
    m_UseGravity = use;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || m_Actor->isKinematic() == kinematic)
        return;
    bool nonConvexMesh = false;
    for (Collider* collider : AttachedColliders(*m_Actor))
        nonConvexMesh |= collider->GetShape() != nullptr &&
                         collider->GetShape()->getGeometryType() == physkit::PxGeometryType::eTRIANGLEMESH;
    if (nonConvexMesh && m_InScene && !kinematic)
        BroadcastForceRecreateCollider();
    m_Actor->setRigidBodyFlag(physkit::PxRigidBodyFlag::eKINEMATIC, kinematic);
    if (nonConvexMesh && kinematic)
        BroadcastForceRecreateCollider();
    UpdateInterpolationInfo();
    const int constraints = m_Constraints;
    m_Constraints = ~constraints;
    SetConstraints(constraints);
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->isKinematic();
    m_Flags &= ~kPoseDrivenByTransform;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor != nullptr)
        for (Collider* collider : AttachedColliders(*m_Actor))
            collider->ReCreate();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    if (m_Actor != nullptr)
        for (Collider* collider : AttachedColliders(*m_Actor))
            collider->ReCreate();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (!IsFinite(velocity))
    {
        ErrorStringWithInstanceID("The velocity of a Rigidbody cannot be infinite or NaN.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    Vector3f held = velocity;
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & (kFreezePositionX << axis)) != 0)
            (&held.x)[axis] = 0.0f;
    m_Actor->setLinearVelocity(ToPx(held), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (!IsFinite(velocity))
    {
        ErrorStringWithInstanceID("The angular velocity of a Rigidbody cannot be infinite or NaN.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    Vector3f held = velocity;
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & (kFreezeRotationX << axis)) != 0)
            (&held.x)[axis] = 0.0f;
    m_Actor->setAngularVelocity(ToPx(held), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getLinearVelocity()) : Vector3f::zero;
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getAngularVelocity()) : Vector3f::zero;
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().p) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().q) : Quaternionf::identity();
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_InertiaTensorAutomatic = false;
    if (!(tensor.x > kMinInertia && tensor.y > kMinInertia && tensor.z > kMinInertia) || !IsFinite(tensor))
    {
        ErrorStringWithInstanceID("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_InertiaTensorAutomatic = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(physkit::PxTransform(m_Actor->getCMassLocalPose().p, ToPx(rotation)));
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(physkit::PxTransform(ToPx(center), m_Actor->getCMassLocalPose().q));
    m_CenterOfMassAutomatic = false;
    UpdateMassDistribution();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && !m_Actor->isKinematic() && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

physkit::PxTransform Rigidbody::GetKinematicTargetOrPose() const
{
    physkit::PxTransform target;
    return m_Actor->getKinematicTarget(target) ? target : m_Actor->getGlobalPose();
}

void Rigidbody::SetKinematicTarget(const physkit::PxTransform& target)
{
    if (m_InScene)
        m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetPoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physkit::PxTransform pose(ToPx(position), ToPx(rotation));
    if (m_IsKinematic)
    {
        SetKinematicTarget(pose);
        m_Flags |= kPoseDrivenByTransform;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::OnTransformChanged(int changeBits)
{
    if (m_Actor == nullptr)
        return;
    // The manager's own write-back of this body's simulated pose (checked first: it comes for
    // every awake body on every fixed step).
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool writingBack = manager != nullptr && !manager->GetColliderTransformMessages();
    if (!m_IsKinematic && writingBack && !m_Actor->isSleeping())
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;

    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physkit::PxTransform current = m_Actor->getGlobalPose();
    const bool both = (changeBits & (kPositionChanged | kRotationChanged)) == (kPositionChanged | kRotationChanged) ||
                      (changeBits & kScaleChanged) != 0;
    physkit::PxTransform pose;
    if (both)
        pose = physkit::PxTransform(ToPx(position), ToPx(rotation));
    else if ((changeBits & kRotationChanged) != 0)
        pose = physkit::PxTransform(current.p, ToPx(rotation));
    else if ((changeBits & kPositionChanged) != 0)
        pose = physkit::PxTransform(ToPx(position), current.q);
    else
        return;

    if (m_IsKinematic)
    {
        if ((changeBits & kAnimatedPhysicsChange) == 0)
            m_Actor->setGlobalPose(pose, true);
        if (m_InScene)
        {
            physkit::PxTransform target = GetKinematicTargetOrPose();
            if (both)
                target = pose;
            else if ((changeBits & kRotationChanged) != 0)
                target.q = pose.q;
            else
                target.p = pose.p;
            m_Actor->setKinematicTarget(target);
        }
        m_Flags |= kPoseDrivenByTransform;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->skip = true;
}

// The Set forms teleport (a dynamic body skips interpolating this step; a kinematic one is also
// placed at once); the Move forms only steer a kinematic body toward its target. Either way a
// kinematic body stops following its Transform.
void Rigidbody::ApplyPoseChange(const Vector3f* position, const Quaternionf* rotation, bool teleport)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        physkit::PxTransform target = GetKinematicTargetOrPose();
        if (position != nullptr) target.p = ToPx(*position);
        if (rotation != nullptr) target.q = ToPx(*rotation);
        SetKinematicTarget(target);
        m_Flags &= ~kPoseDrivenByTransform;
        if (!teleport)
            return;
    }
    else if (teleport && m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->skip = true;
    }
    physkit::PxTransform pose = m_Actor->getGlobalPose();
    if (position != nullptr) pose.p = ToPx(*position);
    if (rotation != nullptr) pose.q = ToPx(*rotation);
    m_Actor->setGlobalPose(pose, true);
}

bool Rigidbody::ValidPosition(const Vector3f& position) const
{
    if (IsFinite(position)) return true;
    ErrorStringWithInstanceID(kPositionNotFinite, GetInstanceID());
    return false;
}

bool Rigidbody::ValidRotation(const Quaternionf& rotation) const
{
    if (IsUnitRotation(rotation)) return true;
    ErrorStringWithInstanceID(kRotationNotUnit, GetInstanceID());
    return false;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!ValidPosition(position)) return;
    ApplyPoseChange(&position, nullptr, true);
}

// Near enough to unit is taken, made exactly unit for the kit.
void Rigidbody::SetRotation(const Quaternionf& requested)
{
    if (!ValidRotation(requested)) return;
    const Quaternionf rotation = Normalize(requested);
    ApplyPoseChange(nullptr, &rotation, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (!ValidPosition(position)) return;
    ApplyPoseChange(&position, nullptr, false);
}

void Rigidbody::MoveRotation(const Quaternionf& requested)
{
    if (!ValidRotation(requested)) return;
    const Quaternionf rotation = Normalize(requested);
    ApplyPoseChange(nullptr, &rotation, false);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!IsFinite(force))
    {
        ErrorStringWithInstanceID("The force on a Rigidbody cannot be infinite or NaN.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr || !m_InScene || force == Vector3f::zero || m_IsKinematic)
        return;
    m_Actor->addForce(ToPx(force), KitForceMode(mode), true);
}

void Rigidbody::OnAnimatorMove(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        physkit::PxTransform target = GetKinematicTargetOrPose();
        target.p = m_Actor->getGlobalPose().p + ToPx(motion.deltaPosition);
        SetKinematicTarget(target);
        m_Flags &= ~kPoseDrivenByTransform;
        m_Actor->setGlobalPose(physkit::PxTransform(target.p, m_Actor->getGlobalPose().q), true);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const Quaternionf rotation = FromPx(m_Actor->getGlobalPose().q);
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Vector3f animated = RotateVectorByQuat(inverse, motion.deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        const float weight = motion.gravityWeight;
        const Vector3f local(animated.x, weight * current.y + (1.0f - weight) * animated.y, animated.z);
        if (m_UseGravity && GetPhysicsManagerPtr() != nullptr)
            AddForce(GetPhysicsManager().GetGravity() * -(1.0f - weight), 0);
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_InertiaTensorAutomatic && !m_CenterOfMassAutomatic)
        return;
    if (HasNonTriggerShape(*m_Actor))
    {
        const physkit::PxTransform centerOfMass = m_Actor->getCMassLocalPose();
        const physkit::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        physkit::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass,
                                                         m_CenterOfMassAutomatic ? nullptr : &centerOfMass.p);
        if (!m_InertiaTensorAutomatic)
        {
            m_Actor->setCMassLocalPose(physkit::PxTransform(m_Actor->getCMassLocalPose().p, centerOfMass.q));
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
    }
    else
    {
        if (m_CenterOfMassAutomatic)
            m_Actor->setCMassLocalPose(physkit::PxTransform(physkit::PxVec3(), m_Actor->getCMassLocalPose().q));
        if (m_InertiaTensorAutomatic)
        {
            m_Actor->setMass(m_Mass);
            m_Actor->setMassSpaceInertiaTensor(physkit::PxVec3(1, 1, 1));
        }
    }
    if (m_Constraints != 0)
        EnforceConstraints();
}

void Rigidbody::EnforceConstraints()
{
    Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    physkit::PxTransform pose = m_Actor->getGlobalPose();
    const bool dynamic = !m_IsKinematic;

    const int frozenPosition = m_Constraints & (kFreezePositionX | kFreezePositionY | kFreezePositionZ);
    if (frozenPosition != 0)
    {
        const Vector3f held = transform->GetPosition();
        physkit::PxVec3 velocity = m_Actor->getLinearVelocity();
        float* position[3] = {&pose.p.x, &pose.p.y, &pose.p.z};
        float* speed[3] = {&velocity.x, &velocity.y, &velocity.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((frozenPosition & (kFreezePositionX << axis)) == 0)
                continue;
            *position[axis] = (&held.x)[axis];
            *speed[axis] = 0.0f;
        }
        if (dynamic)
            m_Actor->setLinearVelocity(velocity, false);
    }

    const int frozenRotation = m_Constraints & kFreezeRotation;
    if (frozenRotation != 0)
    {
        physkit::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        physkit::PxVec3 spin = m_Actor->getAngularVelocity();
        float* moments[3] = {&inertia.x, &inertia.y, &inertia.z};
        float* turning[3] = {&spin.x, &spin.y, &spin.z};
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((frozenRotation & (kFreezeRotationX << axis)) == 0 || *moments[axis] <= 0.0f)
                continue;
            *moments[axis] = 0.0f;
            *turning[axis] = 0.0f;
            changed = true;
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (dynamic)
                m_Actor->setAngularVelocity(spin, true);
        }
    }
    m_Actor->setGlobalPose(pose);
}
