#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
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
// The smallest radius and cylinder length the kit is given.
const float kMinCapsuleSize = 1e-5f;

float Axis(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool IsFiniteCapsuleVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(CapsuleCollider, Collider, &ProduceHelper<CapsuleCollider>, false);
}

void CapsuleCollider::ApplyStoredShape(float radius, float height, int direction, const Vector3f& center)
{
    const char* damage = nullptr;
    if (!std::isfinite(radius) || !std::isfinite(height) || !IsFiniteCapsuleVector(center))
        damage = "its radius, height or centre is not a number";
    else if (direction < 0 || direction > 2)
        damage = "its direction is not an axis";
    if (damage != nullptr)
    {
        LogDamagedStoredForm(*this, damage);
        return;
    }
    m_Radius = radius;
    m_Height = height;
    m_Direction = direction;
    m_Center = center;
}

void CapsuleCollider::AwakeAfterLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kOwnGeometryChanged);
    }
    Super::AwakeAfterLoad(mode);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::FullReset()
{
    Super::FullReset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f::zero);
    }
    m_Direction = 1;
    TransformChanged(kOwnGeometryChanged);
}

CapsuleCollider::ScaledCapsule CapsuleCollider::ComputeScaledCapsule() const
{
    const Vector3f scale = GetGameObjectPtr() != nullptr ? GetTransform().GetWorldScaleDiagonal() : Vector3f::one;
    const int axis = m_Direction;
    const float across = std::max(std::fabs(Axis(scale, (axis + 1) % 3)), std::fabs(Axis(scale, (axis + 2) % 3)));
    const float radius = m_Radius * across;
    const float length = std::max(std::fabs(m_Height * Axis(scale, axis)), kMinCapsuleSize) - 2.0f * radius;
    return ScaledCapsule{std::max(radius, kMinCapsuleSize), length};
}

physkit::PxCapsuleGeometry CapsuleCollider::ComputeGeometry() const
{
    const ScaledCapsule capsule = ComputeScaledCapsule();
    return physkit::PxCapsuleGeometry(capsule.radius, 0.5f * std::max(capsule.cylinderLength, kMinCapsuleSize));
}

Quaternionf CapsuleCollider::AxisRotation(int direction)
{
    const float half = 0.70710677f;
    switch (direction)
    {
    case 1:
        return Quaternionf(0.0f, 0.0f, -half, half);
    case 2:
        return Quaternionf(0.0f, half, 0.0f, half);
    default:
        return Quaternionf::identity();
    }
}

// Radius and height make one geometry: a new radius also moves the caps apart or together.
void CapsuleCollider::UpdateGeometry()
{
    physkit::PxCapsuleGeometry capsule;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(capsule))
        return;
    m_Shape->setGeometry(ComputeGeometry());
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    UpdateGeometry();
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    UpdateGeometry();
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnGeometryChanged | kPositionChanged | kRotationChanged);
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Transform& transform = GetTransform();
    const ScaledCapsule capsule = ComputeScaledCapsule();
    Vector3f halfAxis = Vector3f::zero;
    (m_Direction == 0 ? halfAxis.x : m_Direction == 1 ? halfAxis.y : halfAxis.z) = 0.5f * capsule.cylinderLength;
    const Vector3f axis = transform.TransformDirection(halfAxis);
    return AABB(transform.TransformPoint(m_Center), Abs(axis) + Vector3f(capsule.radius, capsule.radius, capsule.radius));
}

void CapsuleCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    CreateWithGeometry(ComputeGeometry(), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    UpdateGeometry();
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    const Transform& transform = GetTransform();
    return Matrix4x4f::MakeTranslationRotation(transform.TransformPoint(m_Center),
                                               transform.GetRotation() * AxisRotation(m_Direction));
}

void CapsuleCollider::CalculateTransform(Transform& transform, Matrix4x4f& out)
{
    out = Matrix4x4f::MakeTranslationRotation(transform.TransformPoint(m_Center),
                                              transform.GetRotation() * AxisRotation(m_Direction));
}
