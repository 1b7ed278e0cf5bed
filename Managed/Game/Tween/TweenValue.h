#pragma once
// The value family: a float, TovraEngine::Vector2, TovraEngine::Vector3, TovraEngine::Rect or
// TovraEngine::Color carried from `from` to `to` and handed to the `onupdate` callback under
// `onupdateparams`; nothing on the object changes. The step functions move a value one frame toward a target
// at a speed.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace TweenValues
{
// Difference, times speed, times the frame's delta time, plus current: nothing clamps, so a large
// speed passes the target.
inline float StepToward(float current, float target, float speed, float dt)
{
    return current + ((target - current) * speed) * dt;
}
} // namespace TweenValues

template <class State>
void TweenBehaviour<State>::TweenValue(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    table = Normalized(table);
    if (!Has(table, "onupdate") || !Has(table, "from") || !Has(table, "to"))
    {
        TovraEngine::Debug::LogError(
            qorvax::StringNew("Tween error: a value tween needs an 'onupdate' callback and a 'from' and a "
                              "'to' value; nothing is launched."));
        return;
    }
    table->set_Item(qorvax::StringNew("type"), qorvax::StringNew(TweenCodes::kValue));
    qorvax::Object* from = TweenValues::Required(table, "from");
    // The exact run-time type picks the kind, in this order; integers were made floats above.
    const char* kind = qorvax::HoldsExactly<TovraEngine::Vector2>(from)   ? TweenCodes::kVector2
                       : qorvax::HoldsExactly<TovraEngine::Vector3>(from) ? TweenCodes::kVector3
                       : qorvax::HoldsExactly<TovraEngine::Rect>(from)    ? TweenCodes::kRect
                       : qorvax::HoldsExactly<float>(from)                ? TweenCodes::kFloat
                       : qorvax::HoldsExactly<TovraEngine::Color>(from)   ? TweenCodes::kColor
                                                                          : nullptr;
    if (!kind)
    {
        TovraEngine::Debug::LogError(
            qorvax::StringNew("Tween error: a value tween's 'from' must be a float, Vector2, Vector3, Rect "
                              "or Color; nothing is launched."));
        return;
    }
    table->set_Item(qorvax::StringNew("method"), qorvax::StringNew(kind));
    AddDefaultEase(table);
    Launch(target, table);
}

template <class State> void TweenBehaviour<State>::AddDefaultEase(qorvax::Hashtable* table)
{
    if (!TweenArguments::Has(table, "ease_type"))
        table->set_Item(qorvax::StringNew("ease_type"), qorvax::BoxValue(EaseType::Linear));
}

// Start, end, current. A `from` or `to` of another type stops with the invalid cast, what was
// stored before it kept.
template <class State> void TweenBehaviour<State>::PrepareFloatValue()
{
    using TweenArguments::Read;
    floats = qorvax::NewArray<float>(3);
    (*floats)[0] = Read<float>(arguments, "from");
    (*floats)[1] = Read<float>(arguments, "to");
    ApplySpeed((*floats)[0] - (*floats)[1]);
}

template <class State> void TweenBehaviour<State>::PrepareVector2Value()
{
    using TovraEngine::Vector2;
    using TovraEngine::Vector3;
    using TweenArguments::Read;
    vectors2 = qorvax::NewArray<TovraEngine::Vector2>(3);
    auto& v = *vectors2;
    v[0] = Read<TovraEngine::Vector2>(arguments, "from");
    v[1] = Read<TovraEngine::Vector2>(arguments, "to");
    ApplySpeed(TovraEngine::Vector3::Distance({v[0].x, v[0].y, 0.0f}, {v[1].x, v[1].y, 0.0f}));
}

template <class State> void TweenBehaviour<State>::PrepareVector3Value()
{
    using TovraEngine::Vector3;
    using TweenArguments::Read;
    vectors3 = qorvax::NewArray<TovraEngine::Vector3>(3);
    auto& v = *vectors3;
    v[0] = Read<TovraEngine::Vector3>(arguments, "from");
    v[1] = Read<TovraEngine::Vector3>(arguments, "to");
    ApplySpeed(TovraEngine::Vector3::Distance(v[0], v[1]));
}

// Colours and rectangles have no distance: `speed` plays no part.
template <class State> void TweenBehaviour<State>::PrepareColorValue()
{
    using TovraEngine::Color;
    using TweenArguments::Read;
    colors = qorvax::NewArray<qorvax::Array<TovraEngine::Color>*>(1);
    (*colors)[0] = qorvax::NewArray<TovraEngine::Color>(3);
    auto& row = *(*colors)[0];
    row[0] = Read<TovraEngine::Color>(arguments, "from");
    row[1] = Read<TovraEngine::Color>(arguments, "to");
}

