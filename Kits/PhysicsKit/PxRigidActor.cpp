#include "Kits/PhysicsKit/PxRigidActor.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/BulletFieldAddresses.h"
#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/SceneSimulation.h"

namespace physkit
{
namespace
{
void ReleaseTriggerObject(PxShape& shape, PxScene* scene)
{
    if (shape.m_TriggerObject == nullptr)
        return;
    if (scene != nullptr)
        scene->getSimulation().removeObject(*shape.m_TriggerObject);
    detail::Delete(shape.m_TriggerObject);
    shape.m_TriggerObject = nullptr;
}

// A trigger shape is an object of its own that reports overlaps and pushes nothing.
bool MakeTriggerObject(PxShape& shape, PxScene* scene)
{
    if (shape.m_TriggerObject == nullptr)
    {
        shape.m_TriggerObject = detail::New<btCollisionObject>();
        if (shape.m_TriggerObject == nullptr)
            return false;
        shape.m_TriggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        shape.m_TriggerObject->setActivationState(DISABLE_DEACTIVATION);
        shape.m_TriggerObject->setUserPointer(&shape);
        shape.m_TriggerObject->setUserIndex(detail::kTriggerObject);
        shape.m_TriggerObject->setCollisionShape(shape.getBulletShape());
        if (scene != nullptr)
            scene->getSimulation().addObject(*shape.m_TriggerObject);
        return true;
    }
    // The geometry may have been replaced.
    shape.m_TriggerObject->setCollisionShape(shape.getBulletShape());
    if (scene != nullptr)
        scene->getSimulation().refreshObject(*shape.m_TriggerObject);
    return true;
}

bool IsIdentity(const PxTransform& pose)
{
    return pose.p == PxVec3(0, 0, 0) && pose.q.x == 0 && pose.q.y == 0 && pose.q.z == 0;
}
} // namespace

PxRigidActor::PxRigidActor(PxPhysics& physics, const PxTransform& pose, bool dynamic)
    : m_Physics(&physics), m_Dynamic(dynamic)
{
    m_Compound = detail::New<btCompoundShape>();
    if (m_Compound == nullptr)
        return;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound, btVector3(0, 0, 0));
    m_Body = detail::New<btRigidBody>(info);
    if (m_Body == nullptr)
        return;
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(detail::kBodyObject);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Gravity is the kit's to give, body by body.
    m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_Body->setWorldTransform(detail::ToBullet(pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
}

PxRigidActor::~PxRigidActor()
{
    detail::Delete(m_Body);
    detail::Delete(m_Compound);
}

void PxRigidActor::release()
{
    for (PxShape* shape : m_Shapes)
        m_Physics->notifyRelease(shape, shape->userData);
    m_Physics->notifyRelease(this, userData);
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this, true);
    for (PxShape* shape : m_Shapes)
    {
        ReleaseTriggerObject(*shape, nullptr);
        shape->destroy();
    }
    m_Shapes.clear();
    m_Physics->forgetActor(*this);
    detail::Delete(this);
}

bool PxRigidActor::isKinematic() const
{
    return m_Dynamic &&
           (static_cast<const PxRigidBody*>(this)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) != 0;
}

bool PxRigidActor::isSimulated() const
{
    return m_Dynamic && !isKinematic();
}

void PxRigidActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    m_ActorFlags = value ? PxActorFlags(m_ActorFlags | flag) : PxActorFlags(m_ActorFlags & ~flag);
    applyMassProperties();
}

