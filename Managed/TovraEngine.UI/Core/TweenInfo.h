#pragma once
// The records a tween runner plays: start and target, duration, time mode and the event that
// receives each new value.
#include <concepts>

#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::UI
{
// What both records offer the runner.
template <class T>
concept TweenInfo = requires(T info, float fraction) {
    info.TweenValue(fraction);
    { info.ValidTarget() } -> std::same_as<bool>;
    { info.GetIgnoreTimescale() } -> std::same_as<bool>;
    { info.GetDuration() } -> std::same_as<float>;
};

class ColorTweenEvent : public Events::PersistentEvent<Color>
{
    QORVAX_CLASS(ColorTweenEvent, Events::PersistentEvent<Color>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "ColorTweenEvent")
    {
        c.Serializable();
    }
};

class FloatTweenEvent : public Events::PersistentEvent<float>
{
    QORVAX_CLASS(FloatTweenEvent, Events::PersistentEvent<float>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "FloatTweenEvent")
    {
        c.Serializable();
    }
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};
QORVAX_ENUM(ColorTweenMode, "TovraEngine.UI.dll", "TovraEngine.UI", "ColorTweenMode")
{
    c.Value("All", ColorTweenMode::All);
    c.Value("RGB", ColorTweenMode::RGB);
    c.Value("Alpha", ColorTweenMode::Alpha);
}

struct ColorTweenInfo
{
    ColorTweenEvent* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    // The colour at the clamped fraction; RGB mode keeps the start's alpha, Alpha mode its r, g, b.
    void TweenValue(float fraction) const;
    void AddOnChangedCallback(Events::EventCallback<Color>* callback);
    bool ValidTarget() const { return m_Target != nullptr; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    float GetDuration() const { return m_Duration; }

    QORVAX_STRUCT(ColorTweenInfo, "TovraEngine.UI.dll", "TovraEngine.UI", "ColorTweenInfo")
    {
        c.Field("m_Target", &ColorTweenInfo::m_Target, qorvax::kFieldPrivate);
        c.Field("m_StartColor", &ColorTweenInfo::m_StartColor, qorvax::kFieldPrivate);
        c.Field("m_TargetColor", &ColorTweenInfo::m_TargetColor, qorvax::kFieldPrivate);
        c.Field("m_TweenMode", &ColorTweenInfo::m_TweenMode, qorvax::kFieldPrivate);
        c.Field("m_Duration", &ColorTweenInfo::m_Duration, qorvax::kFieldPrivate);
        c.Field("m_IgnoreTimeScale", &ColorTweenInfo::m_IgnoreTimeScale, qorvax::kFieldPrivate);
        c.Property("startColor", &ColorTweenInfo::get_startColor, &ColorTweenInfo::set_startColor);
        c.Property("targetColor", &ColorTweenInfo::get_targetColor, &ColorTweenInfo::set_targetColor);
        c.Property("tweenMode", &ColorTweenInfo::get_tweenMode, &ColorTweenInfo::set_tweenMode);
        c.Property("duration", &ColorTweenInfo::get_duration, &ColorTweenInfo::set_duration);
        c.Property("ignoreTimeScale", &ColorTweenInfo::get_ignoreTimeScale, &ColorTweenInfo::set_ignoreTimeScale);
        c.Method("TweenValue", &ColorTweenInfo::TweenValue);
        c.Method("AddOnChangedCallback", &ColorTweenInfo::AddOnChangedCallback);
        c.Method("ValidTarget", &ColorTweenInfo::ValidTarget);
        c.Method("GetIgnoreTimescale", &ColorTweenInfo::GetIgnoreTimescale);
        c.Method("GetDuration", &ColorTweenInfo::GetDuration);
    }
};

struct FloatTweenInfo
{
    FloatTweenEvent* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    float get_startValue() const { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    void TweenValue(float fraction) const;
    void AddOnChangedCallback(Events::EventCallback<float>* callback);
    bool ValidTarget() const { return m_Target != nullptr; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    float GetDuration() const { return m_Duration; }

    QORVAX_STRUCT(FloatTweenInfo, "TovraEngine.UI.dll", "TovraEngine.UI", "FloatTweenInfo")
    {
        c.Field("m_Target", &FloatTweenInfo::m_Target, qorvax::kFieldPrivate);
        c.Field("m_StartValue", &FloatTweenInfo::m_StartValue, qorvax::kFieldPrivate);
        c.Field("m_TargetValue", &FloatTweenInfo::m_TargetValue, qorvax::kFieldPrivate);
        c.Field("m_Duration", &FloatTweenInfo::m_Duration, qorvax::kFieldPrivate);
        c.Field("m_IgnoreTimeScale", &FloatTweenInfo::m_IgnoreTimeScale, qorvax::kFieldPrivate);
        c.Property("startValue", &FloatTweenInfo::get_startValue, &FloatTweenInfo::set_startValue);
        c.Property("targetValue", &FloatTweenInfo::get_targetValue, &FloatTweenInfo::set_targetValue);
        c.Property("duration", &FloatTweenInfo::get_duration, &FloatTweenInfo::set_duration);
        c.Property("ignoreTimeScale", &FloatTweenInfo::get_ignoreTimeScale, &FloatTweenInfo::set_ignoreTimeScale);
        c.Method("TweenValue", &FloatTweenInfo::TweenValue);
        c.Method("AddOnChangedCallback", &FloatTweenInfo::AddOnChangedCallback);
        c.Method("ValidTarget", &FloatTweenInfo::ValidTarget);
        c.Method("GetIgnoreTimescale", &FloatTweenInfo::GetIgnoreTimescale);
        c.Method("GetDuration", &FloatTweenInfo::GetDuration);
    }
};

static_assert(TweenInfo<ColorTweenInfo> && TweenInfo<FloatTweenInfo>);
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ColorTweenEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::FloatTweenEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ColorTweenInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::FloatTweenInfo);
