#pragma once
// The kit's tween: animates one property of its canvas object (alpha, colour, local position,
// rotation or scale) from a start value to an end value, after a delay, over a duration, with an
// easing, and raises its finished event each time it reaches an end. Alpha goes through the
// object's canvas group, else its graphic's colour; colour through its graphic.
#include "Managed/CanvasTweens/TweenEasing.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace CanvasTweens
{
enum class TweenedProperty : int32_t
{
    Alpha = 0,
    Color = 1,
    Position = 2,
    Rotation = 3,
    Scale = 4,
};
QORVAX_ENUM(TweenedProperty, "CanvasTweens.dll", "CanvasTweens", "TweenedProperty")
{
    c.Value("Alpha", TweenedProperty::Alpha);
    c.Value("Color", TweenedProperty::Color);
    c.Value("Position", TweenedProperty::Position);
    c.Value("Rotation", TweenedProperty::Rotation);
    c.Value("Scale", TweenedProperty::Scale);
}

class TweenFinishedEvent : public TovraEngine::Events::PersistentEvent<>
{
    QORVAX_CLASS(TweenFinishedEvent, TovraEngine::Events::PersistentEvent<>, "CanvasTweens.dll",
                 "CanvasTweens", "TweenFinishedEvent")
    {
        c.Serializable();
    }
};

class CanvasTween : public TovraEngine::QorvaxBehaviour
{
public:
    TweenedProperty property;
    // The ends of an alpha tween (0 transparent, 1 opaque), of a colour tween, and of a position
    // (local), rotation (local Euler angles in degrees, each axis eased on its own) or scale tween.
    float startAlpha;
    float endAlpha;
    TovraEngine::Color startColor;
    TovraEngine::Color endColor;
    TovraEngine::Vector3 startVector;
    TovraEngine::Vector3 endVector;
    // Seconds of scaled time.
    float delay;
    float duration;
    TweenEasing easing;
    TweenFinishedEvent* onFinished;

    void ctor();
    TweenFinishedEvent* get_onFinished() { return onFinished; }
    void set_onFinished(TweenFinishedEvent* value) { onFinished = value; }
    bool get_isPlaying() { return m_Playing; }
    // How far along the tween stands, before easing: 0 at the start value, 1 at the end value.
    float get_progress() { return m_Progress; }

    // Shows the start value and plays to the end after the delay, whatever the tween was doing.
    void Restart();
    // Play on from where the tween stands, without the delay, toward the end or back to the start.
    void PlayForward();
    void PlayBackward();
    // Stops and shows the value at `progress` (clamped to [0, 1]) of the way.
    void ShowProgress(float progress);
    void Update();

    QORVAX_CLASS(CanvasTween, TovraEngine::QorvaxBehaviour, "CanvasTweens.dll", "CanvasTweens", "CanvasTween")
    {
        c.Field("property", &CanvasTween::property);
        c.Field("startAlpha", &CanvasTween::startAlpha);
        c.Field("endAlpha", &CanvasTween::endAlpha);
        c.Field("startColor", &CanvasTween::startColor);
        c.Field("endColor", &CanvasTween::endColor);
        c.Field("startVector", &CanvasTween::startVector);
        c.Field("endVector", &CanvasTween::endVector);
        c.Field("delay", &CanvasTween::delay);
        c.Field("duration", &CanvasTween::duration);
        c.Field("easing", &CanvasTween::easing);
        c.Field("onFinished", &CanvasTween::onFinished);
        c.Field("m_Progress", &CanvasTween::m_Progress, qorvax::kFieldPrivate);
        c.Field("m_DelayLeft", &CanvasTween::m_DelayLeft, qorvax::kFieldPrivate);
        c.Field("m_Direction", &CanvasTween::m_Direction, qorvax::kFieldPrivate);
        c.Field("m_Playing", &CanvasTween::m_Playing, qorvax::kFieldPrivate);
        c.Field("m_StartedAt", &CanvasTween::m_StartedAt, qorvax::kFieldPrivate);
        c.Field("m_FirstStep", &CanvasTween::m_FirstStep, qorvax::kFieldPrivate);
        c.Constructor(&CanvasTween::ctor);
        c.Property("onFinished", &CanvasTween::get_onFinished, &CanvasTween::set_onFinished);
        c.Property("isPlaying", &CanvasTween::get_isPlaying);
        c.Property("progress", &CanvasTween::get_progress);
        c.Method("Restart", &CanvasTween::Restart);
        c.Method("PlayForward", &CanvasTween::PlayForward);
        c.Method("PlayBackward", &CanvasTween::PlayBackward);
        c.Method("ShowProgress", &CanvasTween::ShowProgress);
        c.Method("Update", &CanvasTween::Update);
    }

private:
    float m_Progress;
    float m_DelayLeft;
    float m_Direction;
    bool m_Playing;
    // The clock's time when the play started, and whether it has stepped since.
    float m_StartedAt;
    bool m_FirstStep;

    void Play(float direction);
    void BeginPlay(float direction);
    // Whether the object has what the property animates; logs one error when it has not.
    bool CanAnimate();
    // Writes the value at the eased progress; false, with one error, when the object lacks the
    // component that shows it.
    bool Show();
};
} // namespace CanvasTweens

QORVAX_DESCRIBED_IN_SOURCE(CanvasTweens::TweenFinishedEvent);
QORVAX_DESCRIBED_IN_SOURCE(CanvasTweens::CanvasTween);
