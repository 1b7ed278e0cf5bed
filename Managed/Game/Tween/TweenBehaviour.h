#pragma once
// The one implementation of the tween component. It exists as two script classes with identical
// behaviour, TweenComponent and TweenComponentCopy; each instantiation over its own `State`
// keeps its own static state (registry of running tables, defaults), so a tween launched through
// one class is seen only by that class's operations.
#include <array>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Tween/EaseType.h"
#include "Managed/Game/Tween/EasingCurves.h"
#include "Managed/Game/Tween/PathDrawing.h"
#include "Managed/Game/Tween/PathSpline.h"
#include "Managed/Game/Tween/TweenArguments.h"
#include "Managed/Game/Tween/TweenDispatch.h"
#include "Managed/Game/Tween/TweenRoutine.h"
#include "Managed/Game/Tween/TweenStepKeys.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace Game
{
// `State` names the class (kClassName, kPathClassName) and holds its static state: the registry,
// the screen-fade object and the fade texture that AddScreenFade made.
template <class State> class TweenBehaviour : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kPathClassName = State::kPathClassName;
    static constexpr const char* kRoutineClassName = State::kRoutineClassName;
    using Path = CatmullRomPath<TweenBehaviour>;
    using Routine = TweenRoutine<TweenBehaviour>;
    // An applier bound to its component: writes the animated property for `percentage`.
    using ApplyFunction = void (*)(TweenBehaviour&);
    // What the dispatch runs for one row: the preparer once when the tween first begins (it fills
    // the scratch values, or retires the tween), the applier on every step.
    struct Route
    {
        void (*prepare)(TweenBehaviour&);
        ApplyFunction apply;
    };

    // The class's dispatch table, by row. A row without a route is a family not built in.
    static std::array<Route, kTweenRowCount>& Routes()
    {
        static std::array<Route, kTweenRowCount> routes = FamilyRoutes();
        return routes;
    }
    // The rows of the families built in (TweenRoutes.h).
    static std::array<Route, kTweenRowCount> FamilyRoutes();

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
    // The registry without the tables whose target object was destroyed: nothing else removes
    // them, and every walk would fail on them.
    static qorvax::List<qorvax::Hashtable*>* LiveRegistry();

    // The fields. The runtime knows them in the order QORVAX_CLASS declares them; they are laid out
    // with what every step reads first, so that a frame of many tweens touches few cache lines of
    // each.
    bool is_running;
    bool physics;
    bool reverse;
    bool is_local;
    bool use_real_time;
    float percentage;
    float running_time;
    float time;
    qorvax::Hashtable* arguments;
    TovraEngine::Transform* own_transform;
    EasingFunction* ease;
    ApplyFunction apply;
    qorvax::Array<TovraEngine::Vector3>* vectors3;

private:
    // What a step reads besides the fields: the keys it tests, found in `arguments` (reported to
    // the collector with the bound delegate, see VisitReferences), and the curve of that delegate:
    // while `ease` is the delegate SelectEasing made the appliers call the curve directly, without
    // a reflective call and a boxed result per axis, and ease a vector's axes together.
    StepKeyPresence m_StepKeys;
    EasingFunction* m_BoundEase = nullptr;
    Easing::Curve m_BoundCurve = nullptr;
    Easing::AxesCurve m_BoundAxes = nullptr;

public:
    TovraEngine::Vector3 pre_update;
    TovraEngine::Vector3 post_update;
    qorvax::String* id;
    qorvax::String* type;
    qorvax::String* method;
    EaseType ease_type;
    float delay;
    LoopType loop_type;
    bool is_paused;
    qorvax::String* name;
    float delay_started;
    bool restarted;
    bool begin_after_wait;
    TovraEngine::Space space;
    TovraEngine::AudioSource* audio_source;
    qorvax::Array<TovraEngine::Vector2>* vectors2;
    qorvax::Array<qorvax::Array<TovraEngine::Color>*>* colors;
    qorvax::Array<float>* floats;
    qorvax::Array<TovraEngine::Rect>* rects;
    Path* path;
    ColorProperty color_property;
    float last_real_time;

    // Lifecycle (TweenLifecycle.h).
    // Registers the normalised table, codes written, at the front and adds a component for it.
    static TweenBehaviour* Launch(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void Awake();
    qorvax::IEnumerator* Start();
    qorvax::IEnumerator* WaitDelay();
    qorvax::IEnumerator* RestartAfterDelay();
    void RestartDelay();
    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnEnable();
    void OnDisable();
    void Retire();
    // One step of a routine of this component; the wait to yield, or null when it is done.
    qorvax::Object* Resume(TweenRoutineKind kind, bool resumed);

    // Control of launched tweens (TweenControl.h). `type` filters are case-insensitive prefixes of
    // the type and method codes together; names match exactly.
    static void ResumeTweens(TovraEngine::GameObject* target);
    static void ResumeTweens(TovraEngine::GameObject* target, bool include_children);
    static void ResumeTweens(TovraEngine::GameObject* target, qorvax::String* type);
    static void ResumeTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children);
    static void ResumeTweens();
    static void ResumeTweens(qorvax::String* type);
    static void PauseTweens(TovraEngine::GameObject* target);
    static void PauseTweens(TovraEngine::GameObject* target, bool include_children);
    static void PauseTweens(TovraEngine::GameObject* target, qorvax::String* type);
    static void PauseTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children);
    static void PauseTweens();
    static void PauseTweens(qorvax::String* type);
    static int32_t CountTweens();
    static int32_t CountTweens(qorvax::String* type);
    static int32_t CountTweens(TovraEngine::GameObject* target);
    static int32_t CountTweens(TovraEngine::GameObject* target, qorvax::String* type);
    static void StopTweens();
    static void StopTweens(qorvax::String* type);
    static void StopTweensByName(qorvax::String* name);
    static void StopTweens(TovraEngine::GameObject* target);
    static void StopTweens(TovraEngine::GameObject* target, bool include_children);
    static void StopTweens(TovraEngine::GameObject* target, qorvax::String* type);
    static void StopTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children);
    static void StopTweensByName(TovraEngine::GameObject* target, qorvax::String* name);
    static void StopTweensByName(TovraEngine::GameObject* target, qorvax::String* name, bool include_children);

    // Rotation (TweenRotation.h): Euler angles in degrees; `by` counts whole turns.
    static void TweenRotationTo(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float time);
    static void TweenRotationTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenRotationFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float time);
    static void TweenRotationFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenRotationAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenRotationAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenRotationBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenRotationBy(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepRotation(TovraEngine::GameObject* target, TovraEngine::Vector3 rotation, float time);
    static void StepRotation(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PrepareRotationTo();
    void PrepareRotationAdd();
    void PrepareRotationBy();
    void ApplyRotationTo();
    void ApplyRotationAdd();

    // Facing (TweenFacing.h): turning the forward axis toward `look_target`.
    static void TweenFacingTo(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float time);
    static void TweenFacingTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenFacingFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float time);
    static void TweenFacingFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepFacing(TovraEngine::GameObject* target, TovraEngine::Vector3 point, float time);
    static void StepFacing(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PrepareFacingTo();
    void ApplyFacingTo();

    // Scale (TweenScale.h): the local scale.
    static void TweenScaleTo(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float time);
    static void TweenScaleTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenScaleFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float time);
    static void TweenScaleFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenScaleAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenScaleAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenScaleBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenScaleBy(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepScale(TovraEngine::GameObject* target, TovraEngine::Vector3 scale, float time);
    static void StepScale(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PrepareScaleTo();
    void PrepareScaleBy();
    void PrepareScaleAdd();
    void ApplyScaleTo();

    // Position (TweenPosition.h): world positions, or local ones with `is_local`; by and add
    // translate in `space`.
    static void TweenPositionTo(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float time);
    static void TweenPositionTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenPositionFrom(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float time);
    static void TweenPositionFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenPositionAdd(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenPositionAdd(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenPositionBy(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenPositionBy(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepPosition(TovraEngine::GameObject* target, TovraEngine::Vector3 position, float time);
    static void StepPosition(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void Prewarm(TovraEngine::GameObject* target);
    void PreparePositionTo();
    void PreparePositionBy();
    void PreparePositionPath();
    void ApplyPositionTo();
    void ApplyPositionBy();
    void ApplyPositionPath();

    // Shake and punch (TweenShake.h): on the linear percentage, back at the start when done.
    static void TweenPositionShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenPositionShake(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenScaleShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenScaleShake(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenRotationShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenRotationShake(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenPositionPunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenPositionPunch(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenRotationPunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenRotationPunch(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenScalePunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float time);
    static void TweenScalePunch(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PreparePositionShake();
    void PrepareScaleShake();
    void PrepareRotationShake();
    void PreparePositionPunch();
    void PrepareRotationPunch();
    void PrepareScalePunch();
    void ApplyPositionShake();
    void ApplyScaleShake();
    void ApplyRotationShake();
    void ApplyPositionPunch();
    void ApplyRotationPunch();
    void ApplyScalePunch();

    // Values (TweenValue.h): reported to `onupdate`, nothing on the object changes.
    static void TweenValue(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static float StepFloat(float current, float target, float speed);
    static TovraEngine::Vector2 StepVector2(TovraEngine::Vector2 current, TovraEngine::Vector2 target, float speed);
    static TovraEngine::Vector3 StepVector3(TovraEngine::Vector3 current, TovraEngine::Vector3 target, float speed);
    static TovraEngine::Rect StepRect(TovraEngine::Rect current, TovraEngine::Rect target, float speed);
    void PrepareFloatValue();
    void PrepareVector2Value();
    void PrepareVector3Value();
    void PrepareColorValue();
    void PrepareRectValue();
    void ApplyFloatValue();
    void ApplyVector2Value();
    void ApplyVector3Value();
    void ApplyColorValue();
    void ApplyRectValue();

    // Colour and alpha (TweenColor.h): the first colour-bearing component, children included.
    static void TweenColorTo(TovraEngine::GameObject* target, TovraEngine::Color color, float time);
    static void TweenColorTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenColorFrom(TovraEngine::GameObject* target, TovraEngine::Color color, float time);
    static void TweenColorFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenAlphaTo(TovraEngine::GameObject* target, float alpha, float time);
    static void TweenAlphaTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenAlphaFrom(TovraEngine::GameObject* target, float alpha, float time);
    static void TweenAlphaFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepColor(TovraEngine::GameObject* target, TovraEngine::Color color, float time);
    static void StepColor(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepAlpha(TovraEngine::GameObject* target, float alpha, float time);
    static void StepAlpha(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PrepareColorTo();
    void ApplyColorTo();

    // Audio (TweenAudio.h): volume and pitch of an audio source; one-shot clips.
    static void TweenAudioFrom(TovraEngine::GameObject* target, float volume, float pitch, float time);
    static void TweenAudioFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenAudioTo(TovraEngine::GameObject* target, float volume, float pitch, float time);
    static void TweenAudioTo(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void StepAudio(TovraEngine::GameObject* target, float volume, float pitch, float time);
    static void StepAudio(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    static void TweenOneShot(TovraEngine::GameObject* target, TovraEngine::AudioClip* clip, float delay);
    static void TweenOneShot(TovraEngine::GameObject* target, qorvax::Hashtable* table);
    void PrepareAudioTo();
    void ApplyAudioTo();
    void PrepareOneShot();
    void ApplyOneShot();

    // Screen fade (TweenScreenFade.h): at most one full-screen GUI texture per class, faded by a
    // colour tween. An object handed for destruction still counts until the frame ends.
    static TovraEngine::GameObject* AddScreenFade(TovraEngine::Texture* texture, int32_t depth);
    static TovraEngine::GameObject* AddScreenFade(TovraEngine::Texture* texture);
    static TovraEngine::GameObject* AddScreenFade();
    static TovraEngine::Texture2D* MakeScreenFadeTexture(TovraEngine::Color color);
    static void SetScreenFadeDepth(int32_t depth);
    static void SetScreenFadeTexture(TovraEngine::Texture* texture);
    static void RemoveScreenFade();
    static void TweenScreenFadeFrom(float amount, float time);
    static void TweenScreenFadeFrom(qorvax::Hashtable* table);
    static void TweenScreenFadeTo(float amount, float time);
    static void TweenScreenFadeTo(qorvax::Hashtable* table);

    // Path drawing (PathDrawing.h): polylines and sampled curves as gizmo lines; the editor forms
    // log an error per line instead, the player having no editor to draw them in.
    static void DrawPolyline(Spline::Points* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPolyline(path, color, PathDrawing::kGizmoLines);
    }
    static void DrawPolyline(Spline::Transforms* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPolyline(path, color, PathDrawing::kGizmoLines);
    }
    static void DrawPolyline(Spline::Points* path) { DrawPolyline(path, TweenDefaults::line_color); }
    static void DrawPolyline(Spline::Transforms* path) { DrawPolyline(path, TweenDefaults::line_color); }
    static void DrawPolylineGizmos(Spline::Points* path, TovraEngine::Color color) { DrawPolyline(path, color); }
    static void DrawPolylineGizmos(Spline::Transforms* path, TovraEngine::Color color) { DrawPolyline(path, color); }
    static void DrawPolylineGizmos(Spline::Points* path) { DrawPolyline(path); }
    static void DrawPolylineGizmos(Spline::Transforms* path) { DrawPolyline(path); }
    static void DrawPolylineEditor(Spline::Points* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPolyline(path, color, PathDrawing::kEditorLines);
    }
    static void DrawPolylineEditor(Spline::Transforms* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPolyline(path, color, PathDrawing::kEditorLines);
    }
    static void DrawPolylineEditor(Spline::Points* path) { DrawPolylineEditor(path, TweenDefaults::line_color); }
    static void DrawPolylineEditor(Spline::Transforms* path) { DrawPolylineEditor(path, TweenDefaults::line_color); }
    static void DrawPathCurve(Spline::Points* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPathCurve(path, color, PathDrawing::kGizmoLines);
    }
    static void DrawPathCurve(Spline::Transforms* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPathCurve(path, color, PathDrawing::kGizmoLines);
    }
    static void DrawPathCurve(Spline::Points* path) { DrawPathCurve(path, TweenDefaults::line_color); }
    static void DrawPathCurve(Spline::Transforms* path) { DrawPathCurve(path, TweenDefaults::line_color); }
    static void DrawPathCurveGizmos(Spline::Points* path, TovraEngine::Color color) { DrawPathCurve(path, color); }
    static void DrawPathCurveGizmos(Spline::Transforms* path, TovraEngine::Color color) { DrawPathCurve(path, color); }
    static void DrawPathCurveGizmos(Spline::Points* path) { DrawPathCurve(path); }
    static void DrawPathCurveGizmos(Spline::Transforms* path) { DrawPathCurve(path); }
    static void DrawPathCurveEditor(Spline::Points* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPathCurve(path, color, PathDrawing::kEditorLines);
    }
    static void DrawPathCurveEditor(Spline::Transforms* path, TovraEngine::Color color)
    {
        PathDrawing::DrawPathCurve(path, color, PathDrawing::kEditorLines);
    }
    static void DrawPathCurveEditor(Spline::Points* path) { DrawPathCurveEditor(path, TweenDefaults::line_color); }
    static void DrawPathCurveEditor(Spline::Transforms* path) { DrawPathCurveEditor(path, TweenDefaults::line_color); }

    static qorvax::Hashtable* MakeArgumentTable(qorvax::Array<qorvax::Object*>* args)
    {
        return TweenArguments::MakeArgumentTable(args);
    }
    static qorvax::Hashtable* NormalizeArguments(qorvax::Hashtable* table)
    {
        return TweenArguments::NormalizeArguments(table);
    }
    static qorvax::String* MakeTweenId() { return TweenArguments::MakeTweenId(); }

    // From the component's wake-up: finds its table and copies the shared keys, filling absent
    // ones from the defaults. The table is the one of the component's id when `Launch` wrote it
    // (the object was inactive, so the component woke later), else the newest naming its game
    // object. A value of the wrong type stops the read with its cast error; enumeration keys fall
    // back with a warning instead.
    void ReadArguments()
    {
        using namespace TweenArguments;
        TovraEngine::GameObject* own = get_gameObject();
        for (qorvax::Hashtable* table : *LiveRegistry())
        {
            const bool mine =
                id ? qorvax::StringEquals(ReadText(table, "id"), id)
                   : TovraEngine::Object::op_Equality(qorvax::DownCast<TovraEngine::GameObject>(Get(table, "target")), own);
            if (mine)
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
        if (int32_t(loop_type) < int32_t(LoopType::None) || int32_t(loop_type) > int32_t(LoopType::PingPong))
        {
            WarnNotAMember("loop_type", "loop type");
            loop_type = LoopType::None;
        }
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
        m_BoundEase = ease;
        m_BoundCurve = Easing::CurveOf(ease_type);
        m_BoundAxes = Easing::AxesCurveOf(ease_type);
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

    void VisitReferences(qorvax::Tracer& tracer) override
    {
        tracer.Visit(m_StepKeys.table);
        tracer.Visit(m_BoundEase);
    }

    QORVAX_CLASS(TweenBehaviour, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", State::kClassName)
    {
        c.NativeReferences();
        c.StaticField("tweens", &State::s_Registry, qorvax::kFieldPrivate);
        c.StaticField("screen_fade", &State::s_ScreenFade, qorvax::kFieldPrivate);
        c.StaticField("screen_fade_texture", &State::s_ScreenFadeTexture, qorvax::kFieldPrivate);
        c.Field("id", &TweenBehaviour::id);
        c.Field("type", &TweenBehaviour::type);
        c.Field("method", &TweenBehaviour::method);
        c.Field("ease_type", &TweenBehaviour::ease_type);
        c.Field("time", &TweenBehaviour::time);
        c.Field("delay", &TweenBehaviour::delay);
        c.Field("loop_type", &TweenBehaviour::loop_type);
        c.Field("is_running", &TweenBehaviour::is_running);
        c.Field("is_paused", &TweenBehaviour::is_paused);
        c.Field("name", &TweenBehaviour::name);
        c.Field("running_time", &TweenBehaviour::running_time);
        c.Field("percentage", &TweenBehaviour::percentage);
        c.Field("delay_started", &TweenBehaviour::delay_started);
        c.Field("is_local", &TweenBehaviour::is_local);
        c.Field("restarted", &TweenBehaviour::restarted);
        c.Field("reverse", &TweenBehaviour::reverse);
        c.Field("begin_after_wait", &TweenBehaviour::begin_after_wait);
        c.Field("physics", &TweenBehaviour::physics);
        c.Field("arguments", &TweenBehaviour::arguments);
        c.Field("space", &TweenBehaviour::space);
        c.Field("ease", &TweenBehaviour::ease);
        c.Field("audio_source", &TweenBehaviour::audio_source);
        c.Field("vectors3", &TweenBehaviour::vectors3);
        c.Field("vectors2", &TweenBehaviour::vectors2);
        c.Field("colors", &TweenBehaviour::colors);
        c.Field("floats", &TweenBehaviour::floats);
        c.Field("rects", &TweenBehaviour::rects);
        c.Field("path", &TweenBehaviour::path);
        c.Field("pre_update", &TweenBehaviour::pre_update);
        c.Field("post_update", &TweenBehaviour::post_update);
        c.Field("color_property", &TweenBehaviour::color_property);
        c.Field("last_real_time", &TweenBehaviour::last_real_time);
        c.Field("use_real_time", &TweenBehaviour::use_real_time);
        c.Field("own_transform", &TweenBehaviour::own_transform);
        c.Method("MakeArgumentTable", &TweenBehaviour::MakeArgumentTable);
        c.Method("NormalizeArguments", &TweenBehaviour::NormalizeArguments);
        c.Method("MakeTweenId", &TweenBehaviour::MakeTweenId);
        c.Method("Launch", &TweenBehaviour::Launch);
        c.Method("Awake", &TweenBehaviour::Awake);
        c.Method("Start", &TweenBehaviour::Start);
        c.Method("WaitDelay", &TweenBehaviour::WaitDelay);
        c.Method("RestartAfterDelay", &TweenBehaviour::RestartAfterDelay);
        c.Method("RestartDelay", &TweenBehaviour::RestartDelay);
        c.Method("Update", &TweenBehaviour::Update);
        c.Method("FixedUpdate", &TweenBehaviour::FixedUpdate);
        c.Method("LateUpdate", &TweenBehaviour::LateUpdate);
        c.Method("OnEnable", &TweenBehaviour::OnEnable);
        c.Method("OnDisable", &TweenBehaviour::OnDisable);
        c.Method("Retire", &TweenBehaviour::Retire);
        DeclareControl(c);
        DeclareFamilies(c);
        DeclareScreenFade(c);
        DeclarePathDrawing(c);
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
    // Which delay wait is running, and whether a pause or the object's deactivation cut it.
    enum class Wait : uint8_t
    {
        None,
        Delay,
        Restart,
    };
    Wait m_Wait = Wait::None;
    bool m_WaitCut = false;
    // Retired: the table is gone and the component ends with the frame; it begins and steps no more.
    bool m_Retired = false;
    // The rigid body of a physics tween went missing and was reported.
    bool m_BodyLost = false;

    void BeginTween();
    void ResolveConflicts();
    // Picks and runs the row's preparer and binds its applier; a code without a row retires the
    // tween with a logged error instead of failing on every step.
    void PrepareTargets();
    void Step();
    void StepTween();
    void AdvanceProgress();
    void CompleteTween();
    void LoopTween();
    void InvokeCallback(StepKey which);
    // Whether `arguments` holds the key; an empty `arguments` is the null-reference failure.
    bool Holds(StepKey key)
    {
        if (!arguments)
            qorvax::RaiseNullReference("");
        return m_StepKeys.Holds(arguments, key);
    }
    // An empty applier is the null-reference failure.
    void CallApplier(ApplyFunction applier);

    // Shared by the families (TweenFamilies.h).
    template <void (TweenBehaviour::*Operation)()> static void Run(TweenBehaviour& tween) { (tween.*Operation)(); }
    // `ease`(start, end, percentage) per axis; an empty `ease` is the null-reference failure.
    TovraEngine::Vector3 Eased(TovraEngine::Vector3 start, TovraEngine::Vector3 end);
    float EaseValue(float start, float end, float value);
    // The step functions' smoothing time: `time` times the factor, or the default.
    static float StepSmoothing(qorvax::Hashtable* table);
    // `speed` turns the distance into the duration; one of 0 or below would never complete.
    void ApplySpeed(float distance);
    // The convenience forms' table {key: value, "time": time}.
    static qorvax::Hashtable* PairTable(const char* key, TovraEngine::Vector3 value, float time);
    static qorvax::Hashtable* PairTable(const char* key, qorvax::Object* value, float time);
    // {"volume": volume, "pitch": pitch, "time": time}.
    static qorvax::Hashtable* AudioTable(float volume, float pitch, float time);
    // `ease_type` 21 (linear) where the table names none: the value, colour and audio default.
    static void AddDefaultEase(qorvax::Hashtable* table);
    // Each direct child's game object, unless `include_children` is false.
    template <class Visit> static void ForEachChild(TovraEngine::GameObject* target, qorvax::Hashtable* table, Visit visit);
    static qorvax::Hashtable* ChildTable(qorvax::Hashtable* table);
    qorvax::String* ColorPropertyName() const;
    TovraEngine::Color EasedColor(TovraEngine::Color start, TovraEngine::Color end);
    template <class T> void ReportValue(const T& current, const T& end);
    // The table form's launch: normalised, codes written.
    static void LaunchWithCodes(TovraEngine::GameObject* target, qorvax::Hashtable* table, const char* type,
                                const char* method);
    static qorvax::Hashtable* Normalized(qorvax::Hashtable* table);
    // The fade object is there: stored and its engine object alive.
    static bool ScreenFadeExists();
    // Whether the fade object is missing; logs the missing-fade error when it is.
    static bool ScreenFadeMissing();
    static TovraEngine::GameObject* CreateScreenFade(int32_t depth);
    static TovraEngine::GameObject* ShowScreenFade(TovraEngine::GameObject* fade, TovraEngine::Texture* texture);
    static void ReleaseScreenFadeTexture();
    // The rigid-body hand-over: the transform back at `pre_update`, the body handed `post_update`.
    void HandRotationToBody();
    // `post_update` from the transform, then with `physics` the hand-over of the position.
    void HandOverPosition();
    // With `physics`, the transform back at `pre_update` and the body handed `post_update`.
    void HandPositionToBody();
    // Whether `ease` is the curve SelectEasing bound, which runs no script code: only then may
    // the position before a step be read after its curve.
    bool EasesDirectly() const { return ease && ease == m_BoundEase; }
    // The body to hand over to; null, reported once, when it is gone.
    TovraEngine::Rigidbody* HandOverBody();
    // Translation in `space`; while facing a look target, along the axes of the Euler angles `frame`.
    void TranslateInFrame(TovraEngine::Vector3 displacement, TovraEngine::Vector3 frame);
    static void LookAtTarget(TovraEngine::Transform* transform, qorvax::Hashtable* table);
    // Add and by: `amount` or the per-axis keys, in degrees times `degreesPerUnit`.
    void PrepareRotationTurn(float degreesPerUnit);
    // Add and by: the start combined with `amount`, or with the per-axis keys.
    template <class Combine> void PrepareScaleWith(Combine combine);
    // Shake and punch: the launch (punches get their own ease type), the scratch array with the
    // amount read, and the offsets of one step.
    static void LaunchJolt(TovraEngine::GameObject* target, qorvax::Hashtable* table, const char* type,
                           const char* method);
    void PrepareJolt(int32_t count, int32_t amountAt);
    TovraEngine::Vector3 ShakeOffset(TovraEngine::Vector3 amount);
    void PunchOffset(TovraEngine::Vector3 amount, TovraEngine::Vector3& offset);
    void CutWait();
    void ResumeWait();
    void PauseStep();
    void ResumeStep();
    static bool SameTables(qorvax::Hashtable* mine, qorvax::Hashtable* theirs);
    template <class Match, class Act>
    static void ForEachTween(TovraEngine::GameObject* target, bool include_children, const Match& match, const Act& act);
    template <class Match, class Act> static void ForEachRegisteredTarget(const Match& match, const Act& act);
    static bool MatchesType(qorvax::String* tweenType, qorvax::String* tweenMethod, qorvax::String* filter);
    static auto AnyTween()
    {
        return [](TweenBehaviour*) { return true; };
    }
    static auto TypeFilter(qorvax::String* filter)
    {
        return [filter](TweenBehaviour* t) { return MatchesType(t->type, t->method, filter); };
    }
    static auto NameFilter(qorvax::String* given)
    {
        return [given](TweenBehaviour* t) { return qorvax::StringEquals(t->name, given); };
    }

    template <class E> E ReadEnum(const char* key, E fallback, E absent, const char* role)
    {
        if (!TweenArguments::Has(arguments, key))
            return absent;
        return static_cast<E>(TweenArguments::ReadEnumeration(arguments, key, qorvax::ClassOf<E>(),
                                                              static_cast<int64_t>(fallback), role));
    }

    template <class Builder> static void DeclareControl(Builder& c)
    {
        using GO = TovraEngine::GameObject;
        using S = qorvax::String;
        c.Method("ResumeTweens", static_cast<void (*)(GO*)>(&TweenBehaviour::ResumeTweens));
        c.Method("ResumeTweens", static_cast<void (*)(GO*, bool)>(&TweenBehaviour::ResumeTweens));
        c.Method("ResumeTweens", static_cast<void (*)(GO*, S*)>(&TweenBehaviour::ResumeTweens));
        c.Method("ResumeTweens", static_cast<void (*)(GO*, S*, bool)>(&TweenBehaviour::ResumeTweens));
        c.Method("ResumeTweens", static_cast<void (*)()>(&TweenBehaviour::ResumeTweens));
        c.Method("ResumeTweens", static_cast<void (*)(S*)>(&TweenBehaviour::ResumeTweens));
        c.Method("PauseTweens", static_cast<void (*)(GO*)>(&TweenBehaviour::PauseTweens));
        c.Method("PauseTweens", static_cast<void (*)(GO*, bool)>(&TweenBehaviour::PauseTweens));
        c.Method("PauseTweens", static_cast<void (*)(GO*, S*)>(&TweenBehaviour::PauseTweens));
        c.Method("PauseTweens", static_cast<void (*)(GO*, S*, bool)>(&TweenBehaviour::PauseTweens));
        c.Method("PauseTweens", static_cast<void (*)()>(&TweenBehaviour::PauseTweens));
        c.Method("PauseTweens", static_cast<void (*)(S*)>(&TweenBehaviour::PauseTweens));
        c.Method("CountTweens", static_cast<int32_t (*)()>(&TweenBehaviour::CountTweens));
        c.Method("CountTweens", static_cast<int32_t (*)(S*)>(&TweenBehaviour::CountTweens));
        c.Method("CountTweens", static_cast<int32_t (*)(GO*)>(&TweenBehaviour::CountTweens));
        c.Method("CountTweens", static_cast<int32_t (*)(GO*, S*)>(&TweenBehaviour::CountTweens));
        c.Method("StopTweens", static_cast<void (*)()>(&TweenBehaviour::StopTweens));
        c.Method("StopTweens", static_cast<void (*)(S*)>(&TweenBehaviour::StopTweens));
        c.Method("StopTweensByName", static_cast<void (*)(S*)>(&TweenBehaviour::StopTweensByName));
        c.Method("StopTweens", static_cast<void (*)(GO*)>(&TweenBehaviour::StopTweens));
        c.Method("StopTweens", static_cast<void (*)(GO*, bool)>(&TweenBehaviour::StopTweens));
        c.Method("StopTweens", static_cast<void (*)(GO*, S*)>(&TweenBehaviour::StopTweens));
        c.Method("StopTweens", static_cast<void (*)(GO*, S*, bool)>(&TweenBehaviour::StopTweens));
        c.Method("StopTweensByName", static_cast<void (*)(GO*, S*)>(&TweenBehaviour::StopTweensByName));
        c.Method("StopTweensByName", static_cast<void (*)(GO*, S*, bool)>(&TweenBehaviour::StopTweensByName));
    }

    template <class Builder> static void DeclareFamilies(Builder& c)
    {
        using GO = TovraEngine::GameObject;
        using V = TovraEngine::Vector3;
        using H = qorvax::Hashtable;
        using ByValues = void (*)(GO*, V, float);
        using ByTable = void (*)(GO*, H*);
        c.Method("TweenRotationTo", static_cast<ByValues>(&TweenBehaviour::TweenRotationTo));
        c.Method("TweenRotationTo", static_cast<ByTable>(&TweenBehaviour::TweenRotationTo));
        c.Method("TweenRotationFrom", static_cast<ByValues>(&TweenBehaviour::TweenRotationFrom));
        c.Method("TweenRotationFrom", static_cast<ByTable>(&TweenBehaviour::TweenRotationFrom));
        c.Method("TweenRotationAdd", static_cast<ByValues>(&TweenBehaviour::TweenRotationAdd));
        c.Method("TweenRotationAdd", static_cast<ByTable>(&TweenBehaviour::TweenRotationAdd));
        c.Method("TweenRotationBy", static_cast<ByValues>(&TweenBehaviour::TweenRotationBy));
        c.Method("TweenRotationBy", static_cast<ByTable>(&TweenBehaviour::TweenRotationBy));
        c.Method("StepRotation", static_cast<ByValues>(&TweenBehaviour::StepRotation));
        c.Method("StepRotation", static_cast<ByTable>(&TweenBehaviour::StepRotation));
        c.Method("PrepareRotationTo", &TweenBehaviour::PrepareRotationTo);
        c.Method("PrepareRotationAdd", &TweenBehaviour::PrepareRotationAdd);
        c.Method("PrepareRotationBy", &TweenBehaviour::PrepareRotationBy);
        c.Method("ApplyRotationTo", &TweenBehaviour::ApplyRotationTo);
        c.Method("ApplyRotationAdd", &TweenBehaviour::ApplyRotationAdd);
        c.Method("TweenFacingTo", static_cast<ByValues>(&TweenBehaviour::TweenFacingTo));
        c.Method("TweenFacingTo", static_cast<ByTable>(&TweenBehaviour::TweenFacingTo));
        c.Method("TweenFacingFrom", static_cast<ByValues>(&TweenBehaviour::TweenFacingFrom));
        c.Method("TweenFacingFrom", static_cast<ByTable>(&TweenBehaviour::TweenFacingFrom));
        c.Method("StepFacing", static_cast<ByValues>(&TweenBehaviour::StepFacing));
        c.Method("StepFacing", static_cast<ByTable>(&TweenBehaviour::StepFacing));
        c.Method("PrepareFacingTo", &TweenBehaviour::PrepareFacingTo);
        c.Method("ApplyFacingTo", &TweenBehaviour::ApplyFacingTo);
        c.Method("TweenScaleTo", static_cast<ByValues>(&TweenBehaviour::TweenScaleTo));
        c.Method("TweenScaleTo", static_cast<ByTable>(&TweenBehaviour::TweenScaleTo));
        c.Method("TweenScaleFrom", static_cast<ByValues>(&TweenBehaviour::TweenScaleFrom));
        c.Method("TweenScaleFrom", static_cast<ByTable>(&TweenBehaviour::TweenScaleFrom));
        c.Method("TweenScaleAdd", static_cast<ByValues>(&TweenBehaviour::TweenScaleAdd));
        c.Method("TweenScaleAdd", static_cast<ByTable>(&TweenBehaviour::TweenScaleAdd));
        c.Method("TweenScaleBy", static_cast<ByValues>(&TweenBehaviour::TweenScaleBy));
        c.Method("TweenScaleBy", static_cast<ByTable>(&TweenBehaviour::TweenScaleBy));
        c.Method("StepScale", static_cast<ByValues>(&TweenBehaviour::StepScale));
        c.Method("StepScale", static_cast<ByTable>(&TweenBehaviour::StepScale));
        c.Method("PrepareScaleTo", &TweenBehaviour::PrepareScaleTo);
        c.Method("PrepareScaleBy", &TweenBehaviour::PrepareScaleBy);
        c.Method("PrepareScaleAdd", &TweenBehaviour::PrepareScaleAdd);
        c.Method("ApplyScaleTo", &TweenBehaviour::ApplyScaleTo);
        c.Method("TweenPositionTo", static_cast<ByValues>(&TweenBehaviour::TweenPositionTo));
        c.Method("TweenPositionTo", static_cast<ByTable>(&TweenBehaviour::TweenPositionTo));
        c.Method("TweenPositionFrom", static_cast<ByValues>(&TweenBehaviour::TweenPositionFrom));
        c.Method("TweenPositionFrom", static_cast<ByTable>(&TweenBehaviour::TweenPositionFrom));
        c.Method("TweenPositionAdd", static_cast<ByValues>(&TweenBehaviour::TweenPositionAdd));
        c.Method("TweenPositionAdd", static_cast<ByTable>(&TweenBehaviour::TweenPositionAdd));
        c.Method("TweenPositionBy", static_cast<ByValues>(&TweenBehaviour::TweenPositionBy));
        c.Method("TweenPositionBy", static_cast<ByTable>(&TweenBehaviour::TweenPositionBy));
        c.Method("StepPosition", static_cast<ByValues>(&TweenBehaviour::StepPosition));
        c.Method("StepPosition", static_cast<ByTable>(&TweenBehaviour::StepPosition));
        c.Method("Prewarm", &TweenBehaviour::Prewarm);
        c.Method("PreparePositionTo", &TweenBehaviour::PreparePositionTo);
        c.Method("PreparePositionBy", &TweenBehaviour::PreparePositionBy);
        c.Method("PreparePositionPath", &TweenBehaviour::PreparePositionPath);
        c.Method("ApplyPositionTo", &TweenBehaviour::ApplyPositionTo);
        c.Method("ApplyPositionBy", &TweenBehaviour::ApplyPositionBy);
        c.Method("ApplyPositionPath", &TweenBehaviour::ApplyPositionPath);
        c.Method("TweenPositionShake", static_cast<ByValues>(&TweenBehaviour::TweenPositionShake));
        c.Method("TweenPositionShake", static_cast<ByTable>(&TweenBehaviour::TweenPositionShake));
        c.Method("TweenScaleShake", static_cast<ByValues>(&TweenBehaviour::TweenScaleShake));
        c.Method("TweenScaleShake", static_cast<ByTable>(&TweenBehaviour::TweenScaleShake));
        c.Method("TweenRotationShake", static_cast<ByValues>(&TweenBehaviour::TweenRotationShake));
        c.Method("TweenRotationShake", static_cast<ByTable>(&TweenBehaviour::TweenRotationShake));
        c.Method("TweenPositionPunch", static_cast<ByValues>(&TweenBehaviour::TweenPositionPunch));
        c.Method("TweenPositionPunch", static_cast<ByTable>(&TweenBehaviour::TweenPositionPunch));
        c.Method("TweenRotationPunch", static_cast<ByValues>(&TweenBehaviour::TweenRotationPunch));
        c.Method("TweenRotationPunch", static_cast<ByTable>(&TweenBehaviour::TweenRotationPunch));
        c.Method("TweenScalePunch", static_cast<ByValues>(&TweenBehaviour::TweenScalePunch));
        c.Method("TweenScalePunch", static_cast<ByTable>(&TweenBehaviour::TweenScalePunch));
        c.Method("PreparePositionShake", &TweenBehaviour::PreparePositionShake);
        c.Method("PrepareScaleShake", &TweenBehaviour::PrepareScaleShake);
        c.Method("PrepareRotationShake", &TweenBehaviour::PrepareRotationShake);
        c.Method("PreparePositionPunch", &TweenBehaviour::PreparePositionPunch);
        c.Method("PrepareRotationPunch", &TweenBehaviour::PrepareRotationPunch);
        c.Method("PrepareScalePunch", &TweenBehaviour::PrepareScalePunch);
        c.Method("ApplyPositionShake", &TweenBehaviour::ApplyPositionShake);
        c.Method("ApplyScaleShake", &TweenBehaviour::ApplyScaleShake);
        c.Method("ApplyRotationShake", &TweenBehaviour::ApplyRotationShake);
        c.Method("ApplyPositionPunch", &TweenBehaviour::ApplyPositionPunch);
        c.Method("ApplyRotationPunch", &TweenBehaviour::ApplyRotationPunch);
        c.Method("ApplyScalePunch", &TweenBehaviour::ApplyScalePunch);
        DeclareValueFamilies(c);
    }

    template <class Builder> static void DeclareScreenFade(Builder& c)
    {
        using GO = TovraEngine::GameObject;
        using Texture = TovraEngine::Texture;
        using H = qorvax::Hashtable;
        c.Method("AddScreenFade", static_cast<GO* (*)(Texture*, int32_t)>(&TweenBehaviour::AddScreenFade));
        c.Method("AddScreenFade", static_cast<GO* (*)(Texture*)>(&TweenBehaviour::AddScreenFade));
        c.Method("AddScreenFade", static_cast<GO* (*)()>(&TweenBehaviour::AddScreenFade));
        c.Method("MakeScreenFadeTexture", &TweenBehaviour::MakeScreenFadeTexture);
        c.Method("SetScreenFadeDepth", &TweenBehaviour::SetScreenFadeDepth);
        c.Method("SetScreenFadeTexture", &TweenBehaviour::SetScreenFadeTexture);
        c.Method("RemoveScreenFade", &TweenBehaviour::RemoveScreenFade);
        c.Method("TweenScreenFadeFrom", static_cast<void (*)(float, float)>(&TweenBehaviour::TweenScreenFadeFrom));
        c.Method("TweenScreenFadeFrom", static_cast<void (*)(H*)>(&TweenBehaviour::TweenScreenFadeFrom));
        c.Method("TweenScreenFadeTo", static_cast<void (*)(float, float)>(&TweenBehaviour::TweenScreenFadeTo));
        c.Method("TweenScreenFadeTo", static_cast<void (*)(H*)>(&TweenBehaviour::TweenScreenFadeTo));
    }

    // Each name in its four forms: points, points and colour, transforms, transforms and colour.
    template <class Builder> static void DeclarePathDrawing(Builder& c)
    {
        using P = Spline::Points*;
        using T = Spline::Transforms*;
        using C = TovraEngine::Color;
#define TOVRA_DECLARE_PATH_DRAWING(name)                                                                               \
    c.Method(#name, static_cast<void (*)(P)>(&TweenBehaviour::name));                                                  \
    c.Method(#name, static_cast<void (*)(P, C)>(&TweenBehaviour::name));                                               \
    c.Method(#name, static_cast<void (*)(T)>(&TweenBehaviour::name));                                                  \
    c.Method(#name, static_cast<void (*)(T, C)>(&TweenBehaviour::name))
        TOVRA_DECLARE_PATH_DRAWING(DrawPolyline);
        TOVRA_DECLARE_PATH_DRAWING(DrawPolylineGizmos);
        TOVRA_DECLARE_PATH_DRAWING(DrawPolylineEditor);
        TOVRA_DECLARE_PATH_DRAWING(DrawPathCurve);
        TOVRA_DECLARE_PATH_DRAWING(DrawPathCurveGizmos);
        TOVRA_DECLARE_PATH_DRAWING(DrawPathCurveEditor);
#undef TOVRA_DECLARE_PATH_DRAWING
    }

    template <class Builder> static void DeclareValueFamilies(Builder& c)
    {
        using GO = TovraEngine::GameObject;
        using H = qorvax::Hashtable;
        using ByTable = void (*)(GO*, H*);
        using ByColor = void (*)(GO*, TovraEngine::Color, float);
        using ByFloat = void (*)(GO*, float, float);
        using ByAudio = void (*)(GO*, float, float, float);
        c.Method("TweenValue", &TweenBehaviour::TweenValue);
        c.Method("StepFloat", &TweenBehaviour::StepFloat);
        c.Method("StepVector2", &TweenBehaviour::StepVector2);
        c.Method("StepVector3", &TweenBehaviour::StepVector3);
        c.Method("StepRect", &TweenBehaviour::StepRect);
        c.Method("PrepareFloatValue", &TweenBehaviour::PrepareFloatValue);
        c.Method("PrepareVector2Value", &TweenBehaviour::PrepareVector2Value);
        c.Method("PrepareVector3Value", &TweenBehaviour::PrepareVector3Value);
        c.Method("PrepareColorValue", &TweenBehaviour::PrepareColorValue);
        c.Method("PrepareRectValue", &TweenBehaviour::PrepareRectValue);
        c.Method("ApplyFloatValue", &TweenBehaviour::ApplyFloatValue);
        c.Method("ApplyVector2Value", &TweenBehaviour::ApplyVector2Value);
        c.Method("ApplyVector3Value", &TweenBehaviour::ApplyVector3Value);
        c.Method("ApplyColorValue", &TweenBehaviour::ApplyColorValue);
        c.Method("ApplyRectValue", &TweenBehaviour::ApplyRectValue);
        c.Method("TweenColorTo", static_cast<ByColor>(&TweenBehaviour::TweenColorTo));
        c.Method("TweenColorTo", static_cast<ByTable>(&TweenBehaviour::TweenColorTo));
        c.Method("TweenColorFrom", static_cast<ByColor>(&TweenBehaviour::TweenColorFrom));
        c.Method("TweenColorFrom", static_cast<ByTable>(&TweenBehaviour::TweenColorFrom));
        c.Method("TweenAlphaTo", static_cast<ByFloat>(&TweenBehaviour::TweenAlphaTo));
        c.Method("TweenAlphaTo", static_cast<ByTable>(&TweenBehaviour::TweenAlphaTo));
        c.Method("TweenAlphaFrom", static_cast<ByFloat>(&TweenBehaviour::TweenAlphaFrom));
        c.Method("TweenAlphaFrom", static_cast<ByTable>(&TweenBehaviour::TweenAlphaFrom));
        c.Method("StepColor", static_cast<ByColor>(&TweenBehaviour::StepColor));
        c.Method("StepColor", static_cast<ByTable>(&TweenBehaviour::StepColor));
        c.Method("StepAlpha", static_cast<ByFloat>(&TweenBehaviour::StepAlpha));
        c.Method("StepAlpha", static_cast<ByTable>(&TweenBehaviour::StepAlpha));
        c.Method("PrepareColorTo", &TweenBehaviour::PrepareColorTo);
        c.Method("ApplyColorTo", &TweenBehaviour::ApplyColorTo);
        c.Method("TweenAudioFrom", static_cast<ByAudio>(&TweenBehaviour::TweenAudioFrom));
        c.Method("TweenAudioFrom", static_cast<ByTable>(&TweenBehaviour::TweenAudioFrom));
        c.Method("TweenAudioTo", static_cast<ByAudio>(&TweenBehaviour::TweenAudioTo));
        c.Method("TweenAudioTo", static_cast<ByTable>(&TweenBehaviour::TweenAudioTo));
        c.Method("StepAudio", static_cast<ByAudio>(&TweenBehaviour::StepAudio));
        c.Method("StepAudio", static_cast<ByTable>(&TweenBehaviour::StepAudio));
        c.Method("TweenOneShot",
                 static_cast<void (*)(GO*, TovraEngine::AudioClip*, float)>(&TweenBehaviour::TweenOneShot));
        c.Method("TweenOneShot", static_cast<ByTable>(&TweenBehaviour::TweenOneShot));
        c.Method("PrepareAudioTo", &TweenBehaviour::PrepareAudioTo);
        c.Method("ApplyAudioTo", &TweenBehaviour::ApplyAudioTo);
        c.Method("PrepareOneShot", &TweenBehaviour::PrepareOneShot);
        c.Method("ApplyOneShot", &TweenBehaviour::ApplyOneShot);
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

#include "Managed/Game/Tween/TweenLifecycle.h"
#include "Managed/Game/Tween/TweenControl.h"
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/Game/Tween/TweenRotation.h"
#include "Managed/Game/Tween/TweenFacing.h"
#include "Managed/Game/Tween/TweenScale.h"
#include "Managed/Game/Tween/TweenPosition.h"
#include "Managed/Game/Tween/TweenShake.h"
#include "Managed/Game/Tween/TweenValue.h"
#include "Managed/Game/Tween/TweenColor.h"
#include "Managed/Game/Tween/TweenAudio.h"
#include "Managed/Game/Tween/TweenScreenFade.h"
#include "Managed/Game/Tween/TweenRoutes.h"
