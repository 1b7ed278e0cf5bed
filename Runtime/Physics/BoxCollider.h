#pragma once
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"

// A box of m_Size about m_Center, scaled by the transform's lossy world scale.
class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65, "BoxCollider")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit BoxCollider(MemoryLabel label) : Collider(label) {}

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    // Fits the box to the GameObject's renderer, or to a unit box without one.
    void FullReset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The half extents for the current size and world scale; never below 2^-23.
    Vector3f ComputeHalfExtents() const;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void CalculateTransform(Transform& transform, Matrix4x4f& out) override;

private:
    void ApplyStoredShape(const Vector3f& size, const Vector3f& center);
    void UpdateGeometry();

    Vector3f m_Center = Vector3f::zero;
    Vector3f m_Size = Vector3f::one;
};

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Vector3f size = m_Size;
    Vector3f center = m_Center;
    // Earlier data stored half the size.
    if (!transfer.IsCurrentVersion())
    {
        Vector3f extents = size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        size = extents * 2.0f;
    }
    else
    {
        transfer.Transfer(size, "m_Size", 0x800);
    }
    transfer.Transfer(center, "m_Center");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredShape(size, center);
}
