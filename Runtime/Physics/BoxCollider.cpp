#include "Runtime/Physics/BoxCollider.h"

#include <cmath>

#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/StoredFormCheck.h"
#include "Runtime/Rendering/RendererBounds.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The smallest half extent the kit is given: 2^-23.
const float kMinBoxHalfExtent = 1.1920929e-7f;

float BoxHalfExtent(float size, float scale)
{
    const float half = std::fabs(size * scale) * 0.5f;
    return half > kMinBoxHalfExtent ? half : kMinBoxHalfExtent;
}

bool IsFiniteBoxVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(BoxCollider, Collider, &ProduceHelper<BoxCollider>, false);
}

void BoxCollider::ApplyStoredShape(const Vector3f& size, const Vector3f& center)
{
    if (!IsFiniteBoxVector(size) || !IsFiniteBoxVector(center))
    {
        LogDamagedStoredForm(*this, "its size or centre is not a number");
        return;
    }
    m_Size = size;
    m_Center = center;
}

void BoxCollider::AwakeAfterLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::FullReset()
{
    Super::FullReset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f::one);
        SetCenter(Vector3f::zero);
    }
}

Vector3f BoxCollider::ComputeHalfExtents() const
{
    const Vector3f scale = GetGameObjectPtr() != nullptr ? GetTransform().GetWorldScaleDiagonal() : Vector3f::one;
    return Vector3f(BoxHalfExtent(m_Size.x, scale.x), BoxHalfExtent(m_Size.y, scale.y),
                    BoxHalfExtent(m_Size.z, scale.z));
}

void BoxCollider::UpdateGeometry()
{
    physkit::PxBoxGeometry box;
    if (m_Shape == nullptr || !m_Shape->getBoxGeometry(box))
        return;
    box.halfExtents = ToPx(ComputeHalfExtents());
    m_Shape->setGeometry(box);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    UpdateGeometry();
    UpdateRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnGeometryChanged | kPositionChanged | kRotationChanged);
}

void BoxCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    CreateWithGeometry(physkit::PxBoxGeometry(ToPx(ComputeHalfExtents())), ignore);
}

void BoxCollider::ScaleChanged()
{
    UpdateGeometry();
}

void BoxCollider::CalculateTransform(Transform& transform, Matrix4x4f& out)
{
    out = Matrix4x4f::MakeTranslationRotation(transform.TransformPoint(m_Center), transform.GetRotation());
}
