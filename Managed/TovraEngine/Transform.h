#pragma once
// The transform of a game object as scripts see it. It holds no state: every stored value is one
// internal call, and the managed side adds the derived directions, the rotation operations built
// from quaternion products, the overloads with their defaults and the child enumerator.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};
QORVAX_ENUM(Space, "TovraEngine.dll", "TovraEngine", "Space")
{
    c.Value("World", Space::World);
    c.Value("Self", Space::Self);
}

class Transform : public Component, public qorvax::IEnumerable
{
public:
    // Walks the children by index, reading the count on every step so that children added or
    // removed during a loop move where it stops.
    class Enumerator : public qorvax::Object, public qorvax::IEnumerator
    {
    public:
        Transform* outer;
        int32_t currentIndex;

        void ctor(Transform* enumerated)
        {
            outer = enumerated;
            currentIndex = -1;
        }
        bool MoveNext() override { return ++currentIndex < outer->get_childCount(); }
        qorvax::Object* get_Current() override { return outer->GetChild(currentIndex); }
        void Reset() override { currentIndex = -1; }

        QORVAX_CLASS(Enumerator, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Enumerator")
        {
            c.DeclaringType(qorvax::type<Transform>);
            c.Implements(qorvax::type<qorvax::IEnumerator>);
            c.Field("outer", &Enumerator::outer, qorvax::kFieldPrivate);
            c.Field("currentIndex", &Enumerator::currentIndex, qorvax::kFieldPrivate);
            c.Constructor(&Enumerator::ctor);
        }
    };

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    // Writes the position (the local one with `local`, refused as the setters refuse it) and
    // answers the world position before and after the write, crossing into the engine once; for
    // movers that keep both. Not declared to scripts.
    void SetPositionAndReport(Vector3 value, bool local, Vector3& before, Vector3& after);
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::EulerVector(value)); }
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_right() { return get_rotation() * Vector3::get_right(); }
    Vector3 get_up() { return get_rotation() * Vector3::get_up(); }
    void set_up(Vector3 value) { set_rotation(Quaternion::FromToRotation(Vector3::get_up(), value)); }
    Vector3 get_forward() { return get_rotation() * Vector3::get_forward(); }
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Matrix4x4 get_worldToLocalMatrix();

    Transform* get_parent() { return get_parentInternal(); }
    void set_parent(Transform* value);
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays);

    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    void Translate(Vector3 translation, Space relativeTo);
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle) { Rotate({xAngle, yAngle, zAngle}, Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
    {
        Rotate({xAngle, yAngle, zAngle}, relativeTo);
    }
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void RotateAroundInternal(Vector3 axis, float angle);
    void LookAt(Transform* target) { LookAt(target, Vector3::get_up()); }
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);

    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    void SetAsFirstSibling();
    bool IsChildOf(Transform* parent);
    qorvax::IEnumerator* GetEnumerator() override;

    QORVAX_CLASS(Transform, Component, "TovraEngine.dll", "TovraEngine", "Transform")
    {
        c.Implements(qorvax::type<qorvax::IEnumerable>);
        c.Property("position", &Transform::get_position, &Transform::set_position);
        c.Property("localPosition", &Transform::get_localPosition, &Transform::set_localPosition);
        c.Property("eulerAngles", &Transform::get_eulerAngles, &Transform::set_eulerAngles);
        c.Property("localEulerAngles", &Transform::get_localEulerAngles, &Transform::set_localEulerAngles);
        c.Property("right", &Transform::get_right);
        c.Property("up", &Transform::get_up, &Transform::set_up);
        c.Property("forward", &Transform::get_forward);
        c.Property("rotation", &Transform::get_rotation, &Transform::set_rotation);
        c.Property("localRotation", &Transform::get_localRotation, &Transform::set_localRotation);
        c.Property("localScale", &Transform::get_localScale, &Transform::set_localScale);
        c.Property("worldToLocalMatrix", &Transform::get_worldToLocalMatrix);
        c.Property("parent", &Transform::get_parent, &Transform::set_parent);
        c.Property("parentInternal", &Transform::get_parentInternal, &Transform::set_parentInternal);
        c.Method("SetParent", static_cast<void (Transform::*)(Transform*)>(&Transform::SetParent));
        c.Method("SetParent", static_cast<void (Transform::*)(Transform*, bool)>(&Transform::SetParent));
        c.Method("Translate", static_cast<void (Transform::*)(Vector3)>(&Transform::Translate));
        c.Method("Translate", static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate));
        c.Method("Rotate", static_cast<void (Transform::*)(Vector3)>(&Transform::Rotate));
        c.Method("Rotate", static_cast<void (Transform::*)(float, float, float)>(&Transform::Rotate));
        c.Method("Rotate", static_cast<void (Transform::*)(float, float, float, Space)>(&Transform::Rotate));
        c.Method("Rotate", static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate));
        c.Method("Rotate", static_cast<void (Transform::*)(Vector3, float)>(&Transform::Rotate));
        c.Method("Rotate", static_cast<void (Transform::*)(Vector3, float, Space)>(&Transform::Rotate));
        c.Method("RotateAround", &Transform::RotateAround);
        c.Method("RotateAroundInternal", &Transform::RotateAroundInternal);
        c.Method("LookAt", static_cast<void (Transform::*)(Transform*)>(&Transform::LookAt));
        c.Method("LookAt", static_cast<void (Transform::*)(Transform*, Vector3)>(&Transform::LookAt));
        c.Method("LookAt", static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt));
        c.Method("TransformDirection", &Transform::TransformDirection);
        c.Method("TransformPoint", &Transform::TransformPoint);
        c.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
        c.Property("childCount", &Transform::get_childCount);
        c.Method("GetChild", &Transform::GetChild);
        c.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
        c.Method("IsChildOf", &Transform::IsChildOf);
        c.VirtualMethod("GetEnumerator", &Transform::GetEnumerator);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Transform::Enumerator);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Transform);
