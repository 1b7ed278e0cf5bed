#pragma once
// The position family: tweens to a position, from one back to where the object stands, by an
// offset and along a path through points; the immediate damped step and Prewarm. A to or path
// tween with `is_local` works in local positions; a by tween always translates.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace TweenValues
{
// The points of a `path` value: a copy of a vector array, or the world positions of a transform
// array read now. An empty value is the null-reference failure, any other the invalid cast.
inline Spline::Points* PathPointsOf(qorvax::Object* value)
{
    if (!value)
        qorvax::RaiseNullReference("");
    if (qorvax::HoldsExactly<Spline::Points>(value))
    {
        auto* given = static_cast<Spline::Points*>(value);
        Spline::Points* points = qorvax::NewArray<Vector3>(given->Length());
        for (int32_t i = 0; i < given->Length(); ++i)
            (*points)[i] = (*given)[i];
        return points;
    }
    return Spline::Positions(qorvax::DownCast<Spline::Transforms>(value));
}

inline bool IsSet(qorvax::Hashtable* table, const char* key)
{
    return TweenArguments::Has(table, key) && TweenArguments::Read<bool>(table, key);
}
} // namespace TweenValues

template <class State>
void TweenBehaviour<State>::TweenPositionTo(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float seconds)
{
    TweenPositionTo(target, PairTable("position", position, seconds));
}

template <class State> void TweenBehaviour<State>::TweenPositionTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    table = Normalized(table);
    // A transform's pose is taken now: the end does not follow it.
    if (TovraEngine::Transform* other = TweenValues::AsTransform(Get(table, "position")))
        TweenValues::KeepPose(table, other, true);
    // A path without points has no start: refused before anything is launched.
    if (Has(table, "path") && TweenValues::PathPointsOf(Get(table, "path"))->Length() == 0)
        qorvax::RaiseIndexOutOfRange();
    LaunchWithCodes(target, table, TweenCodes::kMove, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenPositionFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float seconds)
{
    TweenPositionFrom(target, PairTable("position", position, seconds));
}

template <class State>
void TweenBehaviour<State>::TweenPositionFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Vector3;
    table = Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const bool local = Has(table, "is_local") ? Read<bool>(table, "is_local") : TweenDefaults::is_local;
    // Every key is read before the object moves: a bad one leaves it where it stood.
    const Vector3 here = TweenValues::PositionIn(transform, local);
    if (!Has(table, "path"))
    {
        TweenValues::PlaceIn(transform, local, TweenValues::EndFrom(table, "position", here, &TweenValues::PositionOf));
        table->set_Item(qorvax::StringNew("position"), qorvax::BoxValue(here));
    }
    else
    {
        Spline::Points* given = TweenValues::PathPointsOf(TweenValues::Required(table, "path"));
        const int32_t n = given->Length();
        if (n == 0)
            qorvax::RaiseIndexOutOfRange();
        // A local path holds local positions: the way back is compared and appended in that space.
        const bool back = Vector3::op_Inequality((*given)[n - 1], here);
        Spline::Points* points = qorvax::NewArray<Vector3>(back ? n + 1 : n);
        for (int32_t i = 0; i < n; ++i)
            (*points)[i] = (*given)[i];
        if (back)
            (*points)[n] = here;
        TweenValues::PlaceIn(transform, local, (*points)[0]);
        table->set_Item(qorvax::StringNew("path"), points);
    }
    LaunchWithCodes(target, table, TweenCodes::kMove, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenPositionAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenPositionAdd(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenPositionAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kMove, TweenCodes::kAdd);
}

