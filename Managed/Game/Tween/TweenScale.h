#pragma once
// The scale family: the local scale to a value, from one back to the current, by added offsets
// or by factors, and the immediate damped step.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace TweenValues
{
inline Vector3 LocalScaleOf(TovraEngine::Transform* transform)
{
    return transform->get_localScale();
}

// The scale under `scale` (a transform's local scale, a vector; another value keeps `base`), or
// `base` with the per-axis keys put in.
inline Vector3 ScaleFrom(qorvax::Hashtable* table, Vector3 base)
{
    return EndFrom(table, "scale", base, &LocalScaleOf);
}
} // namespace TweenValues

template <class State>
void TweenBehaviour<State>::TweenScaleTo(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float seconds)
{
    TweenScaleTo(target, PairTable("scale", scale, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScaleTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    table = Normalized(table);
    // A transform's pose is taken now: the end does not follow it.
    if (TovraEngine::Transform* other = TweenValues::AsTransform(TweenArguments::Get(table, "scale")))
        TweenValues::KeepPose(table, other, true);
    LaunchWithCodes(target, table, TweenCodes::kScale, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenScaleFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float seconds)
{
    TweenScaleFrom(target, PairTable("scale", scale, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScaleFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    table = Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const TovraEngine::Vector3 prior = transform->get_localScale();
    // The start shows from the call on, through any delay.
    transform->set_localScale(TweenValues::ScaleFrom(table, prior));
    table->set_Item(qorvax::StringNew("scale"), qorvax::BoxValue(prior));
    LaunchWithCodes(target, table, TweenCodes::kScale, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenScaleAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenScaleAdd(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScaleAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kScale, TweenCodes::kAdd);
}

template <class State>
void TweenBehaviour<State>::TweenScaleBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenScaleBy(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScaleBy(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kScale, TweenCodes::kBy);
}

template <class State> void TweenBehaviour<State>::PrepareScaleTo()
{
    vectors3 = qorvax::NewArray<TovraEngine::Vector3>(3);
    auto& v = *vectors3;
    v[0] = own_transform->get_localScale();
    v[1] = TweenValues::ScaleFrom(arguments, v[0]);
    ApplySpeed(TovraEngine::Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::PrepareScaleBy()
{
    PrepareScaleWith([](float scale, float factor) { return scale * factor; });
}

template <class State> void TweenBehaviour<State>::PrepareScaleAdd()
{
    PrepareScaleWith(&TweenValues::Sum);
}

template <class State> template <class Combine> void TweenBehaviour<State>::PrepareScaleWith(Combine combine)
{
    using TovraEngine::Vector3;
    vectors3 = qorvax::NewArray<Vector3>(3);
    auto& v = *vectors3;
    v[0] = own_transform->get_localScale();
    v[1] = TweenValues::OffsetFrom(arguments, v[0], combine);
    ApplySpeed(Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::ApplyScaleTo()
{
    auto& v = *vectors3;
    v[2] = Eased(v[0], v[1]);
    // The end exactly, whatever the curve gives at its end.
    own_transform->set_localScale(percentage == 1.0f ? v[1] : v[2]);
}

template <class State>
void TweenBehaviour<State>::StepScale(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float seconds)
{
    StepScale(target, PairTable("scale", scale, seconds));
}

template <class State> void TweenBehaviour<State>::StepScale(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Mathf;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    const float smoothing = StepSmoothing(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const TovraEngine::Vector3 current = transform->get_localScale();
    const TovraEngine::Vector3 goal = TweenValues::ScaleFrom(table, current);
    // No velocity carries over: each call starts from rest.
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    const float x = Mathf::SmoothDamp(current.x, goal.x, vx, smoothing);
    const float y = Mathf::SmoothDamp(current.y, goal.y, vy, smoothing);
    const float z = Mathf::SmoothDamp(current.z, goal.z, vz, smoothing);
    transform->set_localScale({x, y, z});
}
} // namespace Game
