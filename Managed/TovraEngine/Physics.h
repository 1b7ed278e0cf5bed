#pragma once
// The components and records of the 3D physics as scripts see them. The engine creates and fills
// Collision objects for the collision messages; their accessors come with the managed physics API.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Rigidbody : public Component
{
public:
    QORVAX_CLASS(Rigidbody, Component, "TovraEngine.dll", "TovraEngine", "Rigidbody") {}
};

class Collider : public Component
{
public:
    QORVAX_CLASS(Collider, Component, "TovraEngine.dll", "TovraEngine", "Collider") {}
};

// One contact of a collision: where, which way, and the instance IDs of the receiver's collider
// and the other one. 32 bytes, as the engine writes it.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;

    QORVAX_STRUCT(ContactPoint, "TovraEngine.dll", "TovraEngine", "ContactPoint")
    {
        c.Field("m_Point", &ContactPoint::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &ContactPoint::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, qorvax::kFieldPrivate);
        c.Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, qorvax::kFieldPrivate);
    }
};
static_assert(sizeof(ContactPoint) == 32);

// A collision as one side of it receives it: the other side's body and collider.
class Collision : public qorvax::Object
{
public:
    Vector3 impulse;
    Vector3 relativeVelocity;
    Rigidbody* rigidbody;
    Collider* collider;
    qorvax::Array<ContactPoint>* contacts;

    void ctor() {}

    QORVAX_CLASS(Collision, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Collision")
    {
        c.Field("impulse", &Collision::impulse, qorvax::kFieldPrivate);
        c.Field("relativeVelocity", &Collision::relativeVelocity, qorvax::kFieldPrivate);
        c.Field("rigidbody", &Collision::rigidbody, qorvax::kFieldPrivate);
        c.Field("collider", &Collision::collider, qorvax::kFieldPrivate);
        c.Field("contacts", &Collision::contacts, qorvax::kFieldPrivate);
        c.Constructor(&Collision::ctor);
    }
};
} // namespace TovraEngine
