#include "Managed/TovraEngine/Physics.h"

#include <limits>

namespace TovraEngine
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

bool Alive(Object* object)
{
    return Object::op_Implicit(object);
}

bool RaycastTest(Ray ray, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction)
{
    static qorvax::InternalCall<bool(Vector3*, Vector3*, float, int32_t, int32_t)> s_Call(
        "TovraEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(TovraEngine.Vector3&,TovraEngine.Vector3&,single,int,"
        "TovraEngine.QueryTriggerInteraction)");
    Vector3 origin = ray.m_Origin;
    Vector3 direction = ray.m_Direction;
    return s_Call(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}

bool RaycastHitting(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction)
{
    static qorvax::InternalCall<bool(Vector3*, Vector3*, RaycastHit*, float, int32_t, int32_t)> s_Call(
        "TovraEngine.Physics::INTERNAL_CALL_Internal_Raycast(TovraEngine.Vector3&,TovraEngine.Vector3&,"
        "TovraEngine.RaycastHit&,single,int,TovraEngine.QueryTriggerInteraction)");
    Vector3 origin = ray.m_Origin;
    Vector3 direction = ray.m_Direction;
    return s_Call(&origin, &direction, &hit, maxDistance, layerMask, queryTriggerInteraction);
}
} // namespace

