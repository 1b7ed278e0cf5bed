#pragma once
// The 3D physics as scripts see it: ray queries with their defaults, the bodies and colliders,
// and the records the engine hands to collision and controller-hit messages.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Rigidbody : public Component
{
public:
    void set_velocity(Vector3 value);
    void set_angularVelocity(Vector3 value);
    void set_rotation(Quaternion value);
    void set_useGravity(bool value);
    void set_isKinematic(bool value);
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    QORVAX_CLASS(Rigidbody, Component, "TovraEngine.dll", "TovraEngine", "Rigidbody")
    {
        c.Sealed();
        c.Property("velocity", nullptr, &Rigidbody::set_velocity);
        c.Property("angularVelocity", nullptr, &Rigidbody::set_angularVelocity);
        c.Property("rotation", nullptr, &Rigidbody::set_rotation);
        c.Property("useGravity", nullptr, &Rigidbody::set_useGravity);
        c.Property("isKinematic", nullptr, &Rigidbody::set_isKinematic);
        c.Method("MovePosition", &Rigidbody::MovePosition);
        c.Method("MoveRotation", &Rigidbody::MoveRotation);
    }
};

class Collider : public Component
{
public:
    void set_enabled(bool value);
    Rigidbody* get_attachedRigidbody();
    Bounds get_bounds();

    QORVAX_CLASS(Collider, Component, "TovraEngine.dll", "TovraEngine", "Collider")
    {
        c.Property("enabled", nullptr, &Collider::set_enabled);
        c.Property("attachedRigidbody", &Collider::get_attachedRigidbody);
        c.Property("bounds", &Collider::get_bounds);
    }
};

class CapsuleCollider : public Collider
{
public:
    void set_height(float value);

    QORVAX_CLASS(CapsuleCollider, Collider, "TovraEngine.dll", "TovraEngine", "CapsuleCollider")
    {
        c.Sealed();
        c.Property("height", nullptr, &CapsuleCollider::set_height);
    }
};

class CharacterController : public Collider
{
public:
    // The collision flags of the move (1 sides, 2 above, 4 below).
    int32_t Move(Vector3 motion);

    QORVAX_CLASS(CharacterController, Collider, "TovraEngine.dll", "TovraEngine", "CharacterController")
    {
        c.Sealed();
        c.Method("Move", &CharacterController::Move);
    }
};

// One ray hit. The engine writes every field; the words no member reads are the query's.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    uint32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider* m_Collider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    Collider* get_collider() const { return m_Collider; }
    Rigidbody* get_rigidbody() const;
    Transform* get_transform() const;

    QORVAX_STRUCT(RaycastHit, "TovraEngine.dll", "TovraEngine", "RaycastHit")
    {
        c.Field("m_Point", &RaycastHit::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &RaycastHit::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_FaceID", &RaycastHit::m_FaceID, qorvax::kFieldPrivate);
        c.Field("m_Distance", &RaycastHit::m_Distance, qorvax::kFieldPrivate);
        c.Field("m_UV", &RaycastHit::m_UV, qorvax::kFieldPrivate);
        c.Field("m_Collider", &RaycastHit::m_Collider, qorvax::kFieldPrivate);
        c.Property("point", &RaycastHit::get_point);
        c.Property("normal", &RaycastHit::get_normal);
        c.Property("distance", &RaycastHit::get_distance);
        c.Property("collider", &RaycastHit::get_collider);
        c.Property("rigidbody", &RaycastHit::get_rigidbody);
        c.Property("transform", &RaycastHit::get_transform);
    }
};

class Physics : public qorvax::Object
{
public:
    // Every layer but 2, the one that short queries never see.
    static const int32_t kDefaultRaycastLayers = -5;

    static bool Raycast(Ray ray, float maxDistance, int32_t layerMask);
    static bool Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
    static bool Raycast(Ray ray, RaycastHit& hit);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction);
    static qorvax::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
    static qorvax::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                                 QueryTriggerInteraction queryTriggerInteraction);

    QORVAX_CLASS(Physics, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Physics")
    {
        c.Sealed();
        c.Method("Raycast", static_cast<bool (*)(Ray, float, int32_t)>(&Physics::Raycast));
        c.Method("Raycast", static_cast<bool (*)(Ray, float, int32_t, QueryTriggerInteraction)>(&Physics::Raycast));
        c.Method("Raycast", static_cast<bool (*)(Ray, RaycastHit&)>(&Physics::Raycast));
        c.Method("Raycast", static_cast<bool (*)(Ray, RaycastHit&, float)>(&Physics::Raycast));
        c.Method("Raycast", static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast));
        c.Method("Raycast", static_cast<bool (*)(Ray, RaycastHit&, float, int32_t, QueryTriggerInteraction)>(&Physics::Raycast));
        c.Method("RaycastAll",
                 static_cast<qorvax::Array<RaycastHit>* (*)(Ray, float, int32_t)>(&Physics::RaycastAll));
        c.Method("RaycastAll",
                 static_cast<qorvax::Array<RaycastHit>* (*)(Ray, float, int32_t, QueryTriggerInteraction)>(&Physics::RaycastAll));
    }
};