PxTransform PxRigidActor::getGlobalPose() const
{
    return detail::FromBullet(m_Body->getWorldTransform()) * getBodyFrame().getInverse();
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: invalid pose");
    const btTransform body = detail::ToBullet(pose * getBodyFrame());
    m_Body->setWorldTransform(body);
    m_Body->setInterpolationWorldTransform(body);
    placeTriggerObjects();
    if (!m_Dynamic && m_Scene != nullptr)
        m_Scene->staticsChanged();
    if (m_Dynamic && autowake && m_Scene != nullptr)
        m_Body->activate(true);
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags)
{
    PxMaterial* materials[] = {&material};
    return createShape(geometry, materials, 1, flags);
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                                   PxShapeFlags flags)
{
    if (m_Scene != nullptr && m_Scene->isSimulating())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxRigidActor::createShape: not while the scene simulates");
        return nullptr;
    }
    PxShape* shape = PxShape::create(*this, geometry, materials, materialCount, flags);
    if (shape == nullptr)
        return nullptr;
    m_Shapes.push_back(shape);
    shapesChanged();
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::detachShape: not a shape of this actor");
    m_Physics->notifyRelease(&shape, shape.userData);
    if (m_Scene != nullptr)
        m_Scene->getSimulation().getPairs().removeShape(shape, false, wakeOnLostTouch);
    ReleaseTriggerObject(shape, m_Scene);
    m_Shapes.erase(found);
    shapesChanged();
    shape.destroy();
}

PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_Shapes.size() && written < bufferSize; ++i)
        buffer[written++] = m_Shapes[i];
    return written;
}

PxShape* PxRigidActor::getBodyShape(int childIndex) const
{
    return childIndex >= 0 && size_t(childIndex) < m_BodyShapes.size() ? m_BodyShapes[size_t(childIndex)] : nullptr;
}

void PxRigidActor::shapesChanged()
{
    // The compound's children may be collision shapes that are about to go.
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    m_BodyShapes.clear();
    for (PxShape* shape : m_Shapes)
    {
        if (shape->isTrigger())
        {
            MakeTriggerObject(*shape, m_Scene);
            continue;
        }
        ReleaseTriggerObject(*shape, m_Scene);
        m_BodyShapes.push_back(shape);
    }
    placeBodyShapes();
    placeTriggerObjects();
    if (!m_Dynamic && m_Scene != nullptr)
        m_Scene->staticsChanged();
    if (m_Scene != nullptr)
        m_Scene->getSimulation().refreshObject(*m_Body);
}

bool PxRigidActor::placeBodyShapes()
{
    const PxTransform frameInverse = getBodyFrame().getInverse();
    btCollisionShape* collision = m_Compound;
    // A body of one shape on its own frame collides through that shape: a compound costs a tree
    // walk and child bookkeeping in every pair, every step.
    if (m_BodyShapes.size() == 1 && IsIdentity(frameInverse * m_BodyShapes[0]->getLocalPose()))
    {
        collision = m_BodyShapes[0]->getBulletShape();
        while (m_Compound->getNumChildShapes() > 0)
            m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    }
    else if (m_Compound->getNumChildShapes() == int(m_BodyShapes.size()))
    {
        // The same shapes: only their places changed.
        for (size_t i = 0; i < m_BodyShapes.size(); ++i)
            m_Compound->updateChildTransform(int(i), detail::ToBullet(frameInverse * m_BodyShapes[i]->getLocalPose()));
    }
    else
    {
        for (PxShape* shape : m_BodyShapes)
            m_Compound->addChildShape(detail::ToBullet(frameInverse * shape->getLocalPose()), shape->getBulletShape());
    }
    if (m_Body->getCollisionShape() == collision)
        return false;
    m_Body->setCollisionShape(collision);
    return true;
}

void PxRigidActor::shapePoseChanged(PxShape& shape)
{
    if (shape.m_TriggerObject != nullptr)
        return placeTriggerObjects();
    if (placeBodyShapes() && m_Scene != nullptr)
        m_Scene->getSimulation().refreshObject(*m_Body);
    if (!m_Dynamic && m_Scene != nullptr)
        m_Scene->staticsChanged();
}

void PxRigidActor::placeTriggerObjects()
{
    if (m_BodyShapes.size() == m_Shapes.size())
        return;
    const PxTransform pose = getGlobalPose();
    for (PxShape* shape : m_Shapes)
    {
        if (shape->m_TriggerObject != nullptr)
            shape->m_TriggerObject->setWorldTransform(detail::ToBullet(pose * shape->getLocalPose()));
    }
}

