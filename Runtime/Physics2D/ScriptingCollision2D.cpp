// The managed Collision2D of a 2D contact report, from the side it is delivered to.
#include <algorithm>
#include <cstring>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
// The managed ContactPoint2D, field for field.
struct ScriptingContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    ScriptingObjectPtr collider;
    ScriptingObjectPtr otherCollider;
};

template <class T>
void WriteCollisionField(ScriptingObjectPtr object, int offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(value));
}
} // namespace

// Delivered to A's side, the collision names B, with the normal turned to point from B to A and
// the velocity A's relative to B's.
ScriptingObjectPtr Physics2DManager::ConvertContactToCollision(const ContactRecord2D& report)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr || classes.collisionRigidbody < 0 ||
        classes.collisionCollider < 0 || classes.collisionContacts < 0 || classes.collisionRelativeVelocity < 0 ||
        classes.collisionEnabled < 0)
        return nullptr;
    const bool toA = report.side != 0;
    Rigidbody2DBase* otherBody = toA ? report.rigidbodyB : report.rigidbodyA;
    Collider2D* collider = toA ? report.colliderB : report.colliderA;
    Collider2D* otherCollider = toA ? report.colliderA : report.colliderB;
    const Vector2f normal = toA ? -report.normal : report.normal;
    const Vector2f relativeVelocity = toA ? -report.relativeVelocity : report.relativeVelocity;

    const size_t pointCount = size_t(std::max(0, std::min(report.pointCount, 2)));
    ScriptingArrayPtr contacts = ScriptingArrayNew(classes.contactPoint, sizeof(ScriptingContactPoint2D), pointCount);
    if (contacts == nullptr)
        return nullptr;
    ScriptingObjectPtr managedCollider = GetOrCreateScriptingWrapper(collider);
    ScriptingObjectPtr managedOther = GetOrCreateScriptingWrapper(otherCollider);
    for (size_t i = 0; i < pointCount; ++i)
    {
        const ScriptingContactPoint2D element{report.points[i], normal, managedCollider, managedOther};
        std::memcpy(ScriptingArrayElementAddress(contacts, i, sizeof(element)), &element, sizeof(element));
    }
    ScriptingObjectPtr managed = ScriptingObjectNew(classes.collision);
    if (managed == nullptr)
        return nullptr;
    WriteCollisionField(managed, classes.collisionRigidbody, GetOrCreateScriptingWrapper(otherBody));
    WriteCollisionField(managed, classes.collisionCollider, managedCollider);
    WriteCollisionField(managed, classes.collisionContacts, contacts);
    WriteCollisionField(managed, classes.collisionRelativeVelocity, relativeVelocity);
    WriteCollisionField(managed, classes.collisionEnabled, bool(report.enabled != 0));
    return managed;
}
