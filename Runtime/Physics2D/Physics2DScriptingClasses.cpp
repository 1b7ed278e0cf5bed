#include "Runtime/Physics2D/Physics2DScriptingClasses.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
Physics2DScriptingClasses* g_Physics2DScriptingClasses = nullptr;

void FillPhysics2DScriptingClasses()
{
    if (g_Physics2DScriptingClasses == nullptr)
        g_Physics2DScriptingClasses = NewObjectWithLabel<Physics2DScriptingClasses>(kMemScriptManager);
    Physics2DScriptingClasses& classes = *g_Physics2DScriptingClasses;
    classes.collision = ScriptingFindClassOrError("TovraEngine.dll", "TovraEngine", "Collision2D");
    classes.contactPoint = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "ContactPoint2D");
    classes.raycastHit = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "RaycastHit2D");
    classes.collisionRigidbody = ScriptingClassGetFieldOffset(classes.collision, "m_Rigidbody");
    classes.collisionCollider = ScriptingClassGetFieldOffset(classes.collision, "m_Collider");
    classes.collisionContacts = ScriptingClassGetFieldOffset(classes.collision, "m_Contacts");
    classes.collisionRelativeVelocity = ScriptingClassGetFieldOffset(classes.collision, "m_RelativeVelocity");
    classes.collisionEnabled = ScriptingClassGetFieldOffset(classes.collision, "m_Enabled");
}

void ClearPhysics2DScriptingClasses()
{
    DeleteObjectWithLabel(g_Physics2DScriptingClasses, kMemScriptManager);
    g_Physics2DScriptingClasses = nullptr;
}
} // namespace

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    if (!IsScriptingClassCacheFillCallbackRegistered(&FillPhysics2DScriptingClasses))
        RegisterScriptingClassCacheCallbacks(&FillPhysics2DScriptingClasses, &ClearPhysics2DScriptingClasses);
    if (g_Physics2DScriptingClasses == nullptr)
        FillPhysics2DScriptingClasses();
    return *g_Physics2DScriptingClasses;
}

ScriptingRaycastHit2D ToScriptingRaycastHit2D(const RaycastHit2D& hit)
{
    return ScriptingRaycastHit2D{hit.centroid, hit.point,    hit.normal,
                                 hit.distance, hit.fraction, GetOrCreateScriptingWrapper(hit.collider)};
}

ScriptingArrayPtr RaycastHit2DArrayFromHits(const RaycastHit2D* hits, size_t count)
{
    ScriptingArrayPtr array =
        ScriptingArrayNew(GetPhysics2DScriptingClasses().raycastHit, sizeof(ScriptingRaycastHit2D), count);
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        *static_cast<ScriptingRaycastHit2D*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingRaycastHit2D))) =
            ToScriptingRaycastHit2D(hits[i]);
    return array;
}
