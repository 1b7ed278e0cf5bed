// Internal calls of the 2D physics: the 2D ray cast, the 3D ray against the 2D colliders and the
// 2D collider's attached rigidbody.
#include "Runtime/Math/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

// internal call: TovraEngine.Physics2D::INTERNAL_CALL_Internal_Raycast
int Physics2D_INTERNAL_CALL_Internal_Raycast(Vector2f* origin, Vector2f* direction, float distance, int layerMask, float minDepth, float maxDepth, ScriptingRaycastHit2D* hit)
{
    RaycastHit2D native;
    if (PhysicsQuery2D::Raycast(*origin, *direction, distance, uint32_t(layerMask), minDepth, maxDepth, false, &native,
                                1) == 0)
        return 0;
    *hit = ToScriptingRaycastHit2D(native);
    return 1;
}

// internal call: TovraEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll
ScriptingArrayPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(Ray* ray, float distance, int layerMask)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    PhysicsQuery2D::GetRayIntersection(ray->origin, ray->direction, distance, uint32_t(layerMask), hits);
    return RaycastHit2DArrayFromHits(hits.data(), hits.size());
}

// internal call: TovraEngine.Collider2D::get_attachedRigidbody
ScriptingObjectPtr Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptingObjectToNativeOrRaise<Collider2D>(self)->GetAttachedRigidbody(true));
}
