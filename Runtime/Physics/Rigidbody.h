#pragma once
#include <cstdint>

#include "Runtime/Animation/Animator/RootMotionData.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"

namespace physkit
{
class PxRigidDynamic;
struct PxTransform;
}
struct RigidbodyInterpolationInfo;
class Transform;

// Makes its GameObject a dynamic body of the physics scene; the colliders on its GameObject and
// below attach their shapes to its actor. Every setter is mirrored into the actor, Transform
// changes teleport a dynamic body and drive a kinematic one, and the manager writes the simulated
// pose back parents first.
class Rigidbody : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Tovra::Component, 54, "Rigidbody")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Constraints
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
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
    // Set by an animation that animates physics: a kinematic body takes only the target.
    enum { kAnimatedPhysicsChange = 16 };

    explicit Rigidbody(MemoryLabel label);

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    physkit::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    float GetMass() const { return m_Mass; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool IsInertiaTensorAutomatic() const { return m_InertiaTensorAutomatic; }
    int GetConstraints() const { return m_Constraints; }
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    int GetInterpolation() const { return m_Interpolate; }
    bool IsPoseDrivenByTransform() const { return (m_Flags & kPoseDrivenByTransform) != 0; }
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }

    void SetMass(float mass);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    void SetIsKinematic(bool kinematic);
    void SetConstraints(int constraints);
    void SetCollisionDetectionMode(int mode);
    void SetDetectCollisions(bool detect);
    void SetInterpolation(int mode);
    // A non-finite value is refused with a message: the kit would carry it into every pose.
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetCenterOfMass(const Vector3f& center);
    // Not unit length (within 0.01) is refused with a message.
    // As root motion places it: a kinematic body's target and pose; a dynamic body teleports and
    // skips its interpolation until the next step.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& requested);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& requested);
    // Mode 0 is a plain force; the others are the kit's impulse, velocity change and acceleration.
    void AddForce(const Vector3f& force, int mode = 0);
    void WakeUp();

    // Makes a new actor, carrying the old one's state over; in the scene when asked.
    void Create(bool addToScene);
    // Releases the shapes and the actor; the colliders make their shapes again when asked.
    void DestroyActor(bool recreateColliders);
    void SetPoseFromTransform();
    void OnTransformChanged(int changeBits);
    void OnAnimatorMove(RootMotionData& motion);

    // The actor's mass, centre of mass and inertia from the body's shapes, except what was set
    // explicitly.
    void UpdateMassDistribution();
    // Holds the frozen position axes at the Transform's and stops turning about frozen rotation axes.
    void EnforceConstraints();

private:
    Transform* GetTransformPtr() const;
    void UpdateInterpolationInfo();
    void SetKinematicTarget(const physkit::PxTransform& target);
    // The current kinematic target, or the actor's pose without one.
    physkit::PxTransform GetKinematicTargetOrPose() const;
    // Null leaves that part of the pose as it is.
    void ApplyPoseChange(const Vector3f* position, const Quaternionf* rotation, bool teleport);
    // Log the refusal with this body's instance ID.
    bool ValidPosition(const Vector3f& position) const;
    bool ValidRotation(const Quaternionf& rotation) const;
    void ApplyStoredSettingsToActor();
    void BroadcastForceRecreateCollider();
    void ApplyStoredBody(float mass, float drag, float angularDrag, int constraints, int collisionDetection,
                         uint8_t interpolate);

    ListNode<Rigidbody> m_DepthNode;
    physkit::PxRigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_InertiaTensorAutomatic = true;
    bool m_CenterOfMassAutomatic = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = kNoInterpolation;
    uint32_t m_Flags = 0;
    RigidbodyInterpolationInfo* m_InterpolationInfo = nullptr;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    float mass = m_Mass, drag = m_Drag, angularDrag = m_AngularDrag;
    int constraints = m_Constraints, collisionDetection = m_CollisionDetection;
    uint8_t interpolate = m_Interpolate;
    transfer.Transfer(mass, "m_Mass", 0x800);
    transfer.Transfer(drag, "m_Drag", 0x800);
    transfer.Transfer(angularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(interpolate, "m_Interpolate");
    transfer.Align();
    // Data of version 1 froze all rotation or none.
    bool storedFreezeRotation = false;
    if constexpr (TransferFunction::IsReading())
        storedFreezeRotation = transfer.IsStoredVersion(1);
    if (storedFreezeRotation)
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
    {
        transfer.Transfer(constraints, "m_Constraints", 0x400001);
    }
    transfer.Transfer(collisionDetection, "m_CollisionDetection");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredBody(mass, drag, angularDrag, constraints, collisionDetection, interpolate);
}
