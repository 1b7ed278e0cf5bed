#pragma once
#include "Kits/PhysicsKit/PxGeometry.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"

// A capsule of m_Radius and total m_Height along axis m_Direction (0 X, 1 Y, 2 Z) about
// m_Center, scaled by the transform's lossy world scale.
class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136, "CapsuleCollider")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit CapsuleCollider(MemoryLabel label) : Collider(label) {}

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    // Fits the capsule upright to the GameObject's renderer, or to the defaults without one.
    void FullReset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    int GetDirection() const { return m_Direction; }

    // The kit capsule (along its X axis) for the current fields and world scale.
    physkit::PxCapsuleGeometry ComputeGeometry() const;
    // The rotation that turns the kit's X axis onto the capsule's axis.
    static Quaternionf AxisRotation(int direction);

    AABB GetBounds() override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void CalculateTransform(Transform& transform, Matrix4x4f& out) override;

    struct ScaledCapsule
    {
        float radius;
        // Between the centres of the caps; negative when the caps overlap.
        float cylinderLength;
    };
    // The radius and cylinder length under the lossy world scale.
    ScaledCapsule ComputeScaledCapsule() const;
    // The world pose of the capsule's centre with its axis along X (the cloth's capsules).
    Matrix4x4f GetWorldMatrix() const;

private:
    void ApplyStoredShape(float radius, float height, int direction, const Vector3f& center);
    void UpdateGeometry();

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center = Vector3f::zero;
};

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    float radius = m_Radius;
    float height = m_Height;
    int direction = m_Direction;
    Vector3f center = m_Center;
    transfer.Transfer(radius, "m_Radius", 0x800);
    transfer.Transfer(height, "m_Height", 0x800);
    transfer.Transfer(direction, "m_Direction");
    transfer.Transfer(center, "m_Center");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredShape(radius, height, direction, center);
}
