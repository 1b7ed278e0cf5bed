#include <cstring>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/PhysicsClassCache.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
// The managed ContactPoint, field for field.
struct ScriptingContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderInstanceID;
    int32_t otherColliderInstanceID;
};
static_assert(sizeof(ScriptingContactPoint) == 32);

int InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}

template <class T>
void WriteField(ScriptingObjectPtr object, int offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(value));
}
} // namespace

ScriptingObjectPtr CreateScriptingCollision(const Collision& collision)
{
    const PhysicsClassCache& classes = GetPhysicsClassCache();
    if (classes.collision == nullptr || classes.contactPoint == nullptr || classes.collisionImpulse < 0 ||
        classes.collisionRelativeVelocity < 0 || classes.collisionRigidbody < 0 || classes.collisionCollider < 0 ||
        classes.collisionContacts < 0)
        return nullptr;
    const bool receiverIsB = collision.reversed != 0;

    ScriptingArrayPtr contacts =
        ScriptingArrayNew(classes.contactPoint, sizeof(ScriptingContactPoint), collision.contacts.size());
    if (contacts == nullptr)
        return nullptr;
    for (size_t i = 0; i < collision.contacts.size(); ++i)
    {
        const ContactPoint& contact = collision.contacts[i];
        ScriptingContactPoint element;
        element.point = contact.point;
        element.normal = receiverIsB ? -contact.normal : contact.normal;
        element.thisColliderInstanceID = InstanceIDOf(receiverIsB ? contact.otherCollider : contact.thisCollider);
        element.otherColliderInstanceID = InstanceIDOf(receiverIsB ? contact.thisCollider : contact.otherCollider);
        std::memcpy(ScriptingArrayElementAddress(contacts, i, sizeof(element)), &element, sizeof(element));
    }

    ScriptingObjectPtr managed = ScriptingObjectNew(classes.collision);
    if (managed == nullptr)
        return nullptr;
    Rigidbody* otherBody = receiverIsB ? collision.rigidbodyA : collision.rigidbodyB;
    Collider* otherCollider = receiverIsB ? collision.colliderA : collision.colliderB;
    WriteField(managed, classes.collisionImpulse, collision.impulse);
    WriteField(managed, classes.collisionRelativeVelocity,
               receiverIsB ? collision.relativeVelocity : -collision.relativeVelocity);
    WriteField(managed, classes.collisionRigidbody, GetOrCreateScriptingWrapper(otherBody));
    WriteField(managed, classes.collisionCollider, GetOrCreateScriptingWrapper(otherCollider));
    WriteField(managed, classes.collisionContacts, contacts);
    return managed;
}
