#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ControllerCallbacks.h"

namespace physkit
{
class PxCapsuleControllerDesc;
class PxController;
class PxControllerManager;
}
struct RootMotionData;

// A collider that moves its GameObject by explicit displacements: Move sweeps the kit's capsule
// controller through the scene, then puts the transform where the controller ended, keeps the
// velocity and a vertical speed for root motion, and hands every hit to the scripts as
// "OnControllerColliderHit".
class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143, "CharacterController")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit CharacterController(MemoryLabel label);

    static void InitializeClass();
    static void CleanupClass();
    // The kit's controller manager on the main scene, made and released with the physics.
    static void CreateControllerManager();
    static void ReleaseControllerManager();
    static physkit::PxControllerManager* GetControllerManager();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    // Fits the capsule to the GameObject's renderer, or to the defaults without one.
    void FullReset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    // Position and scale only: a controller belongs to no body, so a new parent changes nothing.
    void TransformChanged(int changeBits) override;

    // Answers the collision flags (1 sides, 2 above, 4 below); 0 without a controller.
    int Move(const Vector3f& motion);
    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    // Logs why the fields make no controller; answers whether none is wrong.
    bool ValidateParameters();

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    // These rebuild a controller that exists.
    void SetSlopeLimit(float degrees);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }

    physkit::PxController* GetController() const { return m_Controller; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }

    // The kit radius and cylinder height for the fields and the lossy world scale.
    struct ScaledCapsule
    {
        float radius;
        float height;
    };
    ScaledCapsule ComputeScaledCapsule() const;
    physkit::PxCapsuleControllerDesc BuildDescription() const;

private:
    void ApplyStoredShape(float height, float radius, float slopeLimit, float stepOffset, float skinWidth,
                          float minMoveDistance, const Vector3f& center);
    void ResizeController();
    void ReCreateController();
    Vector3f WorldCenter() const;

    physkit::PxController* m_Controller = nullptr;
    ControllerContactFilter m_ContactFilter;
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f::zero;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity = Vector3f::zero;
    uint8_t m_CollisionFlags = 0;
    double m_LastMoveTime = 0.0;
};

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    float height = m_Height;
    float radius = m_Radius;
    float slopeLimit = m_SlopeLimit;
    float stepOffset = m_StepOffset;
    float skinWidth = m_SkinWidth;
    float minMoveDistance = m_MinMoveDistance;
    Vector3f center = m_Center;
    transfer.Transfer(height, "m_Height", 0x800);
    transfer.Transfer(radius, "m_Radius", 0x800);
    transfer.Transfer(slopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(stepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(skinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(minMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(center, "m_Center", 0x200000);
    if constexpr (TransferFunction::IsReading())
    {
        // Older data allowed steeper limits than the controller walks.
        if (!transfer.IsCurrentVersion() && slopeLimit > 45.0f)
            slopeLimit = 45.0f;
        ApplyStoredShape(height, radius, slopeLimit, stepOffset, skinWidth, minMoveDistance, center);
    }
}