void PxRigidActor::addToScene(PxScene& scene)
{
    m_Scene = &scene;
    applyMassProperties();
    scene.getSimulation().addObject(*m_Body);
    for (PxShape* shape : m_Shapes)
    {
        if (shape->m_TriggerObject != nullptr)
            scene.getSimulation().addObject(*shape->m_TriggerObject);
    }
}

void PxRigidActor::removeFromScene(bool wakeOnLostTouch)
{
    detail::SceneSimulation& simulation = m_Scene->getSimulation();
    for (PxShape* shape : m_Shapes)
    {
        simulation.getPairs().removeShape(*shape, true, wakeOnLostTouch);
        if (shape->m_TriggerObject != nullptr)
            simulation.removeObject(*shape->m_TriggerObject);
    }
    simulation.removeObject(*m_Body);
    m_Scene = nullptr;
}

// Rigid bodies.

void PxRigidBody::applyMassProperties()
{
    btRigidBody& body = *m_Body;
    if (isKinematic())
    {
        // Moved by its targets alone: it pushes, nothing pushes it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        body.setMassProps(m_Mass, detail::ToBullet(m_Inertia));
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.updateInertiaTensor();
    const bool falls = m_Scene != nullptr && isSimulated() && (m_ActorFlags & PxActorFlag::eDISABLE_GRAVITY) == 0;
    body.setGravity(falls ? detail::ToBullet(m_Scene->getGravity()) : btVector3(0, 0, 0));
}

void PxRigidBody::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setCMassLocalPose: invalid pose");
    const PxTransform global = getGlobalPose();
    m_CMassLocalPose = pose;
    const btTransform body = detail::ToBullet(global * pose);
    m_Body->setWorldTransform(body);
    m_Body->setInterpolationWorldTransform(body);
    if (placeBodyShapes() && m_Scene != nullptr)
        m_Scene->getSimulation().refreshObject(*m_Body);
    if (!m_Dynamic && m_Scene != nullptr)
        m_Scene->staticsChanged();
}

void PxRigidBody::setMass(PxReal mass)
{
    if (!PxIsFinite(mass) || mass <= 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMass: invalid mass %f", mass);
    m_Mass = mass;
    applyMassProperties();
}

void PxRigidBody::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    if (!inertia.isFinite() || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMassSpaceInertiaTensor: invalid inertia");
    m_Inertia = inertia;
    applyMassProperties();
}

PxVec3 PxRigidBody::getLinearVelocity() const
{
    return detail::FromBullet(m_Body->getLinearVelocity());
}

void PxRigidBody::setLinearVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setLinearVelocity: invalid velocity");
    m_Body->setLinearVelocity(detail::ToBullet(velocity));
    if (autowake && m_Scene != nullptr)
        m_Body->activate(true);
}

PxVec3 PxRigidBody::getAngularVelocity() const
{
    return detail::FromBullet(m_Body->getAngularVelocity());
}

void PxRigidBody::setAngularVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setAngularVelocity: invalid velocity");
    m_Body->setAngularVelocity(detail::ToBullet(velocity));
    if (autowake && m_Scene != nullptr)
        m_Body->activate(true);
}

void PxRigidBody::setLinearDamping(PxReal damping)
{
    if (!PxIsFinite(damping) || damping < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setLinearDamping: invalid damping %f", damping);
    m_LinearDamping = damping;
}

void PxRigidBody::setAngularDamping(PxReal damping)
{
    if (!PxIsFinite(damping) || damping < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setAngularDamping: invalid damping %f", damping);
    m_AngularDamping = damping;
}

void PxRigidBody::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if (!force.isFinite())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::addForce: invalid force");
    if (m_Scene == nullptr || isKinematic())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION,
                             "PxRigidBody::addForce: only for simulated bodies in a scene");
    const btVector3 value = detail::ToBullet(force);
    switch (mode)
    {
    case PxForceMode::eFORCE:
        m_Body->applyCentralForce(value);
        break;
    case PxForceMode::eACCELERATION:
        m_Body->applyCentralForce(value * m_Mass);
        break;
    case PxForceMode::eIMPULSE:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + value / m_Mass);
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + value);
        break;
    }
    if (autowake)
        m_Body->activate(true);
}

