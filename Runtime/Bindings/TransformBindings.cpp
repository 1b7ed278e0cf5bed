// Internal calls of TovraEngine.Transform and TovraEngine.RectTransform. Values pass by pointer in
// the layouts of Vector2f, Vector3f, Quaternionf, Rectf and Matrix4x4f. A value that is not finite
// would poison every matrix below the transform, so setters refuse it with an error naming the
// property and keep the pose.
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16);
static_assert(sizeof(Rectf) == 16 && sizeof(Matrix4x4f) == 64);

namespace
{
enum ScriptParentFlags
{
    kKeepWorldPose = 1,
    kKeepLocalValues = 2,
};

// Out of the setters' way: they run for every scripted move.
[[gnu::cold, gnu::noinline]] void RefuseNotFinite(const char* property)
{
    ErrorString(EngineString("Refused a value that is not finite for ") + property);
}

inline bool AllFinite(const float* values, int count, const char* property)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
        {
            RefuseNotFinite(property);
            return false;
        }
    return true;
}

bool Finite(const Vector3f& value, const char* property)
{
    return AllFinite(&value.x, 3, property);
}

bool Finite(const Quaternionf& value, const char* property)
{
    return AllFinite(&value.x, 4, property);
}

bool Finite(const Vector2f& value, const char* property)
{
    return AllFinite(&value.x, 2, property);
}

Transform& ScriptTransform(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<Transform>(self);
}

UI::RectTransform& ScriptRectTransform(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<UI::RectTransform>(self);
}

// The receiver's parent set from a script; flags from ScriptParentFlags. A destroyed managed
// parent makes the transform a root, as no parent does.
void SetParentFromScripting(ScriptingObjectPtr self, ScriptingObjectPtr parent, int flags)
{
    Transform& transform = ScriptTransform(self);
    Transform* newParent = static_cast<Transform*>(ScriptingObjectGetCachedPtr(parent));
    transform.SetParent(newParent, flags == kKeepWorldPose);
}
} // namespace

// Turns the transform so that its forward axis points at the target and its up axis is as close to
// the world up as can be; when no such rotation exists, the shortest arc onto the target.
void LookAtForScripting(Transform& transform, const Vector3f& target, const Vector3f& worldUp)
{
    const Vector3f forward = target - transform.GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    if (!QuaternionFromLookDirection(forward, worldUp, rotation))
    {
        const float length = Magnitude(forward);
        if (!(length > 0.00001f))
            return;
        FromToRotation(rotation, Vector3f(0.0f, 0.0f, 1.0f), forward / length);
    }
    transform.SetRotationNormalized(rotation);
}

// internal call: TovraEngine.Transform::INTERNAL_get_position
void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *value = ScriptTransform(self).GetPosition();
}

// internal call: TovraEngine.Transform::INTERNAL_set_position
void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, Vector3f* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.position"))
        transform.SetPosition(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_get_localPosition
void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = ScriptTransform(self).GetLocalPosition();
}

// internal call: TovraEngine.Transform::INTERNAL_set_localPosition
void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.localPosition"))
        transform.SetLocalPosition(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_SetPositionAndReport
void Transform_CUSTOM_INTERNAL_SetPositionAndReport(ScriptingObjectPtr self, Vector3f* value, bool local,
                                                    Vector3f* before, Vector3f* after)
{
    // The reads and the write of a scripted mover in one crossing: the transform is found once.
    Transform& transform = ScriptTransform(self);
    *before = transform.GetPosition();
    if (local)
    {
        if (Finite(*value, "Transform.localPosition"))
            transform.SetLocalPosition(*value);
    }
    else if (Finite(*value, "Transform.position"))
        transform.SetPosition(*value);
    *after = transform.GetPosition();
}

// internal call: TovraEngine.Transform::INTERNAL_get_localEulerAngles
void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    *value = ScriptTransform(self).GetLocalEulerAngles();
}

// internal call: TovraEngine.Transform::INTERNAL_set_localEulerAngles
void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.localEulerAngles"))
        transform.SetLocalEulerAngles(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_get_rotation
void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = ScriptTransform(self).GetRotation();
}

// internal call: TovraEngine.Transform::INTERNAL_set_rotation
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.rotation"))
        transform.SetRotationNormalized(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_get_localRotation
void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = ScriptTransform(self).GetLocalRotation();
}

// internal call: TovraEngine.Transform::INTERNAL_set_localRotation
void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.localRotation"))
        transform.SetLocalRotationNormalized(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_get_localScale
void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = ScriptTransform(self).GetLocalScale();
}

// internal call: TovraEngine.Transform::INTERNAL_set_localScale
void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*value, "Transform.localScale"))
        transform.SetLocalScale(*value);
}

