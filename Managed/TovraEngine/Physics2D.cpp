#include "Managed/TovraEngine/Physics2D.h"

#include <limits>

namespace TovraEngine
{
Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    static qorvax::InternalCall<Rigidbody2D*(Collider2D*)> s_Call("TovraEngine.Collider2D::get_attachedRigidbody()");
    return s_Call(this);
}

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    return TovraEngine::Object::op_Implicit(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::get_transform() const
{
    Rigidbody2D* body = get_rigidbody();
    if (TovraEngine::Object::op_Implicit(body))
        return body->get_transform();
    return TovraEngine::Object::op_Implicit(m_Collider) ? m_Collider->get_transform() : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    const float infinity = std::numeric_limits<float>::infinity();
    return Raycast(origin, direction, distance, layerMask, -infinity, infinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit)
{
    static qorvax::InternalCall<int32_t(Vector2*, Vector2*, float, int32_t, float, float, RaycastHit2D*)> s_Call(
        "TovraEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(TovraEngine.Vector2&,TovraEngine.Vector2&,single,int,"
        "single,single,TovraEngine.RaycastHit2D&)");
    s_Call(&origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
}

qorvax::Array<RaycastHit2D>* Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask)
{
    static qorvax::InternalCall<qorvax::Array<RaycastHit2D>*(Ray*, float, int32_t)> s_Call(
        "TovraEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(TovraEngine.Ray&,single,int)");
    return s_Call(&ray, distance, layerMask);
}

Component* Collision2D::BodyOrCollider()
{
    if (TovraEngine::Object::op_Implicit(m_Rigidbody))
        return m_Rigidbody;
    if (m_Collider == nullptr)
        qorvax::RaiseNullReference("");
    return m_Collider;
}

Transform* Collision2D::get_transform()
{
    return BodyOrCollider()->get_transform();
}

GameObject* Collision2D::get_gameObject()
{
    return BodyOrCollider()->get_gameObject();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Rigidbody2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::Collider2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::RaycastHit2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::Physics2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::ContactPoint2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::Collision2D);
