#pragma once
// The facing family: turning an object's forward axis toward `look_target`, a transform or a
// world point. The facing angles come from the engine's look-at on the real transform, read back
// and undone at once, so the object shows no jump.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
template <class State>
void TweenBehaviour<State>::TweenFacingTo(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float seconds)
{
    TweenFacingTo(target, PairTable("look_target", point, seconds));
}

template <class State> void TweenBehaviour<State>::TweenFacingTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    table = Normalized(table);
    // Kept in the table for the conflict check against other facing tweens; the preparer reads
    // the look target itself. Without one the launch goes on: the preparer reports it. A
    // destroyed transform has no pose: its tween turns nowhere.
    if (Has(table, "look_target"))
        if (TovraEngine::Transform* other = TweenValues::AsTransform(TweenValues::Required(table, "look_target"));
            TovraEngine::Object::op_Implicit(other))
            TweenValues::KeepPose(table, other, false);
    LaunchWithCodes(target, table, TweenCodes::kLook, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenFacingFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float seconds)
{
    TweenFacingFrom(target, PairTable("look_target", point, seconds));
}

template <class State>
void TweenBehaviour<State>::TweenFacingFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Vector3;
    table = Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const Vector3 before = transform->get_eulerAngles();
    // The rotation tween of a local table turns the local angles: it goes back to the former ones
    // of that space, not to world angles taken as local.
    const bool local = Has(table, "is_local") ? Read<bool>(table, "is_local") : TweenDefaults::is_local;
    const Vector3 former = local ? transform->get_localEulerAngles() : before;
    LookAtTarget(transform, table);
    if (Has(table, "turn_axis"))
        transform->set_eulerAngles(TweenValues::TurnAxis(table, before, transform->get_eulerAngles()));
    table->set_Item(qorvax::StringNew("rotation"), qorvax::BoxValue(former));
    LaunchWithCodes(target, table, TweenCodes::kRotate, TweenCodes::kTo);
}

template <class State> void TweenBehaviour<State>::PrepareFacingTo()
{
    using TovraEngine::Vector3;
    vectors3 = qorvax::NewArray<Vector3>(3);
    auto& v = *vectors3;
    v[0] = own_transform->get_eulerAngles();
    if (!TweenArguments::Has(arguments, "look_target"))
    {
        TovraEngine::Debug::LogError(
            qorvax::StringNew("Tween error: a facing tween needs a 'look_target'; the tween ends."));
        Retire();
    }
    else
    {
        LookAtTarget(own_transform, arguments);
    }
    v[1] = own_transform->get_eulerAngles();
    own_transform->set_eulerAngles(v[0]);
    v[1] = TweenValues::TurnAxis(arguments, v[0], v[1]);
    v[1] = TweenValues::WrapToward(v[0], v[1]);
    ApplySpeed(Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::ApplyFacingTo()
{
    auto& v = *vectors3;
    v[2] = Eased(v[0], v[1]);
    // The facing angles are world angles: a local rotation gets them in the parent's space.
    const TovraEngine::Quaternion rotation = TovraEngine::Quaternion::EulerVector(v[2]);
    if (is_local)
        own_transform->set_localRotation(TweenValues::InParentSpace(own_transform, rotation));
    else
        own_transform->set_rotation(rotation);
}

template <class State>
void TweenBehaviour<State>::StepFacing(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float seconds)
{
    StepFacing(target, PairTable("look_target", point, seconds));
}

template <class State> void TweenBehaviour<State>::StepFacing(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Mathf;
    using TovraEngine::Vector3;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    // Facing is quicker than the time of the move it goes with.
    constexpr float kFacingShare = 0.15f;
    float smoothing = TweenDefaults::step_time;
    if (Has(table, "facing_time"))
        smoothing = Read<float>(table, "facing_time") * TweenDefaults::step_time_factor;
    else if (Has(table, "time"))
    {
        const float share = Read<float>(table, "time") * kFacingShare;
        smoothing = share * TweenDefaults::step_time_factor;
    }
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const Vector3 start = transform->get_eulerAngles();
    if (!Has(table, "look_target"))
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("Tween error: StepFacing needs a 'look_target'; nothing turns."));
        return;
    }
    LookAtTarget(transform, table);
    const Vector3 facing = transform->get_eulerAngles();
    transform->set_eulerAngles(start);
    // No velocity carries over: each call starts from rest.
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    const float x = Mathf::SmoothDampAngle(start.x, facing.x, vx, smoothing);
    const float y = Mathf::SmoothDampAngle(start.y, facing.y, vy, smoothing);
    const float z = Mathf::SmoothDampAngle(start.z, facing.z, vz, smoothing);
    transform->set_eulerAngles({x, y, z});
    if (Has(table, "turn_axis"))
        transform->set_eulerAngles(TweenValues::TurnAxis(table, start, transform->get_eulerAngles()));
}

template <class State> void TweenBehaviour<State>::LateUpdate()
{
    using namespace TweenCodes;
    if (!arguments || !is_running || !Holds(StepKey::LookTarget))
        return;
    if (qorvax::StringEquals(type, qorvax::StringNew(kMove)) || qorvax::StringEquals(type, qorvax::StringNew(kShake)) ||
        qorvax::StringEquals(type, qorvax::StringNew(kPunch)))
        StepFacing(get_gameObject(), arguments);
}
} // namespace Game
