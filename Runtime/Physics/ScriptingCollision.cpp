#include <cstring>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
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

// The managed classes and the byte offsets of the Collision fields the engine fills; looked up
// again whenever the runtime's classes are (re)loaded.
struct CollisionClassCache
{
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    int impulse = -1;
    int relativeVelocity = -1;
    int rigidbody = -1;
    int collider = -1;
    int contacts = -1;
};
CollisionClassCache gCollisionClasses;

int FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, name) : nullptr;
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

void FillCollisionClassCache()
{
    CollisionClassCache& cache = gCollisionClasses;
    cache.collision = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "Collision");
    cache.contactPoint = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "ContactPoint");
    cache.impulse = FieldOffset(cache.collision, "impulse");
    cache.relativeVelocity = FieldOffset(cache.collision, "relativeVelocity");
    cache.rigidbody = FieldOffset(cache.collision, "rigidbody");
    cache.collider = FieldOffset(cache.collision, "collider");
    cache.contacts = FieldOffset(cache.collision, "contacts");
}

void ClearCollisionClassCache()
{
    gCollisionClasses = CollisionClassCache();
}

const CollisionClassCache* GetCollisionClassCache()
{
    if (!IsScriptingClassCacheFillCallbackRegistered(&FillCollisionClassCache))
    {
        RegisterScriptingClassCacheCallbacks(&FillCollisionClassCache, &ClearCollisionClassCache);
        FillCollisionClassCache();
    }
    const CollisionClassCache& cache = gCollisionClasses;
    const bool complete = cache.collision != nullptr && cache.contactPoint != nullptr && cache.impulse >= 0 &&
                          cache.relativeVelocity >= 0 && cache.rigidbody >= 0 && cache.collider >= 0 &&
                          cache.contacts >= 0;
    return complete ? &cache : nullptr;
}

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
    const CollisionClassCache* classes = GetCollisionClassCache();
    if (classes == nullptr)
        return nullptr;
    const bool receiverIsB = collision.reversed != 0;

    ScriptingArrayPtr contacts =
        ScriptingArrayNew(classes->contactPoint, sizeof(ScriptingContactPoint), collision.contacts.size());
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

    ScriptingObjectPtr managed = ScriptingObjectNew(classes->collision);
    if (managed == nullptr)
        return nullptr;
    Rigidbody* otherBody = receiverIsB ? collision.rigidbodyA : collision.rigidbodyB;
    Collider* otherCollider = receiverIsB ? collision.colliderA : collision.colliderB;
    WriteField(managed, classes->impulse, collision.impulse);
    WriteField(managed, classes->relativeVelocity,
               receiverIsB ? collision.relativeVelocity : -collision.relativeVelocity);
    WriteField(managed, classes->rigidbody, GetOrCreateScriptingWrapper(otherBody));
    WriteField(managed, classes->collider, GetOrCreateScriptingWrapper(otherCollider));
    WriteField(managed, classes->contacts, contacts);
    return managed;
}
