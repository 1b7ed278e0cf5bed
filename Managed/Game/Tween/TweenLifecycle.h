#pragma once
// The tween component's lifecycle: launch, wake-up, the delay and restart waits, conflict
// resolution, dispatch, the per-frame step, completion, loops, callbacks and retirement.
#include <cmath>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Tween/TweenBehaviour.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
template <class State> qorvax::List<qorvax::Hashtable*>* TweenBehaviour<State>::LiveRegistry()
{
    qorvax::List<qorvax::Hashtable*>* registry = Registry();
    for (int32_t i = registry->get_Count() - 1; i >= 0; --i)
    {
        qorvax::Object* target = TweenArguments::Get(registry->get_Item(i), "target");
        if (qorvax::HoldsExactly<TovraEngine::GameObject>(target) &&
            !TovraEngine::Object::op_Implicit(static_cast<TovraEngine::GameObject*>(target)))
            registry->RemoveAt(i);
    }
    return registry;
}

template <class State>
TweenBehaviour<State>* TweenBehaviour<State>::Launch(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    // Checked before registering: a table without its object would fail every later walk.
    if (!table || !target)
        qorvax::RaiseNullReference("");
    if (!Has(table, "id"))
        table->set_Item(qorvax::StringNew("id"), MakeTweenId());
    if (!Has(table, "target"))
        table->set_Item(qorvax::StringNew("target"), target);
    Registry()->Insert(0, table);
    auto* tween = target->AddComponent<TweenBehaviour>();
    // On an inactive object the component wakes later, when newer tables may stand before its
    // own: it finds its table by this id instead.
    if (tween && !tween->arguments)
        tween->id = ReadText(table, "id");
    return tween;
}

template <class State> void TweenBehaviour<State>::Awake()
{
    own_transform = get_transform();
    ReadArguments();
    last_real_time = TovraEngine::Time::get_realtimeSinceStartup();
}

template <class State> qorvax::IEnumerator* TweenBehaviour<State>::Start()
{
    return qorvax::New<Routine>(this, TweenRoutineKind::Start);
}

template <class State> qorvax::IEnumerator* TweenBehaviour<State>::WaitDelay()
{
    return qorvax::New<Routine>(this, TweenRoutineKind::WaitDelay);
}

template <class State> qorvax::IEnumerator* TweenBehaviour<State>::RestartAfterDelay()
{
    return qorvax::New<Routine>(this, TweenRoutineKind::RestartAfterDelay);
}

template <class State> void TweenBehaviour<State>::RestartDelay()
{
    StartCoroutine(qorvax::StringNew("WaitDelay"));
}

template <class State> qorvax::Object* TweenBehaviour<State>::Resume(TweenRoutineKind kind, bool resumed)
{
    switch (kind)
    {
    case TweenRoutineKind::Start:
        if (!resumed && delay > 0.0f)
            if (TovraEngine::Coroutine* wait = StartCoroutine(qorvax::StringNew("WaitDelay")))
                return wait;
        BeginTween();
        return nullptr;
    case TweenRoutineKind::WaitDelay:
        if (!resumed)
        {
            delay_started = TovraEngine::Time::get_time();
            m_Wait = Wait::Delay;
            return qorvax::New<TovraEngine::WaitForSeconds>(delay);
        }
        m_Wait = Wait::None;
        if (begin_after_wait)
        {
            begin_after_wait = false;
            BeginTween();
        }
        return nullptr;
    case TweenRoutineKind::RestartAfterDelay:
        if (!resumed && delay > 0.0f)
        {
            delay_started = TovraEngine::Time::get_time();
            m_Wait = Wait::Restart;
            return qorvax::New<TovraEngine::WaitForSeconds>(delay);
        }
        m_Wait = Wait::None;
        restarted = true;
        BeginTween();
        return nullptr;
    }
    return nullptr;
}

