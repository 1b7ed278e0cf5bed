#include "Runtime/Physics/PhysicsClassCache.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
PhysicsClassCache* g_PhysicsClassCache = nullptr;

int FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, name) : nullptr;
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

void FillPhysicsClassCache()
{
    if (g_PhysicsClassCache == nullptr)
        g_PhysicsClassCache = NewObjectWithLabel<PhysicsClassCache>(kMemScriptManager);
    PhysicsClassCache& cache = *g_PhysicsClassCache;
    cache.clothSphereColliderPair = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "ClothSphereColliderPair");
    cache.collision = ScriptingFindClassOrError("TovraEngine.dll", "TovraEngine", "Collision");
    cache.contactPoint = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "ContactPoint");
    cache.controllerColliderHit = ScriptingFindClassOrError("TovraEngine.dll", "TovraEngine", "ControllerColliderHit");
    cache.raycastHit = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "RaycastHit");
    cache.collisionImpulse = FieldOffset(cache.collision, "impulse");
    cache.collisionRelativeVelocity = FieldOffset(cache.collision, "relativeVelocity");
    cache.collisionRigidbody = FieldOffset(cache.collision, "rigidbody");
    cache.collisionCollider = FieldOffset(cache.collision, "collider");
    cache.collisionContacts = FieldOffset(cache.collision, "contacts");
    cache.controllerHitController = FieldOffset(cache.controllerColliderHit, "m_Controller");
    cache.controllerHitCollider = FieldOffset(cache.controllerColliderHit, "m_Collider");
    cache.controllerHitPoint = FieldOffset(cache.controllerColliderHit, "m_Point");
    cache.controllerHitNormal = FieldOffset(cache.controllerColliderHit, "m_Normal");
    cache.controllerHitMoveDirection = FieldOffset(cache.controllerColliderHit, "m_MoveDirection");
    cache.controllerHitMoveLength = FieldOffset(cache.controllerColliderHit, "m_MoveLength");
    cache.controllerHitPush = FieldOffset(cache.controllerColliderHit, "m_Push");
}

void ClearPhysicsClassCache()
{
    DeleteObjectWithLabel(g_PhysicsClassCache, kMemScriptManager);
    g_PhysicsClassCache = nullptr;
}
} // namespace

const PhysicsClassCache& GetPhysicsClassCache()
{
    if (!IsScriptingClassCacheFillCallbackRegistered(&FillPhysicsClassCache))
        RegisterScriptingClassCacheCallbacks(&FillPhysicsClassCache, &ClearPhysicsClassCache);
    if (g_PhysicsClassCache == nullptr)
        FillPhysicsClassCache();
    return *g_PhysicsClassCache;
}
