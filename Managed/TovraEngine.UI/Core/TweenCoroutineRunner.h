#pragma once
// Plays one tween record at a time as a coroutine of its host behaviour.
#include "Managed/TovraEngine.UI/Core/TweenInfo.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
// The tween as a coroutine over its own copy of the record: frame time summed into the elapsed
// time, each step sending the clamped fraction, the target value sent once the duration is reached.
template <TweenInfo T> class TweenCoroutine : public qorvax::Iterator
{
public:
    T m_TweenInfo;
    float m_ElapsedTime;

    void ctor(T tweenInfo) { m_TweenInfo = tweenInfo; }
    bool MoveNext() override
    {
        switch (state)
        {
        case 0:
            if (!m_TweenInfo.ValidTarget())
            {
                state = -1;
                return false;
            }
            m_ElapsedTime = 0.0f;
            break;
        case 1: break;
        default: return false;
        }
        const float duration = m_TweenInfo.GetDuration();
        if (m_ElapsedTime < duration)
        {
            m_ElapsedTime += m_TweenInfo.GetIgnoreTimescale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            m_TweenInfo.TweenValue(Mathf::Clamp01(m_ElapsedTime / duration));
            current = nullptr;
            state = 1;
            return true;
        }
        m_TweenInfo.TweenValue(1.0f);
        state = -1;
        return false;
    }

    QORVAX_GENERIC_CLASS(TweenCoroutine, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI", "TweenCoroutine`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Field("m_TweenInfo", &TweenCoroutine::m_TweenInfo, qorvax::kFieldPrivate);
        c.Field("m_ElapsedTime", &TweenCoroutine::m_ElapsedTime, qorvax::kFieldPrivate);
        c.VirtualMethod("MoveNext", &TweenCoroutine::MoveNext);
    }
};

template <TweenInfo T> class TweenCoroutineRunner : public qorvax::Object
{
public:
    QorvaxBehaviour* m_CoroutineContainer;
    qorvax::Object* m_Tween; // an IEnumerator

    void ctor() {}
    void Init(QorvaxBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }
    void StartTween(T info)
    {
        if (TovraEngine::Object::op_Equality(m_CoroutineContainer, nullptr))
        {
            Debug::LogWarning(qorvax::StringNew("The tween runner has no host behaviour: call Init before starting a tween."));
            return;
        }
        StopTween();
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        auto* tween = qorvax::New<TweenCoroutine<T>>(info);
        m_Tween = tween;
        m_CoroutineContainer->StartCoroutine_Auto(tween);
    }
    // Stops where it is: the stopped tween's target value is not sent.
    void StopTween()
    {
        if (m_Tween == nullptr) return;
        m_CoroutineContainer->StopCoroutineViaEnumerator_Auto(static_cast<TweenCoroutine<T>*>(m_Tween));
        m_Tween = nullptr;
    }

    QORVAX_GENERIC_CLASS(TweenCoroutineRunner, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI",
                         "TweenCoroutineRunner`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Field("m_CoroutineContainer", &TweenCoroutineRunner::m_CoroutineContainer, qorvax::kFieldPrivate);
        c.Field("m_Tween", &TweenCoroutineRunner::m_Tween, qorvax::kFieldPrivate, qorvax::type<qorvax::IEnumerator>);
        c.Constructor(&TweenCoroutineRunner::ctor);
        c.Method("Init", &TweenCoroutineRunner::Init);
        c.Method("StartTween", &TweenCoroutineRunner::StartTween);
        c.Method("StopTween", &TweenCoroutineRunner::StopTween);
    }
};
} // namespace TovraEngine::UI
