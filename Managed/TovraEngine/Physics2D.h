#pragma once
// The 2D physics as scripts see it: ray queries over every depth by default, the 2D collider's
// attached body, and the record the engine hands to 2D collision messages.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Rigidbody2D : public Component
{
public:
    QORVAX_CLASS(Rigidbody2D, Component, "TovraEngine.dll", "TovraEngine", "Rigidbody2D") { c.Sealed(); }
};

class Collider2D : public Behaviour
{
public:
    Rigidbody2D* get_attachedRigidbody();

    QORVAX_CLASS(Collider2D, Behaviour, "TovraEngine.dll", "TovraEngine", "Collider2D")
    {
        c.Property("attachedRigidbody", &Collider2D::get_attachedRigidbody);
    }
};

// The nearest 2D hit of a ray; all zero when nothing was hit.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Collider2D* m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_hitFraction() const { return m_Fraction; }
    Collider2D* get_collider() const { return m_Collider; }
    Rigidbody2D* get_rigidbody() const;
    Transform* get_transform() const;

    QORVAX_STRUCT(RaycastHit2D, "TovraEngine.dll", "TovraEngine", "RaycastHit2D")
    {
        c.Field("m_Centroid", &RaycastHit2D::m_Centroid, qorvax::kFieldPrivate);
        c.Field("m_Point", &RaycastHit2D::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &RaycastHit2D::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_Distance", &RaycastHit2D::m_Distance, qorvax::kFieldPrivate);
        c.Field("m_Fraction", &RaycastHit2D::m_Fraction, qorvax::kFieldPrivate);
        c.Field("m_Collider", &RaycastHit2D::m_Collider, qorvax::kFieldPrivate);
        c.Property("point", &RaycastHit2D::get_point);
        c.Property("normal", &RaycastHit2D::get_normal);
        c.Property("hitFraction", &RaycastHit2D::get_hitFraction);
        c.Property("collider", &RaycastHit2D::get_collider);
        c.Property("rigidbody", &RaycastHit2D::get_rigidbody);
        c.Property("transform", &RaycastHit2D::get_transform);
    }
};

class Physics2D : public qorvax::Object
{
public:
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit);
    static qorvax::Array<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);

    QORVAX_CLASS(Physics2D, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Physics2D")
    {
        c.Sealed();
        c.Method("Raycast", static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::Raycast));
        c.Method("Raycast",
                 static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::Raycast));
        c.Method("Internal_Raycast", &Physics2D::Internal_Raycast);
        c.Method("GetRayIntersectionAll", &Physics2D::GetRayIntersectionAll);
    }
};

// One contact of a 2D collision: where, which way, and the two colliders.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    Collider2D* m_Collider;
    Collider2D* m_OtherCollider;

    QORVAX_STRUCT(ContactPoint2D, "TovraEngine.dll", "TovraEngine", "ContactPoint2D")
    {
        c.Field("m_Point", &ContactPoint2D::m_Point, qorvax::kFieldPrivate);
        c.Field("m_Normal", &ContactPoint2D::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_Collider", &ContactPoint2D::m_Collider, qorvax::kFieldPrivate);
        c.Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, qorvax::kFieldPrivate);
    }
};

// A 2D collision as one side of it receives it: the other side's body and collider.
class Collision2D : public qorvax::Object
{
public:
    Rigidbody2D* m_Rigidbody;
    Collider2D* m_Collider;
    qorvax::Array<ContactPoint2D>* m_Contacts;
    Vector2 m_RelativeVelocity;
    bool m_Enabled;

    void ctor() {}
    Rigidbody2D* get_rigidbody() { return m_Rigidbody; }
    Collider2D* get_collider() { return m_Collider; }
    qorvax::Array<ContactPoint2D>* get_contacts() { return m_Contacts; }
    Vector2 get_relativeVelocity() { return m_RelativeVelocity; }
    bool get_enabled() { return m_Enabled; }
    // The body's when it is alive, else the collider's.
    Transform* get_transform();
    GameObject* get_gameObject();
    Component* BodyOrCollider();

    QORVAX_CLASS(Collision2D, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Collision2D")
    {
        c.Field("m_Rigidbody", &Collision2D::m_Rigidbody, qorvax::kFieldPrivate);
        c.Field("m_Collider", &Collision2D::m_Collider, qorvax::kFieldPrivate);
        c.Field("m_Contacts", &Collision2D::m_Contacts, qorvax::kFieldPrivate);
        c.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, qorvax::kFieldPrivate);
        c.Field("m_Enabled", &Collision2D::m_Enabled, qorvax::kFieldPrivate);
        c.Constructor(&Collision2D::ctor);
        c.Property("rigidbody", &Collision2D::get_rigidbody);
        c.Property("collider", &Collision2D::get_collider);
        c.Property("contacts", &Collision2D::get_contacts);
        c.Property("relativeVelocity", &Collision2D::get_relativeVelocity);
        c.Property("enabled", &Collision2D::get_enabled);
        c.Property("transform", &Collision2D::get_transform);
        c.Property("gameObject", &Collision2D::get_gameObject);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Rigidbody2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Collider2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RaycastHit2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Physics2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ContactPoint2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Collision2D);
