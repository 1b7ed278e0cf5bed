#pragma once
#include "Runtime/Physics2D/Collider2D.h"

// A circle of m_Radius about m_Offset, its radius scaled by the larger of the world scale's x
// and y.
class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58, "CircleCollider2D")
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinRadius = 0.0001f;
    static constexpr float kMaxRadius = 1000000.0f;

    explicit CircleCollider2D(MemoryLabel label) : Collider2D(label) {}

    void CheckConsistency() override;
    void Reset() override;
    // Fits the circle to the GameObject's renderer bounds, when it has a renderer.
    void FullReset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(Rigidbody2DBase* excluded) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    // The circle's radius in the world for the current scale, clamped.
    float ComputeWorldRadius() const;

private:
    float m_Radius = 0.5f;
};

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
}
