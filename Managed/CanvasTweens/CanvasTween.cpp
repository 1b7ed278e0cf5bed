#include "Managed/CanvasTweens/CanvasTween.h"

#include <string>

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace CanvasTweens
{
namespace
{
using TovraEngine::Color;
using TovraEngine::Vector3;

template <class T> T* LiveComponent(TovraEngine::Component* owner)
{
    T* component = owner->GetComponent<T>();
    return TovraEngine::Object::op_Implicit(component) ? component : nullptr;
}

float Between(float start, float end, float t)
{
    return start + (end - start) * t;
}

Vector3 Between(Vector3 start, Vector3 end, float t)
{
    return {Between(start.x, end.x, t), Between(start.y, end.y, t), Between(start.z, end.z, t)};
}

Color Between(Color start, Color end, float t)
{
    return {Between(start.r, end.r, t), Between(start.g, end.g, t), Between(start.b, end.b, t),
            Between(start.a, end.a, t)};
}
} // namespace

void CanvasTween::ctor()
{
    property = TweenedProperty::Alpha;
    endAlpha = 1.0f;
    startColor = endColor = {1.0f, 1.0f, 1.0f, 1.0f};
    startVector = endVector = {0.0f, 0.0f, 0.0f};
    duration = 1.0f;
    easing = TweenEasing::Linear;
    onFinished = qorvax::New<TweenFinishedEvent>();
    m_Direction = 1.0f;
}

void CanvasTween::Restart()
{
    m_Progress = 0.0f;
    if (!Show()) return;
    m_DelayLeft = delay;
    BeginPlay(1.0f);
}

void CanvasTween::PlayForward()
{
    Play(1.0f);
}

void CanvasTween::PlayBackward()
{
    Play(-1.0f);
}

void CanvasTween::Play(float direction)
{
    if (!CanAnimate()) return;
    m_DelayLeft = 0.0f;
    // Already at that end: nothing to play, nothing finishes.
    if (direction > 0.0f ? m_Progress < 1.0f : m_Progress > 0.0f) BeginPlay(direction);
}

void CanvasTween::BeginPlay(float direction)
{
    m_Direction = direction;
    m_Playing = true;
    m_StartedAt = TovraEngine::Time::get_time();
    m_FirstStep = true;
}

void CanvasTween::ShowProgress(float progress)
{
    m_Playing = false;
    m_Progress = progress < 0.0f ? 0.0f : progress > 1.0f ? 1.0f : progress;
    Show();
}

void CanvasTween::Update()
{
    if (!m_Playing) return;
    float elapsed = TovraEngine::Time::get_deltaTime();
    // A play started during this frame (by a listener, say) counts from the next one: the frame's
    // time lay before it.
    if (m_FirstStep)
    {
        m_FirstStep = false;
        if (TovraEngine::Time::get_time() == m_StartedAt) return;
    }
    if (m_DelayLeft > 0.0f)
    {
        m_DelayLeft -= elapsed;
        if (m_DelayLeft > 0.0f) return;
        // The part of the frame past the delay counts toward the duration.
        elapsed = -m_DelayLeft;
        m_DelayLeft = 0.0f;
    }
    const float step = duration > 0.0f ? elapsed / duration : 1.0f;
    m_Progress += m_Direction * step;
    const bool reachedEnd = m_Direction > 0.0f ? m_Progress >= 1.0f : m_Progress <= 0.0f;
    if (reachedEnd) m_Progress = m_Direction > 0.0f ? 1.0f : 0.0f;
    if (!Show())
    {
        m_Playing = false;
        return;
    }
    if (!reachedEnd) return;
    m_Playing = false;
    // Read now: a listener may restart this tween, and a replaced event is the one raised.
    if (onFinished) onFinished->Invoke();
}

bool CanvasTween::CanAnimate()
{
    const char* lacking = nullptr;
    if (property == TweenedProperty::Alpha && !LiveComponent<TovraEngine::CanvasGroup>(this) &&
        !LiveComponent<TovraEngine::UI::Graphic>(this))
        lacking = "a canvas group or a graphic to fade";
    else if (property == TweenedProperty::Color && !LiveComponent<TovraEngine::UI::Graphic>(this))
        lacking = "a graphic to colour";
    if (!lacking) return true;
    TovraEngine::Debug::LogError(qorvax::StringNew("CanvasTween on '" +
                                                   qorvax::StringToUTF8(get_gameObject()->get_name()) +
                                                   "' has no " + lacking + "; it does nothing."),
                                 this);
    return false;
}

bool CanvasTween::Show()
{
    if (!CanAnimate()) return false;
    const float t = m_Progress >= 1.0f ? 1.0f : Ease(easing, m_Progress);
    TovraEngine::Transform* transform = get_transform();
    switch (property)
    {
    case TweenedProperty::Alpha:
        if (TovraEngine::CanvasGroup* group = LiveComponent<TovraEngine::CanvasGroup>(this))
            group->set_alpha(Between(startAlpha, endAlpha, t));
        else
        {
            TovraEngine::UI::Graphic* graphic = LiveComponent<TovraEngine::UI::Graphic>(this);
            Color color = graphic->get_color();
            color.a = Between(startAlpha, endAlpha, t);
            graphic->set_color(color);
        }
        break;
    case TweenedProperty::Color:
        LiveComponent<TovraEngine::UI::Graphic>(this)->set_color(Between(startColor, endColor, t));
        break;
    case TweenedProperty::Position:
        transform->set_localPosition(Between(startVector, endVector, t));
        break;
    case TweenedProperty::Rotation:
        transform->set_localEulerAngles(Between(startVector, endVector, t));
        break;
    case TweenedProperty::Scale:
        transform->set_localScale(Between(startVector, endVector, t));
        break;
    }
    return true;
}
} // namespace CanvasTweens

QORVAX_DESCRIBE_CLASS(CanvasTweens::TweenFinishedEvent);
QORVAX_DESCRIBE_CLASS(CanvasTweens::CanvasTween);
