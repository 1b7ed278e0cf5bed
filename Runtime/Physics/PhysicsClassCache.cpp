#include "Runtime/Physics/PhysicsClassCache.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
PhysicsClassCache* g_PhysicsClassCache = nullptr;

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
    cache.collisionImpulse = ScriptingClassGetFieldOffset(cache.collision, "impulse");
    cache.collisionRelativeVelocity = ScriptingClassGetFieldOffset(cache.collision, "relativeVelocity");
    cache.collisionRigidbody = ScriptingClassGetFieldOffset(cache.collision, "rigidbody");
    cache.collisionCollider = ScriptingClassGetFieldOffset(cache.collision, "collider");
    cache.collisionContacts = ScriptingClassGetFieldOffset(cache.collision, "contacts");
    cache.controllerHitController = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_Controller");
    cache.controllerHitCollider = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_Collider");
    cache.controllerHitPoint = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_Point");
    cache.controllerHitNormal = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_Normal");
    cache.controllerHitMoveDirection = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_MoveDirection");
    cache.controllerHitMoveLength = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_MoveLength");
    cache.controllerHitPush = ScriptingClassGetFieldOffset(cache.controllerColliderHit, "m_Push");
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