template <class State>
void TweenBehaviour<State>::TweenPositionBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenPositionBy(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenPositionBy(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchWithCodes(target, Normalized(table), TweenCodes::kMove, TweenCodes::kBy);
}

// A tween that moves nothing and ends on its second step.
template <class State> void TweenBehaviour<State>::Prewarm(TovraEngine::GameObject* target)
{
    TweenPositionBy(target, TovraEngine::Vector3{0.0f, 0.0f, 0.0f}, 0.0f);
}

template <class State> void TweenBehaviour<State>::PreparePositionTo()
{
    vectors3 = qorvax::NewArray<TovraEngine::Vector3>(3);
    auto& v = *vectors3;
    v[0] = TweenValues::PositionIn(own_transform, is_local);
    v[1] = TweenValues::EndFrom(arguments, "position", v[0], &TweenValues::PositionOf);
    if (TweenValues::IsSet(arguments, "orient_to_path"))
        arguments->set_Item(qorvax::StringNew("look_target"), qorvax::BoxValue(v[1]));
    ApplySpeed(TovraEngine::Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::PreparePositionBy()
{
    vectors3 = qorvax::NewArray<TovraEngine::Vector3>(5);
    auto& v = *vectors3;
    v[4] = own_transform->get_eulerAngles();
    v[0] = own_transform->get_position();
    v[3] = v[0];
    v[1] = TweenValues::OffsetFrom(arguments, v[0], &TweenValues::Sum);
    // The unturned offset, also when the move runs along the object's own axes.
    if (TweenValues::IsSet(arguments, "orient_to_path"))
        arguments->set_Item(qorvax::StringNew("look_target"), qorvax::BoxValue(v[1]));
    ApplySpeed(TovraEngine::Vector3::Distance(v[0], v[1]));
}

template <class State> void TweenBehaviour<State>::PreparePositionPath()
{
    using namespace TweenArguments;
    using TovraEngine::Vector3;
    Spline::Points* points = TweenValues::PathPointsOf(TweenValues::Required(arguments, "path"));
    const int32_t n = points->Length();
    if (n == 0)
        qorvax::RaiseIndexOutOfRange();
    if (n == 1)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("Tween error: a path needs two points or more; the tween ends."));
        Retire();
        return;
    }
    // The front point and the curve are in the one space the tween writes.
    const Vector3 here = TweenValues::PositionIn(own_transform, is_local);
    const bool moveToPath = Has(arguments, "move_to_path") ? Read<bool>(arguments, "move_to_path") : true;
    const bool front = moveToPath && Vector3::op_Inequality(here, (*points)[0]);
    Spline::Points* sequence = points;
    if (front)
    {
        sequence = qorvax::NewArray<Vector3>(n + 1);
        (*sequence)[0] = here;
        for (int32_t i = 0; i < n; ++i)
            (*sequence)[i + 1] = (*points)[i];
    }
    vectors3 = Spline::BuildSplinePoints(sequence);
    path = qorvax::New<Path>(vectors3);
    // The length over the control points, end segments included.
    if (Has(arguments, "speed"))
        ApplySpeed(Spline::PathLength(vectors3));
}

template <class State> void TweenBehaviour<State>::ApplyPositionTo()
{
    auto& v = *vectors3;
    if (!EasesDirectly())
    {
        // A curve of the script's own may move the object: the position before is read first.
        pre_update = own_transform->get_position();
        v[2] = Eased(v[0], v[1]);
        // The end exactly, whatever the curve gives at its end.
        TweenValues::PlaceIn(own_transform, is_local, percentage == 1.0f ? v[1] : v[2]);
        HandOverPosition();
        return;
    }
    // Read, write and read again in one crossing. The eased point is kept only once the transform
    // was found, as when the read before failed first.
    const TovraEngine::Vector3 eased = Eased(v[0], v[1]);
    own_transform->SetPositionAndReport(percentage == 1.0f ? v[1] : eased, is_local, pre_update, post_update);
    v[2] = eased;
    HandPositionToBody();
}

template <class State> void TweenBehaviour<State>::ApplyPositionBy()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_position();
    v[2] = Eased(v[0], v[1]);
    // Only the move since the last step: other motion of the object adds to it.
    TranslateInFrame(v[2] - v[3], v[4]);
    v[3] = v[2];
    HandOverPosition();
}

template <class State> void TweenBehaviour<State>::ApplyPositionPath()
{
    using TovraEngine::Mathf;
    pre_update = own_transform->get_position();
    // Clamped: an overshooting curve stays on the path.
    TweenValues::PlaceIn(own_transform, is_local,
                         path->PointAt(Mathf::Clamp(EaseValue(0.0f, 1.0f, percentage), 0.0f, 1.0f)));
    if (Holds(StepKey::OrientToPath) && TweenArguments::Read<bool>(arguments, "orient_to_path"))
    {
        const float ahead = TweenArguments::Has(arguments, "look_ahead") ? TweenArguments::Read<float>(arguments, "look_ahead")
                                                                         : TweenDefaults::look_ahead;
        const float later = Mathf::Min(1.0f, percentage + ahead);
        const TovraEngine::Vector3 look = path->PointAt(Mathf::Clamp(EaseValue(0.0f, 1.0f, later), 0.0f, 1.0f));
        arguments->set_Item(qorvax::StringNew("look_target"), qorvax::BoxValue(look));
    }
    HandOverPosition();
}

template <class State>
void TweenBehaviour<State>::StepPosition(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float seconds)
{
    StepPosition(target, PairTable("position", position, seconds));
}

template <class State> void TweenBehaviour<State>::StepPosition(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    using TovraEngine::Mathf;
    using TovraEngine::Vector3;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    if (!target)
        qorvax::RaiseNullReference("");
    TovraEngine::Transform* transform = target->get_transform();
    const Vector3 before = transform->get_position();
    const float smoothing = StepSmoothing(table);
    const bool local = Has(table, "is_local") ? Read<bool>(table, "is_local") : TweenDefaults::is_local;
    const Vector3 current = TweenValues::PositionIn(transform, local);
    const Vector3 goal = TweenValues::EndFrom(table, "position", current, &TweenValues::PositionOf);
    // No velocity carries over: each call starts from rest.
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    const float x = Mathf::SmoothDamp(current.x, goal.x, vx, smoothing);
    const float y = Mathf::SmoothDamp(current.y, goal.y, vy, smoothing);
    const float z = Mathf::SmoothDamp(current.z, goal.z, vz, smoothing);
    const Vector3 next{x, y, z};
    if (TweenValues::IsSet(table, "orient_to_path"))
        table->set_Item(qorvax::StringNew("look_target"), qorvax::BoxValue(next));
    if (Has(table, "look_target"))
        StepFacing(target, table);
    TweenValues::PlaceIn(transform, local, next);
    auto* body = target->GetComponent<TovraEngine::Rigidbody>();
    if (TovraEngine::Object::op_Implicit(body))
    {
        const Vector3 moved = transform->get_position();
        transform->set_position(before);
        body->MovePosition(moved);
    }
}
} // namespace Game
