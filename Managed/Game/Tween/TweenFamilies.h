#pragma once
// What the transform families share: reading vectors and per-axis keys from a table, the wrap of
// end angles, easing per axis, the speed rule, the step functions' smoothing time, the launch of a
// table form, the rigid-body hand-overs and the look-at step.
#include <cmath>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Tween/TweenBehaviour.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace TweenValues
{
using TovraEngine::Vector3;

// The value under a present key; an empty one is the null-reference failure.
inline qorvax::Object* Required(qorvax::Hashtable* table, const char* key)
{
    qorvax::Object* value = TweenArguments::Get(table, key);
    if (!value)
        qorvax::RaiseNullReference("");
    return value;
}

// An empty reference where an object is needed is the null-reference failure.
template <class T> T* Present(T* object)
{
    if (!object)
        qorvax::RaiseNullReference("");
    return object;
}

// The first live component of the class on the object, else null.
template <class T> T* LiveComponent(TovraEngine::GameObject* gameObject)
{
    T* component = Present(gameObject)->template GetComponent<T>();
    return TovraEngine::Object::op_Implicit(component) ? component : nullptr;
}

// Only an object of exactly the engine's transform class counts as a transform.
inline TovraEngine::Transform* AsTransform(qorvax::Object* value)
{
    return qorvax::HoldsExactly<TovraEngine::Transform>(value) ? static_cast<TovraEngine::Transform*>(value) : nullptr;
}

// A transform gives `of(transform)`, a vector itself, any other value `fallback`.
template <class Of> Vector3 VectorOf(qorvax::Object* value, Vector3 fallback, Of of)
{
    if (TovraEngine::Transform* transform = AsTransform(value))
        return of(transform);
    if (qorvax::HoldsExactly<Vector3>(value))
        return qorvax::UnboxValue<Vector3>(value);
    return fallback;
}

// Each of `x`, `y`, `z` present combines with its component: combine(component, value).
template <class Combine> Vector3 CombineAxes(qorvax::Hashtable* table, Vector3 v, Combine combine)
{
    using TweenArguments::Has;
    using TweenArguments::Read;
    if (Has(table, "x"))
        v.x = combine(v.x, Read<float>(table, "x"));
    if (Has(table, "y"))
        v.y = combine(v.y, Read<float>(table, "y"));
    if (Has(table, "z"))
        v.z = combine(v.z, Read<float>(table, "z"));
    return v;
}

inline float Replace(float, float value) { return value; }
inline float Sum(float base, float value) { return base + value; }

// The end under `key` (a transform gives `of(transform)`, a vector itself, another value keeps
// `base`); without the key, `base` with the per-axis keys put in.
template <class Of> Vector3 EndFrom(qorvax::Hashtable* table, const char* key, Vector3 base, Of of)
{
    if (TweenArguments::Has(table, key))
        return VectorOf(Required(table, key), base, of);
    return CombineAxes(table, base, &Replace);
}

// `base` combined per axis with `amount`, or without it with the per-axis keys.
template <class Combine> Vector3 OffsetFrom(qorvax::Hashtable* table, Vector3 base, Combine combine)
{
    if (!TweenArguments::Has(table, "amount"))
        return CombineAxes(table, base, combine);
    const Vector3 amount = qorvax::UnboxValue<Vector3>(Required(table, "amount"));
    return {combine(base.x, amount.x), combine(base.y, amount.y), combine(base.z, amount.z)};
}

inline Vector3 PositionOf(TovraEngine::Transform* transform)
{
    return transform->get_position();
}
inline Vector3 EulerAnglesOf(TovraEngine::Transform* transform)
{
    return transform->get_eulerAngles();
}

// The local position when `local`, else the world position.
inline Vector3 PositionIn(TovraEngine::Transform* transform, bool local)
{
    return local ? transform->get_localPosition() : transform->get_position();
}
inline void PlaceIn(TovraEngine::Transform* transform, bool local, Vector3 position)
{
    if (local)
        transform->set_localPosition(position);
    else
        transform->set_position(position);
}

// Each axis of `end` within half a turn of `start` (the angle curve at its end).
inline Vector3 WrapToward(Vector3 start, Vector3 end)
{
    return {Easing::AngleLerp(start.x, end.x, 1.0f), Easing::AngleLerp(start.y, end.y, 1.0f),
            Easing::AngleLerp(start.z, end.z, 1.0f)};
}

// The axis rule of `turn_axis`: one axis from `after`, the others from `before`. No key, an
// empty value or another text keep `after`; texts are compared exactly.
inline Vector3 TurnAxis(qorvax::Hashtable* table, Vector3 before, Vector3 after)
{
    if (!TweenArguments::Has(table, "turn_axis"))
        return after;
    qorvax::String* axis = TweenArguments::ReadText(table, "turn_axis");
    if (!axis)
        return after;
    const std::string text = qorvax::StringToUTF8(axis);
    if (text == "x")
        return {after.x, before.y, before.z};
    if (text == "y")
        return {before.x, after.y, before.z};
    if (text == "z")
        return {before.x, before.y, after.z};
    return after;
}

// A transform's pose as it stands now, put in the table as vectors: world position and Euler
// angles, and the local scale when asked.
inline void KeepPose(qorvax::Hashtable* table, TovraEngine::Transform* pose, bool withScale)
{
    table->set_Item(qorvax::StringNew("position"), qorvax::BoxValue(pose->get_position()));
    table->set_Item(qorvax::StringNew("rotation"), qorvax::BoxValue(pose->get_eulerAngles()));
    if (withScale)
        table->set_Item(qorvax::StringNew("scale"), qorvax::BoxValue(pose->get_localScale()));
}

// The world rotation `world` as the rotation relative to the transform's parent.
inline TovraEngine::Quaternion InParentSpace(TovraEngine::Transform* transform, TovraEngine::Quaternion world)
{
    TovraEngine::Transform* parent = transform->get_parent();
    if (!TovraEngine::Object::op_Implicit(parent))
        return world;
    return TovraEngine::Quaternion::op_Multiply(TovraEngine::Quaternion::Inverse(parent->get_rotation()), world);
}
} // namespace TweenValues