template <class State> void TweenBehaviour<State>::PrepareRectValue()
{
    using TovraEngine::Rect;
    using TweenArguments::Read;
    rects = qorvax::NewArray<TovraEngine::Rect>(3);
    (*rects)[0] = Read<TovraEngine::Rect>(arguments, "from");
    (*rects)[1] = Read<TovraEngine::Rect>(arguments, "to");
}

// The value the callback is handed: the end itself once the percentage is 1, whatever the curve
// gives there.
template <class State>
template <class T>
void TweenBehaviour<State>::ReportValue(const T& current, const T& end)
{
    arguments->set_Item(TweenArguments::Key<"onupdateparams">(),
                        qorvax::BoxValue(percentage == 1.0f ? end : current));
}

template <class State> void TweenBehaviour<State>::ApplyFloatValue()
{
    auto& f = *floats;
    f[2] = EaseValue(f[0], f[1], percentage);
    ReportValue(f[2], f[1]);
}

template <class State> void TweenBehaviour<State>::ApplyVector2Value()
{
    auto& v = *vectors2;
    const float x = EaseValue(v[0].x, v[1].x, percentage);
    const float y = EaseValue(v[0].y, v[1].y, percentage);
    v[2] = {x, y};
    ReportValue(v[2], v[1]);
}

template <class State> void TweenBehaviour<State>::ApplyVector3Value()
{
    auto& v = *vectors3;
    v[2] = Eased(v[0], v[1]);
    ReportValue(v[2], v[1]);
}

template <class State> void TweenBehaviour<State>::ApplyColorValue()
{
    auto& row = *(*colors)[0];
    row[2] = EasedColor(row[0], row[1]);
    ReportValue(row[2], row[1]);
}

template <class State> void TweenBehaviour<State>::ApplyRectValue()
{
    auto& r = *rects;
    r[2].set_x(EaseValue(r[0].get_x(), r[1].get_x(), percentage));
    r[2].set_y(EaseValue(r[0].get_y(), r[1].get_y(), percentage));
    r[2].set_width(EaseValue(r[0].get_width(), r[1].get_width(), percentage));
    r[2].set_height(EaseValue(r[0].get_height(), r[1].get_height(), percentage));
    ReportValue(r[2], r[1]);
}

template <class State>
TovraEngine::Color TweenBehaviour<State>::EasedColor(TovraEngine::Color start, TovraEngine::Color end)
{
    const float r = EaseValue(start.r, end.r, percentage);
    const float g = EaseValue(start.g, end.g, percentage);
    const float b = EaseValue(start.b, end.b, percentage);
    const float a = EaseValue(start.a, end.a, percentage);
    return {r, g, b, a};
}

template <class State> float TweenBehaviour<State>::StepFloat(float current, float target, float speed)
{
    return TweenValues::StepToward(current, target, speed, TovraEngine::Time::get_deltaTime());
}

template <class State>
TovraEngine::Vector2 TweenBehaviour<State>::StepVector2(TovraEngine::Vector2 current,
                                                        TovraEngine::Vector2 target, float speed)
{
    using TweenValues::StepToward;
    const float dt = TovraEngine::Time::get_deltaTime();
    return {StepToward(current.x, target.x, speed, dt), StepToward(current.y, target.y, speed, dt)};
}

template <class State>
TovraEngine::Vector3 TweenBehaviour<State>::StepVector3(TovraEngine::Vector3 current,
                                                        TovraEngine::Vector3 target, float speed)
{
    using TweenValues::StepToward;
    const float dt = TovraEngine::Time::get_deltaTime();
    return {StepToward(current.x, target.x, speed, dt), StepToward(current.y, target.y, speed, dt),
            StepToward(current.z, target.z, speed, dt)};
}

template <class State>
TovraEngine::Rect TweenBehaviour<State>::StepRect(TovraEngine::Rect current, TovraEngine::Rect target,
                                                  float speed)
{
    using TweenValues::StepToward;
    const float dt = TovraEngine::Time::get_deltaTime();
    TovraEngine::Rect result = current;
    result.set_x(StepToward(current.get_x(), target.get_x(), speed, dt));
    result.set_y(StepToward(current.get_y(), target.get_y(), speed, dt));
    result.set_width(StepToward(current.get_width(), target.get_width(), speed, dt));
    result.set_height(StepToward(current.get_height(), target.get_height(), speed, dt));
    return result;
}
} // namespace Game
