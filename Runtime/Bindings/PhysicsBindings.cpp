// Internal calls of the 3D physics: ray queries, the Rigidbody, Collider and CapsuleCollider
// setters and the CharacterController's move.
#include "Runtime/Bindings/ScriptingRaycastHit.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsClassCache.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
// Shorter directions carry no usable heading: such a ray asks nothing of the scene.
const float kMinimumRayDirectionLength = 0.00001f;

bool HasDirection(const Vector3f& direction)
{
    return Magnitude(direction) > kMinimumRayDirectionLength;
}

ScriptingRaycastHit ToScripting(const RaycastHit& hit)
{
    return ScriptingRaycastHit{hit.point,    hit.normal, hit.faceID, hit.distance,
                               hit.uv,       GetOrCreateScriptingWrapper(hit.collider)};
}

ScriptingArrayPtr NewRaycastHitArray(size_t length)
{
    return ScriptingArrayNew(GetPhysicsClassCache().raycastHit, sizeof(ScriptingRaycastHit), length);
}
} // namespace

// internal call: TovraEngine.Physics::INTERNAL_CALL_RaycastAll
ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(Vector3f* origin, Vector3f* direction, float maxDistance, int layerMask, int queryTriggerInteraction)
{
    if (!HasDirection(*direction))
        return NewRaycastHitArray(0);
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    PhysicsQuery::RaycastAllInto(*origin, Normalize(*direction), maxDistance, uint32_t(layerMask),
                                 queryTriggerInteraction, hits);
    ScriptingArrayPtr array = NewRaycastHitArray(hits.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < hits.size(); ++i)
        *static_cast<ScriptingRaycastHit*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingRaycastHit))) =
            ToScripting(hits[i]);
    return array;
}

// internal call: TovraEngine.Physics::INTERNAL_CALL_Internal_Raycast
bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector3f* origin, Vector3f* direction, ScriptingRaycastHit* hit, float maxDistance, int layerMask, int queryTriggerInteraction)
{
    hit->collider = nullptr;
    if (!HasDirection(*direction))
        return false;
    RaycastHit native;
    if (!PhysicsQuery::Raycast(*origin, Normalize(*direction), maxDistance, native, uint32_t(layerMask),
                               queryTriggerInteraction))
        return false;
    *hit = ToScripting(native);
    return true;
}

// internal call: TovraEngine.Physics::INTERNAL_CALL_Internal_RaycastTest
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(Vector3f* origin, Vector3f* direction, float maxDistance, int layerMask, int queryTriggerInteraction)
{
    if (!HasDirection(*direction))
        return false;
    return PhysicsQuery::RaycastTest(*origin, Normalize(*direction), maxDistance, uint32_t(layerMask),
                                     queryTriggerInteraction);
}

// internal call: TovraEngine.Rigidbody::INTERNAL_set_velocity
void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->SetVelocity(*value);
}

// internal call: TovraEngine.Rigidbody::INTERNAL_set_angularVelocity
void Rigidbody_CUSTOM_INTERNAL_set_angularVelocity(ScriptingObjectPtr self, Vector3f* value)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->SetAngularVelocity(*value);
}

// internal call: TovraEngine.Rigidbody::set_useGravity
void Rigidbody_Set_Custom_PropUseGravity(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->SetUseGravity(value);
}

// internal call: TovraEngine.Rigidbody::set_isKinematic
void Rigidbody_Set_Custom_PropIsKinematic(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->SetIsKinematic(value);
}

// internal call: TovraEngine.Rigidbody::INTERNAL_set_rotation
void Rigidbody_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->SetRotation(*value);
}

// internal call: TovraEngine.Rigidbody::INTERNAL_CALL_MovePosition
void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, Vector3f* position)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->MovePosition(*position);
}

// internal call: TovraEngine.Rigidbody::INTERNAL_CALL_MoveRotation
void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, Quaternionf* rotation)
{
    ScriptingObjectToNativeOrRaise<Rigidbody>(self)->MoveRotation(*rotation);
}

// internal call: TovraEngine.Collider::set_enabled
void Collider_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Collider>(self)->SetEnabled(value);
}

// internal call: TovraEngine.Collider::get_attachedRigidbody
ScriptingObjectPtr Collider_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptingObjectToNativeOrRaise<Collider>(self)->GetRigidbody());
}

// internal call: TovraEngine.Collider::INTERNAL_get_bounds
void Collider_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = ScriptingObjectToNativeOrRaise<Collider>(self)->GetBounds();
}

// internal call: TovraEngine.CapsuleCollider::set_height
void CapsuleCollider_Set_Custom_PropHeight(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<CapsuleCollider>(self)->SetHeight(value);
}

// internal call: TovraEngine.CharacterController::INTERNAL_CALL_Move
int CharacterController_CUSTOM_INTERNAL_CALL_Move(ScriptingObjectPtr self, Vector3f* motion)
{
    return ScriptingObjectToNativeOrRaise<CharacterController>(self)->Move(*motion);
}
