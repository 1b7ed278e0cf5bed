#include "Runtime/Physics2D/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/RendererBounds.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A radius that is not a number takes the lower bound.
float ClampRadius(float radius)
{
    return radius >= CircleCollider2D::kMinRadius ? std::min(radius, CircleCollider2D::kMaxRadius)
                                                  : CircleCollider2D::kMinRadius;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(CircleCollider2D, Collider2D, &ProduceHelper<CircleCollider2D>, false);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::FullReset()
{
    Super::FullReset();
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), bounds))
        return;
    m_Radius = ClampRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

float CircleCollider2D::ComputeWorldRadius() const
{
    const Vector3f scale = GetGameObjectPtr() != nullptr && GetGameObject().QueryTransform() != nullptr
                               ? GetTransform().GetWorldScaleDiagonal()
                               : Vector3f::one;
    return ClampRadius(std::max(std::fabs(scale.x), std::fabs(scale.y)) * m_Radius);
}

void CircleCollider2D::Create(Rigidbody2DBase* excluded)
{
    if (!IsGameObjectActive())
        return;
    const Attachment attachment = FindAttachedBody(excluded);
    if (attachment.body == nullptr)
        return;
    b2CircleShape circle;
    circle.m_radius = ComputeWorldRadius();
    const Vector3f centre = attachment.colliderToBody.MultiplyPoint3(Vector3f(GetOffset().x, GetOffset().y, 0.0f));
    circle.m_p.Set(centre.x, centre.y);
    b2FixtureDef definition;
    const b2Shape* shapes[] = {&circle};
    CreateFixtures(attachment, definition, shapes, 1);
}
