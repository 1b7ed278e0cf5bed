#include "Managed/TovraEngine/Transform.h"

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// A canvas element reparented by the property keeps its world pose, which on a scaled canvas
// rarely is what the script meant.
constexpr const char* kRectParentWarning =
    "The parent of a RectTransform was set through the parent property, which keeps its world position, "
    "rotation and scale; SetParent(parent, false) keeps its local values, as canvas layouts expect.";

template <class T> T ReadTransformValue(qorvax::InternalCall<void(Transform*, T*)>& call, Transform* transform)
{
    T value{};
    call(transform, &value);
    return value;
}

Vector3 TransformVectorCall(qorvax::InternalCall<void(Transform*, Vector3*, Vector3*)>& call, Transform* transform,
                            Vector3 vector)
{
    Vector3 result{};
    call(transform, &vector, &result);
    return result;
}
} // namespace

Vector3 Transform::get_position()
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_position(TovraEngine.Vector3&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_position(Vector3 value)
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_position(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

void Transform::SetPositionAndReport(Vector3 value, bool local, Vector3& before, Vector3& after)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, bool, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_SetPositionAndReport(TovraEngine.Vector3&,System.Boolean,TovraEngine.Vector3&,"
        "TovraEngine.Vector3&)");
    s_Call(this, &value, local, &before, &after);
}

Vector3 Transform::get_localPosition()
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_localPosition(TovraEngine.Vector3&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_localPosition(Vector3 value)
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_localPosition(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

Vector3 Transform::get_localEulerAngles()
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_localEulerAngles(TovraEngine.Vector3&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_localEulerAngles(Vector3 value)
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_localEulerAngles(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

Quaternion Transform::get_rotation()
{
    static qorvax::InternalCall<void(Transform*, Quaternion*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_rotation(TovraEngine.Quaternion&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_rotation(Quaternion value)
{
    static qorvax::InternalCall<void(Transform*, Quaternion*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_rotation(TovraEngine.Quaternion&)");
    s_Call(this, &value);
}

Quaternion Transform::get_localRotation()
{
    static qorvax::InternalCall<void(Transform*, Quaternion*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_localRotation(TovraEngine.Quaternion&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_localRotation(Quaternion value)
{
    static qorvax::InternalCall<void(Transform*, Quaternion*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_localRotation(TovraEngine.Quaternion&)");
    s_Call(this, &value);
}

Vector3 Transform::get_localScale()
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_localScale(TovraEngine.Vector3&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_localScale(Vector3 value)
{
    static qorvax::InternalCall<void(Transform*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_set_localScale(TovraEngine.Vector3&)");
    s_Call(this, &value);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    static qorvax::InternalCall<void(Transform*, Matrix4x4*)> s_Call(
        "TovraEngine.Transform::INTERNAL_get_worldToLocalMatrix(TovraEngine.Matrix4x4&)");
    return ReadTransformValue(s_Call, this);
}

void Transform::set_parent(Transform* value)
{
    if (GetClass() == qorvax::ClassOf<RectTransform>())
        Debug::LogWarning(qorvax::StringNew(kRectParentWarning), this);
    set_parentInternal(value);
}

Transform* Transform::get_parentInternal()
{
    static qorvax::InternalCall<Transform*(Transform*)> s_Call("TovraEngine.Transform::get_parentInternal()");
    return s_Call(this);
}

void Transform::set_parentInternal(Transform* value)
{
    static qorvax::InternalCall<void(Transform*, Transform*)> s_Call(
        "TovraEngine.Transform::set_parentInternal(TovraEngine.Transform)");
    s_Call(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static qorvax::InternalCall<void(Transform*, Transform*, bool)> s_Call(
        "TovraEngine.Transform::SetParent(TovraEngine.Transform,System.Boolean)");
    s_Call(this, parent, worldPositionStays);
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    if (relativeTo == Space::World)
        set_position(get_position() + translation);
    else
        set_position(get_position() + TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion turn = Quaternion::EulerVector(eulerAngles);
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * turn);
        return;
    }
    const Quaternion rotation = get_rotation();
    const Quaternion inverse = Quaternion::Inverse(rotation);
    set_rotation(rotation * ((inverse * turn) * rotation));
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    if (relativeTo == Space::Self)
        axis = TransformDirection(axis);
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = get_position();
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    set_position(point + turn * (position - point));
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}

void Transform::RotateAroundInternal(Vector3 axis, float angle)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, float)> s_Call(
        "TovraEngine.Transform::INTERNAL_CALL_RotateAroundInternal(TovraEngine.Transform,TovraEngine.Vector3&,"
        "System.Single)");
    s_Call(this, &axis, angle);
}

void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_CALL_LookAt(TovraEngine.Transform,TovraEngine.Vector3&,"
        "TovraEngine.Vector3&)");
    s_Call(this, &worldPosition, &worldUp);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_CALL_TransformDirection(TovraEngine.Transform,TovraEngine.Vector3&,"
        "TovraEngine.Vector3&)");
    return TransformVectorCall(s_Call, this, direction);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_CALL_TransformPoint(TovraEngine.Transform,TovraEngine.Vector3&,"
        "TovraEngine.Vector3&)");
    return TransformVectorCall(s_Call, this, position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Transform*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Transform::INTERNAL_CALL_InverseTransformPoint(TovraEngine.Transform,TovraEngine.Vector3&,"
        "TovraEngine.Vector3&)");
    return TransformVectorCall(s_Call, this, position);
}

int32_t Transform::get_childCount()
{
    static qorvax::InternalCall<int32_t(Transform*)> s_Call("TovraEngine.Transform::get_childCount()");
    return s_Call(this);
}

Transform* Transform::GetChild(int32_t index)
{
    static qorvax::InternalCall<Transform*(Transform*, int32_t)> s_Call(
        "TovraEngine.Transform::GetChild(System.Int32)");
    return s_Call(this, index);
}

void Transform::SetAsFirstSibling()
{
    static qorvax::InternalCall<void(Transform*)> s_Call("TovraEngine.Transform::SetAsFirstSibling()");
    s_Call(this);
}

bool Transform::IsChildOf(Transform* parent)
{
    static qorvax::InternalCall<bool(Transform*, Transform*)> s_Call(
        "TovraEngine.Transform::IsChildOf(TovraEngine.Transform)");
    return s_Call(this, parent);
}

qorvax::IEnumerator* Transform::GetEnumerator()
{
    Enumerator* enumerator = qorvax::New<Enumerator>();
    enumerator->ctor(this);
    return enumerator;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Transform::Enumerator);
QORVAX_DESCRIBE_CLASS(TovraEngine::Transform);
