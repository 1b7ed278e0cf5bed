#pragma once
// The rotation family: tweens to, from, by added degrees and by whole turns, and the immediate
// damped step. Angles are Euler angles in degrees.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
template <class State>
void TweenBehaviour<State>::TweenRotationTo(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float seconds)
{
    TweenRotationTo(target, PairTable("rotation", rotation, seconds));
}

template <class State> void TweenBehaviour<State>::TweenRotationTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    table = Normalized(table);
    // A transform's pose is taken now: the end does not follow it.
    if (TovraEngine::Transform* other = TweenValues::AsTransform(Get(table, "rotation")))
        TweenValues::KeepPose(table, other, true);
    LaunchWithCodes(target, table, TweenCodes::kRotate, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenRotationFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float seconds)
{
    TweenRotationFrom(target, PairTable("rotation", rotation, seconds));
}

template <class State>
void TweenBehaviour<State>::TweenRotationFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Vector3;
    table = Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const bool local = Has(table, "is_local") ? Read<bool>(table, "is_local") : TweenDefaults::is_local;
    const Vector3 start = local ? transform->get_localEulerAngles() : transform->get_eulerAngles();
    const Vector3 from = TweenValues::EndFrom(table, "rotation", start, &TweenValues::EulerAnglesOf);
    if (local)
        transform->set_localEulerAngles(from);
    else
        transform->set_eulerAngles(from);
    table->set_Item(qorvax::StringNew("rotation"), qorvax::BoxValue(start));
    LaunchWithCodes(target, table, TweenCodes::kRotate, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenRotationAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenRotationAdd(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenRotationAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kRotate, TweenCodes::kAdd);
}

template <class State>
void TweenBehaviour<State>::TweenRotationBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenRotationBy(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenRotationBy(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kRotate, TweenCodes::kBy);
}

template <class State> void TweenBehaviour<State>::PrepareRotationTo()
{
    using TovraEngine::Vector3;
    vectors3 = qorvax::NewArray<Vector3>(3);
    auto& v = *vectors3;
    v[0] = is_local ? own_transform->get_localEulerAngles() : own_transform->get_eulerAngles();
    v[1] = TweenValues::WrapToward(v[0], TweenValues::EndFrom(arguments, "rotation", v[0], &TweenValues::EulerAnglesOf));
    ApplySpeed(Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::PrepareRotationAdd()
{
    PrepareRotationTurn(1.0f);
}

// Whole turns: every amount counts 360 degrees.
template <class State> void TweenBehaviour<State>::PrepareRotationBy()
{
    PrepareRotationTurn(360.0f);
}

template <class State> void TweenBehaviour<State>::PrepareRotationTurn(float degreesPerUnit)
{
    using TovraEngine::Vector3;
    vectors3 = qorvax::NewArray<Vector3>(4);
    auto& v = *vectors3;
    // World angles also for a local tween: the turn is applied in `space`.
    v[0] = own_transform->get_eulerAngles();
    v[3] = v[0];
    v[1] = TweenValues::OffsetFrom(arguments, v[0],
                                   [degreesPerUnit](float angle, float units) { return angle + units * degreesPerUnit; });
    ApplySpeed(Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::ApplyRotationTo()
{
    using TovraEngine::Quaternion;
    auto& v = *vectors3;
    pre_update = own_transform->get_eulerAngles();
    v[2] = Eased(v[0], v[1]);
    // The end exactly, whatever the curve gives at its end.
    const Quaternion rotation = Quaternion::EulerVector(percentage == 1.0f ? v[1] : v[2]);
    if (is_local)
        own_transform->set_localRotation(rotation);
    else
        own_transform->set_rotation(rotation);
    post_update = own_transform->get_eulerAngles();
    if (physics)
        HandRotationToBody();
}

template <class State> void TweenBehaviour<State>::ApplyRotationAdd()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_eulerAngles();
    v[2] = Eased(v[0], v[1]);
    // Only the turn since the last step: the object may be turned by others meanwhile.
    own_transform->Rotate(v[2] - v[3], space);
    v[3] = v[2];
    post_update = own_transform->get_eulerAngles();
    if (physics)
        HandRotationToBody();
}

template <class State>
void TweenBehaviour<State>::StepRotation(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float seconds)
{
    StepRotation(target, PairTable("rotation", rotation, seconds));
}

template <class State> void TweenBehaviour<State>::StepRotation(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Mathf;
    using TovraEngine::Vector3;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const Vector3 initial = transform->get_eulerAngles();
    const float smoothing = StepSmoothing(table);
    const bool local = Has(table, "is_local") ? Read<bool>(table, "is_local") : TweenDefaults::is_local;
    const Vector3 current = local ? transform->get_localEulerAngles() : initial;
    Vector3 goal{};
    if (Has(table, "rotation"))
        goal = TweenValues::VectorOf(TweenValues::Required(table, "rotation"), goal, &TweenValues::EulerAnglesOf);
    // No velocity carries over: each call starts from rest.
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    const float x = Mathf::SmoothDampAngle(current.x, goal.x, vx, smoothing);
    const float y = Mathf::SmoothDampAngle(current.y, goal.y, vy, smoothing);
    const float z = Mathf::SmoothDampAngle(current.z, goal.z, vz, smoothing);
    if (local)
        transform->set_localEulerAngles({x, y, z});
    else
        transform->set_eulerAngles({x, y, z});
    auto* body = target->GetComponent<TovraEngine::Rigidbody>();
    if (TovraEngine::Object::op_Implicit(body))
    {
        const Vector3 turned = transform->get_eulerAngles();
        transform->set_eulerAngles(initial);
        body->MoveRotation(TovraEngine::Quaternion::EulerVector(turned));
    }
}
} // namespace Game