template <class State> void TweenBehaviour<State>::BeginTween()
{
    InvokeCallback(StepKey::OnStart);
    if (!restarted)
    {
        // A tween that a conflict or its preparer retired ends with the frame without beginning.
        if (!m_Retired)
            ResolveConflicts();
        if (!m_Retired)
            PrepareTargets();
    }
    if (m_Retired)
        return;
    // Every leg of a one-shot plays its clip once, beside the source's own playback.
    if (qorvax::StringEquals(type, qorvax::StringNew(TweenCodes::kOneShot)))
    {
        if (!audio_source)
            qorvax::RaiseNullReference("");
        audio_source->PlayOneShot(audio_source->get_clip());
    }
    is_running = true;
}

template <class State> bool TweenBehaviour<State>::SameTables(qorvax::Hashtable* mine, qorvax::Hashtable* theirs)
{
    if (mine->get_Count() != theirs->get_Count())
        return false;
    qorvax::String* idKey = qorvax::StringNew("id");
    for (const auto& entry : mine->m_Store.entries)
    {
        if (entry.hash < 0)
            continue;
        if (!theirs->ContainsKey(entry.key))
            return false;
        qorvax::Object* other = theirs->get_Item(entry.key);
        const bool equal = other ? other->Equals(entry.value) : entry.value == nullptr;
        if (!equal && !entry.key->Equals(idKey))
            return false;
    }
    return true;
}

template <class State> void TweenBehaviour<State>::ResolveConflicts()
{
    qorvax::Array<TweenBehaviour*>* tweens = get_gameObject()->template GetComponents<TweenBehaviour>();
    for (int32_t i = 0; i < tweens->Length(); ++i)
    {
        TweenBehaviour* other = (*tweens)[i];
        if (qorvax::StringEquals(other->type, qorvax::StringNew(TweenCodes::kValue)))
            return;
        if (!other->is_running || !qorvax::StringEquals(other->type, type))
            continue;
        if (!qorvax::StringEquals(other->method, method))
            return;
        if (!SameTables(arguments, other->arguments))
        {
            other->Retire();
            return;
        }
        Retire();
    }
}

template <class State> void TweenBehaviour<State>::PrepareTargets()
{
    static const TweenCodeMaps maps = TweenCodeMaps::Build();
    const std::string typeCode = type ? qorvax::StringToUTF8(type) : "";
    const std::string methodCode = method ? qorvax::StringToUTF8(method) : "";
    const auto typeCase = maps.types.find(typeCode);
    bool found = typeCase != maps.types.end();
    int32_t methodCase = 0;
    if (found && typeCode != TweenCodes::kOneShot)
    {
        const auto& methods = maps.methods[typeCase->second];
        const auto at = methods.find(methodCode);
        found = at != methods.end();
        if (found)
            methodCase = at->second;
    }
    TweenRow row{};
    const Route* route = nullptr;
    if (found && SelectTweenRow(typeCase->second, methodCase, TweenArguments::Has(arguments, "path"), row))
        route = &Routes()[size_t(row)];
    if (!route || !route->prepare || !route->apply)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("Tween error: no tween of type '" + typeCode + "' and method '" +
                                                       methodCode + "'; the tween ends."));
        Retire();
        return;
    }
    route->prepare(*this);
    apply = route->apply;
}

template <class State> void TweenBehaviour<State>::Update()
{
    if (is_running && !physics)
        Step();
}

template <class State> void TweenBehaviour<State>::FixedUpdate()
{
    if (is_running && physics)
        Step();
}

template <class State> void TweenBehaviour<State>::Step()
{
    // A percentage that is not a number fails both tests and completes.
    if ((!reverse && percentage < 1.0f) || (reverse && percentage > 0.0f))
        StepTween();
    else
        CompleteTween();
}

// The applier shows the percentage the previous step reached: 0 (1 reversed) first.
template <class State> void TweenBehaviour<State>::StepTween()
{
    CallApplier(apply);
    InvokeCallback(StepKey::OnUpdate);
    AdvanceProgress();
}

template <class State> void TweenBehaviour<State>::CallApplier(ApplyFunction applier)
{
    if (!applier)
        qorvax::RaiseNullReference("");
    applier(*this);
}

