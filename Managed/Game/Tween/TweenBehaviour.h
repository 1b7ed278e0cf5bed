#pragma once
// The one implementation of the tween component. It exists as two script classes with identical
// behaviour, TweenComponent and TweenComponentCopy; each instantiation over its own `State`
// keeps its own static state (registry of running tables, defaults), so a tween launched through
// one class is seen only by that class's operations.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Tween/EaseType.h"
#include "Managed/Game/Tween/EasingCurves.h"
#include "Managed/Game/Tween/PathSpline.h"
#include "Managed/Game/Tween/TweenArguments.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
// `State` names the class (kClassName, kPathClassName) and holds its static state.
template <class State> class TweenBehaviour : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kPathClassName = State::kPathClassName;
    using Path = CatmullRomPath<TweenBehaviour>;

    // Set once, before first use, and never changed; per class.
    struct TweenDefaults
    {
        static constexpr float time = 1.0f;
        static constexpr float delay = 0.0f;
        static constexpr ColorProperty color_property = ColorProperty::_Color;
        static constexpr EaseType ease_type = EaseType::EaseOutExpo;
        static constexpr bool is_local = false;
        static constexpr TovraEngine::Space space = TovraEngine::Space::Self;
        static constexpr bool use_real_time = false;
        static constexpr TovraEngine::Color line_color{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr float step_time_factor = 0.05f;
        static constexpr float step_time = 0.05f;
        static constexpr int32_t screen_fade_depth = 999999;
        static constexpr float look_ahead = 0.05f;
        static constexpr TovraEngine::Vector3 up_vector{0.0f, 1.0f, 0.0f};
    };

    // The tables of this class's tweens, the most recently launched first.
    static qorvax::List<qorvax::Hashtable*>* Registry()
    {
        if (!State::s_Registry)
            State::s_Registry = qorvax::New<qorvax::List<qorvax::Hashtable*>>();
        return State::s_Registry;
    }

    qorvax::Hashtable* arguments;
    qorvax::String* id;
    qorvax::String* type;
    qorvax::String* name;
    qorvax::String* method;
    float time;
    bool physics;
    float delay;
    ColorProperty color_property;
    LoopType loop_type;
    EaseType ease_type;
    TovraEngine::Space space;
    bool is_local;
    bool use_real_time;
    EasingFunction* ease;

    static qorvax::Hashtable* MakeArgumentTable(qorvax::Array<qorvax::Object*>* args)
    {
        return TweenArguments::MakeArgumentTable(args);
    }
    static qorvax::Hashtable* NormalizeArguments(qorvax::Hashtable* table)
    {
        return TweenArguments::NormalizeArguments(table);
    }
    static qorvax::String* MakeTweenId() { return TweenArguments::MakeTweenId(); }

    // From the component's wake-up: finds its table (the newest naming its game object) and copies
    // the shared keys, filling absent ones from the defaults. A value of the wrong type stops the
    // read with its cast error; enumeration keys fall back with a warning instead.
    void ReadArguments()
    {
        using namespace TweenArguments;
        TovraEngine::GameObject* own = get_gameObject();
        for (qorvax::Hashtable* table : *Registry())
        {
            auto* target = qorvax::DownCast<TovraEngine::GameObject>(Get(table, "target"));
            if (TovraEngine::Object::op_Equality(target, own))
            {
                arguments = table;
                break;
            }
        }
        if (!arguments)
            qorvax::RaiseNullReference("");
        id = ReadText(arguments, "id");
        type = ReadText(arguments, "type");
        name = ReadText(arguments, "name");
        method = ReadText(arguments, "method");
        time = Has(arguments, "time") ? Read<float>(arguments, "time") : TweenDefaults::time;
        if (TovraEngine::Object::op_Implicit(GetComponent<TovraEngine::Rigidbody>()))
            physics = true;
        delay = Has(arguments, "delay") ? Read<float>(arguments, "delay") : TweenDefaults::delay;
        color_property = ReadEnum<ColorProperty>("color_property", ColorProperty::_Color, TweenDefaults::color_property,
                                                 "colour property");
        loop_type = ReadEnum<LoopType>("loop_type", LoopType::None, LoopType::None, "loop type");
        ease_type = ReadEnum<EaseType>("ease_type", TweenDefaults::ease_type, TweenDefaults::ease_type, "ease type");
        space = ReadEnum<TovraEngine::Space>("space", TweenDefaults::space, TweenDefaults::space, "space");
        is_local = Has(arguments, "is_local") ? Read<bool>(arguments, "is_local") : TweenDefaults::is_local;
        use_real_time = Has(arguments, "use_real_time") ? Read<bool>(arguments, "use_real_time")
                                                        : TweenDefaults::use_real_time;
        SelectEasing();
    }

    // Values 0 to 31 bind `ease` to the curve method of the member's name; any other value
    // (Punch included) leaves it empty.
    void SelectEasing()
    {
        const auto value = static_cast<int32_t>(ease_type);
        if (value < 0 || value > 31)
            return;
        qorvax::Class* self = qorvax::ClassOf<TweenBehaviour>();
        const qorvax::Method* curve =
            self->GetMethod(qorvax::EnumToString(qorvax::ClassOf<EaseType>(), value), 3);
        ease = static_cast<EasingFunction*>(qorvax::DelegateCreate(qorvax::ClassOf<EasingFunction>(), this, curve));
    }

    template <Easing::Curve F> float Ease(float start, float end, float value) { return F(start, end, value); }
    static float AngleLerp(float start, float end, float value) { return Easing::AngleLerp(start, end, value); }
    static float PunchCurve(float amplitude, float value) { return Easing::PunchCurve(amplitude, value); }

    static Spline::Points* BuildSplinePoints(Spline::Points* path) { return Spline::BuildSplinePoints(path); }
    static TovraEngine::Vector3 SplinePoint(Spline::Points* points, float t) { return Spline::SplinePoint(points, t); }
    static float PathLength(Spline::Points* path) { return Spline::PathLength(path); }
    static float PathLengthOfTransforms(Spline::Transforms* path) { return Spline::PathLength(path); }
    static TovraEngine::Vector3 PathPoint(Spline::Points* path, float t) { return Spline::PathPoint(path, t); }
    static TovraEngine::Vector3 PathPointOfTransforms(Spline::Transforms* path, float t)
    {
        return Spline::PathPoint(path, t);
    }
    static void PlaceOnPath(TovraEngine::GameObject* target, Spline::Points* path, float t)
    {
        Spline::PlaceOnPath(target, path, t);
    }
    static void PlaceOnPath(TovraEngine::GameObject* target, Spline::Transforms* path, float t)
    {
        Spline::PlaceOnPath(target, path, t);
    }
    static void PlaceOnPath(TovraEngine::Transform* target, Spline::Points* path, float t)
    {
        Spline::PlaceOnPath(target, path, t);
    }
    static void PlaceOnPath(TovraEngine::Transform* target, Spline::Transforms* path, float t)
    {
        Spline::PlaceOnPath(target, path, t);
    }

    QORVAX_CLASS(TweenBehaviour, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", State::kClassName)
    {
        c.StaticField("tweens", &State::s_Registry, qorvax::kFieldPrivate);
        c.Field("arguments", &TweenBehaviour::arguments);
        c.Field("id", &TweenBehaviour::id);
        c.Field("type", &TweenBehaviour::type);
        c.Field("name", &TweenBehaviour::name);
        c.Field("method", &TweenBehaviour::method);
        c.Field("time", &TweenBehaviour::time);
        c.Field("physics", &TweenBehaviour::physics);
        c.Field("delay", &TweenBehaviour::delay);
        c.Field("color_property", &TweenBehaviour::color_property);
        c.Field("loop_type", &TweenBehaviour::loop_type);
        c.Field("ease_type", &TweenBehaviour::ease_type);
        c.Field("space", &TweenBehaviour::space);
        c.Field("is_local", &TweenBehaviour::is_local);
        c.Field("use_real_time", &TweenBehaviour::use_real_time);
        c.Field("ease", &TweenBehaviour::ease);
        c.Method("MakeArgumentTable", &TweenBehaviour::MakeArgumentTable);
        c.Method("NormalizeArguments", &TweenBehaviour::NormalizeArguments);
        c.Method("MakeTweenId", &TweenBehaviour::MakeTweenId);
        c.Method("ReadArguments", &TweenBehaviour::ReadArguments);
        c.Method("SelectEasing", &TweenBehaviour::SelectEasing);
        DeclareCurves(c);
        c.Method("AngleLerp", &TweenBehaviour::AngleLerp);
        c.Method("PunchCurve", &TweenBehaviour::PunchCurve);
        c.Method("BuildSplinePoints", &TweenBehaviour::BuildSplinePoints);
        c.Method("SplinePoint", &TweenBehaviour::SplinePoint);
        c.Method("PathLength", &TweenBehaviour::PathLength);
        c.Method("PathLength", &TweenBehaviour::PathLengthOfTransforms);
        c.Method("PathPoint", &TweenBehaviour::PathPoint);
        c.Method("PathPoint", &TweenBehaviour::PathPointOfTransforms);
        c.Method("PlaceOnPath",
                 static_cast<void (*)(TovraEngine::GameObject*, Spline::Points*, float)>(&TweenBehaviour::PlaceOnPath));
        c.Method("PlaceOnPath", static_cast<void (*)(TovraEngine::GameObject*, Spline::Transforms*, float)>(
                                    &TweenBehaviour::PlaceOnPath));
        c.Method("PlaceOnPath",
                 static_cast<void (*)(TovraEngine::Transform*, Spline::Points*, float)>(&TweenBehaviour::PlaceOnPath));
        c.Method("PlaceOnPath", static_cast<void (*)(TovraEngine::Transform*, Spline::Transforms*, float)>(
                                    &TweenBehaviour::PlaceOnPath));
    }

private:
    template <class E> E ReadEnum(const char* key, E fallback, E absent, const char* role)
    {
        if (!TweenArguments::Has(arguments, key))
            return absent;
        return static_cast<E>(TweenArguments::ReadEnumeration(arguments, key, qorvax::ClassOf<E>(),
                                                              static_cast<int64_t>(fallback), role));
    }

    // One method per selectable curve, named as its EaseType member, for SelectEasing to bind.
    template <class Builder> static void DeclareCurves(Builder& c)
    {
        using namespace Easing;
        c.Method("EaseInQuad", &TweenBehaviour::Ease<&EaseInQuad>);
        c.Method("EaseOutQuad", &TweenBehaviour::Ease<&EaseOutQuad>);
        c.Method("EaseInOutQuad", &TweenBehaviour::Ease<&EaseInOutQuad>);
        c.Method("EaseInCubic", &TweenBehaviour::Ease<&EaseInCubic>);
        c.Method("EaseOutCubic", &TweenBehaviour::Ease<&EaseOutCubic>);
        c.Method("EaseInOutCubic", &TweenBehaviour::Ease<&EaseInOutCubic>);
        c.Method("EaseInQuart", &TweenBehaviour::Ease<&EaseInQuart>);
        c.Method("EaseOutQuart", &TweenBehaviour::Ease<&EaseOutQuart>);
        c.Method("EaseInOutQuart", &TweenBehaviour::Ease<&EaseInOutQuart>);
        c.Method("EaseInQuint", &TweenBehaviour::Ease<&EaseInQuint>);
        c.Method("EaseOutQuint", &TweenBehaviour::Ease<&EaseOutQuint>);
        c.Method("EaseInOutQuint", &TweenBehaviour::Ease<&EaseInOutQuint>);
        c.Method("EaseInSine", &TweenBehaviour::Ease<&EaseInSine>);
        c.Method("EaseOutSine", &TweenBehaviour::Ease<&EaseOutSine>);
        c.Method("EaseInOutSine", &TweenBehaviour::Ease<&EaseInOutSine>);
        c.Method("EaseInExpo", &TweenBehaviour::Ease<&EaseInExpo>);
        c.Method("EaseOutExpo", &TweenBehaviour::Ease<&EaseOutExpo>);
        c.Method("EaseInOutExpo", &TweenBehaviour::Ease<&EaseInOutExpo>);
        c.Method("EaseInCirc", &TweenBehaviour::Ease<&EaseInCirc>);
        c.Method("EaseOutCirc", &TweenBehaviour::Ease<&EaseOutCirc>);
        c.Method("EaseInOutCirc", &TweenBehaviour::Ease<&EaseInOutCirc>);
        c.Method("Linear", &TweenBehaviour::Ease<&Linear>);
        c.Method("Spring", &TweenBehaviour::Ease<&Spring>);
        c.Method("EaseInBounce", &TweenBehaviour::Ease<&EaseInBounce>);
        c.Method("EaseOutBounce", &TweenBehaviour::Ease<&EaseOutBounce>);
        c.Method("EaseInOutBounce", &TweenBehaviour::Ease<&EaseInOutBounce>);
        c.Method("EaseInBack", &TweenBehaviour::Ease<&EaseInBack>);
        c.Method("EaseOutBack", &TweenBehaviour::Ease<&EaseOutBack>);
        c.Method("EaseInOutBack", &TweenBehaviour::Ease<&EaseInOutBack>);
        c.Method("EaseInElastic", &TweenBehaviour::Ease<&EaseInElastic>);
        c.Method("EaseOutElastic", &TweenBehaviour::Ease<&EaseOutElastic>);
        c.Method("EaseInOutElastic", &TweenBehaviour::Ease<&EaseInOutElastic>);
    }
};
} // namespace Game