// One contact of a collision: where, which way, and the instance IDs of the receiver's collider
// and the other one. 32 bytes, as the engine writes it.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }

    QORVAX_STRUCT(ContactPoint, "TovraEngine.dll", "TovraEngine", "ContactPoint")
    {
        c.Field("m_Point", &ContactPoint::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &ContactPoint::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, qorvax::kFieldPrivate);
        c.Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, qorvax::kFieldPrivate);
        c.Property("point", &ContactPoint::get_point);
        c.Property("normal", &ContactPoint::get_normal);
    }
};
static_assert(sizeof(ContactPoint) == 32);

// A collision as one side of it receives it: the other side's body and collider.
class Collision : public qorvax::Object, public qorvax::IEnumerable
{
public:
    Vector3 impulse;
    Vector3 relativeVelocity;
    Rigidbody* rigidbody;
    Collider* collider;
    qorvax::Array<ContactPoint>* contacts;

    void ctor() {}
    Vector3 get_impulse() { return impulse; }
    Vector3 get_relativeVelocity() { return relativeVelocity; }
    Rigidbody* get_rigidbody() { return rigidbody; }
    Collider* get_collider() { return collider; }
    qorvax::Array<ContactPoint>* get_contacts() { return contacts; }
    // Enumerates the contacts through the array's own enumerator.
    qorvax::IEnumerator* GetEnumerator() override { return qorvax::GetArrayEnumerator(contacts); }
    // The body's when it is alive, else the collider's.
    Transform* get_transform();
    GameObject* get_gameObject();
    Vector3 get_other_relativeVelocity() { return relativeVelocity; }
    // The body when it is alive, else the collider; raises without either.
    Component* BodyOrCollider();
    Vector3 get_zero() { return Vector3{0.0f, 0.0f, 0.0f}; }
    Component* get_other();

    QORVAX_CLASS(Collision, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Collision")
    {
        c.Field("impulse", &Collision::impulse, qorvax::kFieldPrivate);
        c.Field("relativeVelocity", &Collision::relativeVelocity, qorvax::kFieldPrivate);
        c.Field("rigidbody", &Collision::rigidbody, qorvax::kFieldPrivate);
        c.Field("collider", &Collision::collider, qorvax::kFieldPrivate);
        c.Field("contacts", &Collision::contacts, qorvax::kFieldPrivate);
        c.Implements(qorvax::type<qorvax::IEnumerable>);
        c.Constructor(&Collision::ctor);
        c.VirtualMethod("GetEnumerator", &Collision::GetEnumerator);
        c.Property("impulse", &Collision::get_impulse);
        c.Property("relativeVelocity", &Collision::get_relativeVelocity);
        c.Property("rigidbody", &Collision::get_rigidbody);
        c.Property("collider", &Collision::get_collider);
        c.Property("contacts", &Collision::get_contacts);
        c.Property("transform", &Collision::get_transform);
        c.Property("gameObject", &Collision::get_gameObject);
        c.Property("other_relativeVelocity", &Collision::get_other_relativeVelocity)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Use Collision.relativeVelocity instead.");
        c.Property("zero", &Collision::get_zero)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Will always return zero.");
        c.Property("other", &Collision::get_other)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                       "Please use Collision.rigidbody, Collision.transform or Collision.collider instead");
    }
};

class CharacterController;

// What a character controller's move ran into, handed to its hit message.
class ControllerColliderHit : public qorvax::Object
{
public:
    CharacterController* m_Controller;
    Collider* m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;

    void ctor() {}
    CharacterController* get_controller() { return m_Controller; }
    Collider* get_collider() { return m_Collider; }
    Rigidbody* get_rigidbody();
    GameObject* get_gameObject();
    Transform* get_transform();
    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_moveDirection() { return m_MoveDirection; }
    float get_moveLength() { return m_MoveLength; }
    bool get_push() { return m_Push != 0; }
    void set_push(bool value) { m_Push = value ? 1 : 0; }
    Collider* ColliderOrRaise();

    QORVAX_CLASS(ControllerColliderHit, qorvax::Object, "TovraEngine.dll", "TovraEngine", "ControllerColliderHit")
    {
        c.Field("m_Controller", &ControllerColliderHit::m_Controller, qorvax::kFieldPrivate);
        c.Field("m_Collider", &ControllerColliderHit::m_Collider, qorvax::kFieldPrivate);
        c.Field("m_Point", &ControllerColliderHit::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &ControllerColliderHit::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, qorvax::kFieldPrivate);
        c.Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, qorvax::kFieldPrivate);
        c.Field("m_Push", &ControllerColliderHit::m_Push, qorvax::kFieldPrivate);
        c.Constructor(&ControllerColliderHit::ctor);
        c.Property("controller", &ControllerColliderHit::get_controller);
        c.Property("collider", &ControllerColliderHit::get_collider);
        c.Property("rigidbody", &ControllerColliderHit::get_rigidbody);
        c.Property("gameObject", &ControllerColliderHit::get_gameObject);
        c.Property("transform", &ControllerColliderHit::get_transform);
        c.Property("point", &ControllerColliderHit::get_point);
        c.Property("normal", &ControllerColliderHit::get_normal);
        c.Property("moveDirection", &ControllerColliderHit::get_moveDirection);
        c.Property("moveLength", &ControllerColliderHit::get_moveLength);
        c.Property("push", &ControllerColliderHit::get_push, &ControllerColliderHit::set_push);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Rigidbody);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Collider);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CapsuleCollider);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CharacterController);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RaycastHit);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Physics);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ContactPoint);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Collision);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ControllerColliderHit);