template <class State>
TovraEngine::Vector3 TweenBehaviour<State>::Eased(TovraEngine::Vector3 start, TovraEngine::Vector3 end)
{
    if (ease && ease == m_BoundEase && m_BoundAxes)
        return m_BoundAxes(start, end, percentage);
    const float x = EaseValue(start.x, end.x, percentage);
    const float y = EaseValue(start.y, end.y, percentage);
    const float z = EaseValue(start.z, end.z, percentage);
    return {x, y, z};
}

template <class State> float TweenBehaviour<State>::EaseValue(float start, float end, float value)
{
    if (ease && ease == m_BoundEase && m_BoundCurve)
        return m_BoundCurve(start, end, value);
    if (!ease)
        qorvax::RaiseNullReference("");
    void* args[] = {&start, &end, &value};
    return qorvax::UnboxValue<float>(qorvax::DelegateInvoke(ease, args));
}

template <class State> void TweenBehaviour<State>::ApplySpeed(float distance)
{
    if (!TweenArguments::Has(arguments, "speed"))
        return;
    const float speed = TweenArguments::Read<float>(arguments, "speed");
    if (!(speed > 0.0f))
    {
        TovraEngine::Debug::LogError(
            qorvax::StringNew("Tween error: 'speed' must be above 0; the tween keeps its time."));
        return;
    }
    time = std::fabs(distance) / speed;
}

template <class State> float TweenBehaviour<State>::StepSmoothing(qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    return Has(table, "time") ? Read<float>(table, "time") * TweenDefaults::step_time_factor : TweenDefaults::step_time;
}