void Rigidbody::set_velocity(Vector3 value)
{
    static qorvax::InternalCall<void(Rigidbody*, Vector3*)> s_Call(
        "TovraEngine.Rigidbody::INTERNAL_set_velocity(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

void Rigidbody::set_angularVelocity(Vector3 value)
{
    static qorvax::InternalCall<void(Rigidbody*, Vector3*)> s_Call(
        "TovraEngine.Rigidbody::INTERNAL_set_angularVelocity(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

void Rigidbody::set_rotation(Quaternion value)
{
    static qorvax::InternalCall<void(Rigidbody*, Quaternion*)> s_Call(
        "TovraEngine.Rigidbody::INTERNAL_set_rotation(TovraEngine.Quaternion&)");
    s_Call(this, &value);
}

void Rigidbody::set_useGravity(bool value)
{
    static qorvax::InternalCall<void(Rigidbody*, bool)> s_Call("TovraEngine.Rigidbody::set_useGravity(bool)");
    s_Call(this, value);
}

void Rigidbody::set_isKinematic(bool value)
{
    static qorvax::InternalCall<void(Rigidbody*, bool)> s_Call("TovraEngine.Rigidbody::set_isKinematic(bool)");
    s_Call(this, value);
}

void Rigidbody::MovePosition(Vector3 position)
{
    static qorvax::InternalCall<void(Rigidbody*, Vector3*)> s_Call(
        "TovraEngine.Rigidbody::INTERNAL_CALL_MovePosition(TovraEngine.Rigidbody,TovraEngine.Vector3&)");
    s_Call(this, &position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    static qorvax::InternalCall<void(Rigidbody*, Quaternion*)> s_Call(
        "TovraEngine.Rigidbody::INTERNAL_CALL_MoveRotation(TovraEngine.Rigidbody,TovraEngine.Quaternion&)");
    s_Call(this, &rotation);
}

void Collider::set_enabled(bool value)
{
    static qorvax::InternalCall<void(Collider*, bool)> s_Call("TovraEngine.Collider::set_enabled(bool)");
    s_Call(this, value);
}

Rigidbody* Collider::get_attachedRigidbody()
{
    static qorvax::InternalCall<Rigidbody*(Collider*)> s_Call("TovraEngine.Collider::get_attachedRigidbody()");
    return s_Call(this);
}

Bounds Collider::get_bounds()
{
    static qorvax::InternalCall<void(Collider*, Bounds*)> s_Call(
        "TovraEngine.Collider::INTERNAL_get_bounds(TovraEngine.Bounds&)");
    Bounds bounds{};
    s_Call(this, &bounds);
    return bounds;
}

void CapsuleCollider::set_height(float value)
{
    static qorvax::InternalCall<void(CapsuleCollider*, float)> s_Call("TovraEngine.CapsuleCollider::set_height(single)");
    s_Call(this, value);
}

int32_t CharacterController::Move(Vector3 motion)
{
    static qorvax::InternalCall<int32_t(CharacterController*, Vector3*)> s_Call(
        "TovraEngine.CharacterController::INTERNAL_CALL_Move(TovraEngine.CharacterController,TovraEngine.Vector3&)");
    return s_Call(this, &motion);
}

Rigidbody* RaycastHit::get_rigidbody() const
{
    return Alive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_transform() const
{
    Rigidbody* body = get_rigidbody();
    if (Alive(body))
        return body->get_transform();
    return Alive(m_Collider) ? m_Collider->get_transform() : nullptr;
}

bool Physics::Raycast(Ray ray, float maxDistance, int32_t layerMask)
{
    return RaycastTest(ray, maxDistance, layerMask, 0);
}

bool Physics::Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastTest(ray, maxDistance, layerMask, int32_t(queryTriggerInteraction));
}

bool Physics::Raycast(Ray ray, RaycastHit& hit)
{
    return RaycastHitting(ray, hit, kInfinity, kDefaultRaycastLayers, 0);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance)
{
    return RaycastHitting(ray, hit, maxDistance, kDefaultRaycastLayers, 0);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return RaycastHitting(ray, hit, maxDistance, layerMask, 0);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastHitting(ray, hit, maxDistance, layerMask, int32_t(queryTriggerInteraction));
}

qorvax::Array<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

qorvax::Array<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                               QueryTriggerInteraction queryTriggerInteraction)
{
    static qorvax::InternalCall<qorvax::Array<RaycastHit>*(Vector3*, Vector3*, float, int32_t, int32_t)> s_Call(
        "TovraEngine.Physics::INTERNAL_CALL_RaycastAll(TovraEngine.Vector3&,TovraEngine.Vector3&,single,int,"
        "TovraEngine.QueryTriggerInteraction)");
    Vector3 origin = ray.m_Origin;
    Vector3 direction = ray.m_Direction;
    return s_Call(&origin, &direction, maxDistance, layerMask, int32_t(queryTriggerInteraction));
}

Component* Collision::BodyOrCollider()
{
    if (Alive(rigidbody))
        return rigidbody;
    if (collider == nullptr)
        qorvax::RaiseNullReference("");
    return collider;
}

Transform* Collision::get_transform()
{
    return BodyOrCollider()->get_transform();
}

GameObject* Collision::get_gameObject()
{
    return BodyOrCollider()->get_gameObject();
}

Component* Collision::get_other()
{
    if (Alive(rigidbody))
        return rigidbody;
    return collider;
}

Collider* ControllerColliderHit::ColliderOrRaise()
{
    if (m_Collider == nullptr)
        qorvax::RaiseNullReference("");
    return m_Collider;
}

Rigidbody* ControllerColliderHit::get_rigidbody()
{
    return ColliderOrRaise()->get_attachedRigidbody();
}

GameObject* ControllerColliderHit::get_gameObject()
{
    return ColliderOrRaise()->get_gameObject();
}

Transform* ControllerColliderHit::get_transform()
{
    return ColliderOrRaise()->get_transform();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Rigidbody);
QORVAX_DESCRIBE_CLASS(TovraEngine::Collider);
QORVAX_DESCRIBE_CLASS(TovraEngine::CapsuleCollider);
QORVAX_DESCRIBE_CLASS(TovraEngine::CharacterController);
QORVAX_DESCRIBE_CLASS(TovraEngine::RaycastHit);
QORVAX_DESCRIBE_CLASS(TovraEngine::Physics);
QORVAX_DESCRIBE_CLASS(TovraEngine::ContactPoint);
QORVAX_DESCRIBE_CLASS(TovraEngine::Collision);
QORVAX_DESCRIBE_CLASS(TovraEngine::ControllerColliderHit);