// internal call: TovraEngine.Transform::get_parentInternal
ScriptingObjectPtr Transform_Get_Custom_PropParentInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptTransform(self).GetParent());
}

// internal call: TovraEngine.Transform::set_parentInternal
void Transform_Set_Custom_PropParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SetParentFromScripting(self, value, kKeepWorldPose);
}

// internal call: TovraEngine.Transform::SetParent
void Transform_CUSTOM_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    SetParentFromScripting(self, parent, worldPositionStays ? kKeepWorldPose : kKeepLocalValues);
}

// internal call: TovraEngine.Transform::INTERNAL_get_worldToLocalMatrix
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    ScriptTransform(self).GetWorldToLocalMatrix(*value);
}

// internal call: TovraEngine.Transform::INTERNAL_CALL_RotateAroundInternal
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, Vector3f* axis, float angle)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*axis, "Transform.RotateAround axis") && AllFinite(&angle, 1, "Transform.RotateAround angle"))
        transform.RotateAround(*axis, angle);
}

// internal call: TovraEngine.Transform::INTERNAL_CALL_LookAt
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, Vector3f* worldPosition, Vector3f* worldUp)
{
    Transform& transform = ScriptTransform(self);
    if (Finite(*worldPosition, "Transform.LookAt worldPosition") && Finite(*worldUp, "Transform.LookAt worldUp"))
        LookAtForScripting(transform, *worldPosition, *worldUp);
}

// internal call: TovraEngine.Transform::INTERNAL_CALL_TransformDirection
void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, Vector3f* direction, Vector3f* result)
{
    *result = ScriptTransform(self).TransformDirection(*direction);
}

// internal call: TovraEngine.Transform::INTERNAL_CALL_TransformPoint
void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = ScriptTransform(self).TransformPoint(*position);
}

// internal call: TovraEngine.Transform::INTERNAL_CALL_InverseTransformPoint
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = ScriptTransform(self).InverseTransformPoint(*position);
}

// internal call: TovraEngine.Transform::get_childCount
int Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self)
{
    return ScriptTransform(self).GetChildrenCount();
}

// internal call: TovraEngine.Transform::SetAsFirstSibling
void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    ScriptTransform(self).SetSiblingIndex(0, true);
}

// internal call: TovraEngine.Transform::IsChildOf
bool Transform_CUSTOM_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = ScriptTransform(self);
    return transform.IsChildOf(ScriptTransform(parent));
}

// internal call: TovraEngine.Transform::GetChild
ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int index)
{
    Transform& transform = ScriptTransform(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseTovraException("Transform child out of bounds");
    return GetOrCreateScriptingWrapper(&transform.GetChild(index));
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_rect
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = ScriptRectTransform(self).GetRect();
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_anchorMin
void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptRectTransform(self).GetAnchorMin();
}

// internal call: TovraEngine.RectTransform::INTERNAL_set_anchorMin
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingObjectPtr self, Vector2f* value)
{
    UI::RectTransform& rect = ScriptRectTransform(self);
    if (Finite(*value, "RectTransform.anchorMin"))
        rect.SetAnchorMin(*value);
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_anchorMax
void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptRectTransform(self).GetAnchorMax();
}

// internal call: TovraEngine.RectTransform::INTERNAL_set_anchorMax
void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingObjectPtr self, Vector2f* value)
{
    UI::RectTransform& rect = ScriptRectTransform(self);
    if (Finite(*value, "RectTransform.anchorMax"))
        rect.SetAnchorMax(*value);
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_anchoredPosition
void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptRectTransform(self).GetAnchoredPosition();
}

// internal call: TovraEngine.RectTransform::INTERNAL_set_anchoredPosition
void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, Vector2f* value)
{
    UI::RectTransform& rect = ScriptRectTransform(self);
    if (Finite(*value, "RectTransform.anchoredPosition"))
        rect.SetAnchoredPosition(*value);
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_sizeDelta
void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptRectTransform(self).GetSizeDelta();
}

// internal call: TovraEngine.RectTransform::INTERNAL_set_sizeDelta
void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingObjectPtr self, Vector2f* value)
{
    UI::RectTransform& rect = ScriptRectTransform(self);
    if (Finite(*value, "RectTransform.sizeDelta"))
        rect.SetSizeDelta(*value);
}

// internal call: TovraEngine.RectTransform::INTERNAL_get_pivot
void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptRectTransform(self).GetPivot();
}

// internal call: TovraEngine.RectTransform::INTERNAL_set_pivot
void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingObjectPtr self, Vector2f* value)
{
    UI::RectTransform& rect = ScriptRectTransform(self);
    if (Finite(*value, "RectTransform.pivot"))
        rect.SetPivot(*value);
}