void PxRigidBody::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    const PxRigidBodyFlags flags = value ? PxRigidBodyFlags(m_BodyFlags | flag) : PxRigidBodyFlags(m_BodyFlags & ~flag);
    if (flags == m_BodyFlags)
        return;
    if (flag != PxRigidBodyFlag::eKINEMATIC)
    {
        m_BodyFlags = flags;
        return;
    }
    // The world files bodies by kind when they are added: a body changing kind is added again.
    PxScene* scene = m_Scene;
    if (scene != nullptr)
        scene->getSimulation().removeObject(*m_Body);
    m_BodyFlags = flags;
    static_cast<PxRigidDynamic*>(this)->clearKinematicTarget();
    applyMassProperties();
    if (scene != nullptr)
    {
        scene->getSimulation().addObject(*m_Body);
        for (PxShape* shape : m_Shapes)
        {
            if (shape->m_TriggerObject != nullptr)
                scene->getSimulation().refreshObject(*shape->m_TriggerObject);
        }
        m_Body->activate(true);
    }
}

// Dynamic actors.

PxRigidDynamic::PxRigidDynamic(PxPhysics& physics, const PxTransform& pose) : PxRigidBody(physics, pose)
{
}

PxRigidDynamic* PxRigidDynamic::create(PxPhysics& physics, const PxTransform& pose)
{
    void* block = detail::Allocate(sizeof(PxRigidDynamic), "PxRigidDynamic", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* actor = new (block) PxRigidDynamic(physics, pose);
    if (actor->m_Body == nullptr)
    {
        detail::Delete(actor);
        return nullptr;
    }
    actor->applyMassProperties();
    actor->setSleepThreshold(actor->m_SleepThreshold);
    return actor;
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if (!target.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: invalid pose");
    if (!isKinematic() || m_Scene == nullptr)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION,
                             "PxRigidDynamic::setKinematicTarget: only for kinematic actors in a scene");
    m_Target = target;
    m_HasTarget = true;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (m_HasTarget)
        target = m_Target;
    return m_HasTarget;
}

void PxRigidDynamic::prefetchPose() const
{
    // The transform is four lines' worth of a 16-byte aligned object: it may straddle two.
    const btTransform& pose = m_Body->getWorldTransform();
    __builtin_prefetch(&pose);
    __builtin_prefetch(reinterpret_cast<const char*>(&pose) + sizeof(btTransform) - 1);
    __builtin_prefetch(detail::CollisionObjectFields::activationState(*m_Body));
}

bool PxRigidDynamic::isSleeping() const
{
    return m_Body->getActivationState() == ISLAND_SLEEPING;
}

void PxRigidDynamic::wakeUp()
{
    m_Body->activate(true);
}

void PxRigidDynamic::putToSleep()
{
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    m_Body->setActivationState(ISLAND_SLEEPING);
}

PxReal PxRigidDynamic::getSleepSpeed() const
{
    // Kinetic energy per unit mass is half the speed squared.
    return std::sqrt(2 * m_SleepThreshold);
}

void PxRigidDynamic::setSleepThreshold(PxReal threshold)
{
    if (!PxIsFinite(threshold) || threshold < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSleepThreshold: invalid %f", threshold);
    m_SleepThreshold = threshold;
    m_Body->setSleepingThresholds(getSleepSpeed(), getSleepSpeed());
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations)
{
    if (positionIterations < 1 || positionIterations > 255 || velocityIterations > 255)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSolverIterationCounts: invalid counts");
    m_PositionIterations = positionIterations;
    m_VelocityIterations = velocityIterations;
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& positionIterations, PxU32& velocityIterations) const
{
    positionIterations = m_PositionIterations;
    velocityIterations = m_VelocityIterations;
}

// Static actors.

PxRigidStatic* PxRigidStatic::create(PxPhysics& physics, const PxTransform& pose)
{
    void* block = detail::Allocate(sizeof(PxRigidStatic), "PxRigidStatic", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* actor = new (block) PxRigidStatic(physics, pose);
    if (actor->m_Body == nullptr)
    {
        detail::Delete(actor);
        return nullptr;
    }
    return actor;
}
} // namespace physkit