template <class State>
qorvax::Hashtable* TweenBehaviour<State>::PairTable(const char* key, TovraEngine::Vector3 value, float seconds)
{
    return PairTable(key, qorvax::BoxValue(value), seconds);
}

template <class State>
qorvax::Hashtable* TweenBehaviour<State>::PairTable(const char* key, qorvax::Object* value, float seconds)
{
    auto* args = qorvax::NewArray<qorvax::Object*>(4);
    (*args)[0] = qorvax::StringNew(key);
    (*args)[1] = value;
    (*args)[2] = qorvax::StringNew("time");
    (*args)[3] = qorvax::BoxValue(seconds);
    return MakeArgumentTable(args);
}

template <class State> qorvax::Hashtable* TweenBehaviour<State>::Normalized(qorvax::Hashtable* table)
{
    if (!table)
        qorvax::RaiseNullReference("");
    return NormalizeArguments(table);
}

template <class State>
void TweenBehaviour<State>::LaunchWithCodes(TovraEngine::GameObject* target, qorvax::Hashtable* table,
                                            const char* typeCode, const char* methodCode)
{
    table->set_Item(qorvax::StringNew("type"), qorvax::StringNew(typeCode));
    table->set_Item(qorvax::StringNew("method"), qorvax::StringNew(methodCode));
    Launch(target, table);
}

template <class State> TovraEngine::Rigidbody* TweenBehaviour<State>::HandOverBody()
{
    auto* body = GetComponent<TovraEngine::Rigidbody>();
    if (TovraEngine::Object::op_Implicit(body))
        return body;
    // The body went after the tween started: the transform keeps the step, once reported, rather
    // than every step failing.
    if (!m_BodyLost)
        TovraEngine::Debug::LogError(qorvax::StringNew(
            "Tween error: the rigid body of a running tween was removed; the transform moves instead."));
    m_BodyLost = true;
    return nullptr;
}

template <class State> void TweenBehaviour<State>::HandRotationToBody()
{
    TovraEngine::Rigidbody* body = HandOverBody();
    if (!body)
        return;
    own_transform->set_eulerAngles(pre_update);
    body->MoveRotation(TovraEngine::Quaternion::EulerVector(post_update));
}

template <class State> void TweenBehaviour<State>::HandOverPosition()
{
    post_update = own_transform->get_position();
    HandPositionToBody();
}

template <class State> void TweenBehaviour<State>::HandPositionToBody()
{
    if (!physics)
        return;
    TovraEngine::Rigidbody* body = HandOverBody();
    if (!body)
        return;
    own_transform->set_position(pre_update);
    body->MovePosition(post_update);
}

template <class State>
void TweenBehaviour<State>::TranslateInFrame(TovraEngine::Vector3 displacement, TovraEngine::Vector3 frame)
{
    // Facing a look target turns the object while it moves: its own axes stay those it had when
    // prepared.
    const bool facing = Holds(StepKey::LookTarget);
    const TovraEngine::Vector3 kept = facing ? own_transform->get_eulerAngles() : TovraEngine::Vector3{};
    if (facing)
        own_transform->set_eulerAngles(frame);
    own_transform->Translate(displacement, space);
    if (facing)
        own_transform->set_eulerAngles(kept);
}

template <class State> void TweenBehaviour<State>::LookAtTarget(TovraEngine::Transform* transform, qorvax::Hashtable* table)
{
    using namespace TweenValues;
    qorvax::Object* look = Required(table, "look_target");
    auto up = [table] {
        qorvax::Object* given = TweenArguments::Get(table, "up_vector");
        return given ? qorvax::UnboxValue<Vector3>(given) : TweenDefaults::up_vector;
    };
    if (TovraEngine::Transform* other = AsTransform(look))
        transform->LookAt(other, up());
    else if (qorvax::HoldsExactly<Vector3>(look))
        transform->LookAt(qorvax::UnboxValue<Vector3>(look), up());
}
} // namespace Game
