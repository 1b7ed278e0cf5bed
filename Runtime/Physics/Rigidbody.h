#pragma once
#include <cstdint>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Objects/GameObject.h"

namespace physkit
{
class PxRigidDynamic;
}

// Makes its GameObject a dynamic body of the physics scene; the colliders on its GameObject and
// below attach their shapes to its actor. So far the state that the physics manager and the
// colliders read and the two operations they call: the class list names class 54 without a
// factory until the body's own life (actor, setters, stored form) arrives, so none exists yet.
class Rigidbody : public Tovra::Component
{
public:
    enum { kClassID = 54 };
    static constexpr const char* kClassName = "Rigidbody";

    enum Constraints
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
    };
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    // A kinematic body whose pose was last taken from its Transform: the manager then neither
    // writes it back nor reports its velocity.
    enum { kPoseDrivenByTransform = 1 };

    explicit Rigidbody(MemoryLabel label) : Tovra::Component(label), m_DepthNode(this) {}
    int GetClassID() const override { return kClassID; }

    physkit::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    float GetMass() const { return m_Mass; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool IsInertiaTensorAutomatic() const { return m_InertiaTensorAutomatic; }
    int GetConstraints() const { return m_Constraints; }
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    int GetInterpolation() const { return m_Interpolate; }
    bool IsPoseDrivenByTransform() const { return (m_Flags & kPoseDrivenByTransform) != 0; }
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }

    // The actor's mass, centre of mass and inertia from the body's shapes, except what was set
    // explicitly.
    void UpdateMassDistribution();
    // Holds the frozen position axes at the Transform's and stops turning about frozen rotation axes.
    void EnforceConstraints();

private:
    ListNode<Rigidbody> m_DepthNode;
    physkit::PxRigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    bool m_InScene = false;
    bool m_InertiaTensorAutomatic = true;
    bool m_CenterOfMassAutomatic = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    bool m_DetectCollisions = true;
    uint8_t m_Interpolate = kNoInterpolation;
    uint32_t m_Flags = 0;
};