template <class State> void TweenBehaviour<State>::AdvanceProgress()
{
    // A real-time step is never longer than the frame's real time: the delay and a pause before
    // it are no part of the leg. Only real-time tweens read the clock (a read per tween per frame
    // is no small part of a frame of many tweens).
    float step;
    if (use_real_time)
    {
        const float now = TovraEngine::Time::get_realtimeSinceStartup();
        step = TovraEngine::Mathf::Min(now - last_real_time, TovraEngine::Time::get_unscaledDeltaTime());
        last_real_time = now;
    }
    else
        step = TovraEngine::Time::get_deltaTime();
    running_time = running_time + step;
    // A leg of no duration is over after its first step.
    if (time == 0.0f)
        percentage = reverse ? 0.0f : 1.0f;
    else
        percentage = reverse ? 1.0f - running_time / time : running_time / time;
}

template <class State> void TweenBehaviour<State>::CompleteTween()
{
    is_running = false;
    percentage = percentage > 0.5f ? 1.0f : 0.0f;
    CallApplier(apply);
    if (qorvax::StringEquals(type, qorvax::StringNew(TweenCodes::kValue)))
        InvokeCallback(StepKey::OnUpdate);
    if (loop_type != LoopType::None)
        LoopTween();
    else
        Retire();
    InvokeCallback(StepKey::OnComplete);
}

template <class State> void TweenBehaviour<State>::LoopTween()
{
    switch (loop_type)
    {
    case LoopType::Loop:
        running_time = 0.0f;
        percentage = 0.0f;
        CallApplier(apply);
        break;
    case LoopType::PingPong:
        reverse = !reverse;
        running_time = 0.0f;
        break;
    default: return;
    }
    StartCoroutine(qorvax::StringNew("RestartAfterDelay"));
}

template <class State> void TweenBehaviour<State>::InvokeCallback(StepKey which)
{
    using namespace TweenArguments;
    if (!Holds(which) || Holds(StepKey::IsChild))
        return;
    qorvax::String* key = StepKeyText(which);
    const std::string callback = qorvax::StringToUTF8(key);
    TovraEngine::GameObject* receiver = get_gameObject();
    if (Has(arguments, (callback + "target").c_str()))
        receiver = qorvax::DownCast<TovraEngine::GameObject>(Get(arguments, (callback + "target").c_str()));
    qorvax::Object* value = Get(arguments, key);
    if (!value)
        qorvax::RaiseNullReference("");
    if (!qorvax::HoldsExactly<qorvax::String>(value))
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("Tween error: the callback '" + callback +
                                                       "' must be given as a method name (text); the tween ends."));
        // Retired rather than only destroyed, so that its table does not outlive it.
        Retire();
        return;
    }
    if (!receiver)
        qorvax::RaiseNullReference("");
    receiver->SendMessage(static_cast<qorvax::String*>(value), Get(arguments, (callback + "params").c_str()),
                          TovraEngine::SendMessageOptions::DontRequireReceiver);
}

template <class State> void TweenBehaviour<State>::Retire()
{
    qorvax::List<qorvax::Hashtable*>* registry = LiveRegistry();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        if (qorvax::StringEquals(TweenArguments::ReadText(registry->get_Item(i), "id"), id))
        {
            registry->RemoveAt(i);
            break;
        }
    m_Retired = true;
    is_running = false;
    TovraEngine::Object::Destroy(this);
}

template <class State> void TweenBehaviour<State>::CutWait()
{
    if (m_Wait == Wait::None || m_WaitCut)
        return;
    delay = delay - (TovraEngine::Time::get_time() - delay_started);
    m_WaitCut = true;
}

template <class State> void TweenBehaviour<State>::ResumeWait()
{
    if (!m_WaitCut)
        return;
    m_WaitCut = false;
    if (m_Wait == Wait::Delay)
    {
        begin_after_wait = true;
        RestartDelay();
    }
    else
    {
        StartCoroutine(qorvax::StringNew("RestartAfterDelay"));
    }
}

template <class State> void TweenBehaviour<State>::OnEnable()
{
    is_paused = false;
    // A wait that a pause or the object's deactivation cut goes on for the time it had left.
    ResumeWait();
}

template <class State> void TweenBehaviour<State>::OnDisable()
{
    // Deactivating the object stopped every routine: a running wait has to resume later.
    TovraEngine::GameObject* own = get_gameObject();
    if (own && !own->get_activeInHierarchy())
        CutWait();
}
} // namespace Game
