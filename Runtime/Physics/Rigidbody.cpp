#include "Runtime/Physics/Rigidbody.h"

#include "Kits/PhysicsKit/PxExtensions.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Transform/Transform.h"

namespace
{
bool HasNonTriggerShape(const physkit::PxRigidActor& actor)
{
    for (physkit::PxShape* shape : actor.getBodyShapes())
        if (!shape->isTrigger())
            return true;
    return false;
}
} // namespace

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
    Transform* transform = GetGameObjectPtr() != nullptr
                               ? static_cast<Transform*>(GetGameObject().QueryTransform())
                               : nullptr;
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

    const int frozenRotation = m_Constraints & (kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ);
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
