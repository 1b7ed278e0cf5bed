#pragma once
// Control of launched tweens: pause, resume, count and stop, by object (and its hierarchy), by a
// filter on the type and method codes, by name, or over the whole registry. Each class reaches
// only its own registry and components.
#include <vector>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Tween/TweenBehaviour.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
template <class State>
bool TweenBehaviour<State>::MatchesType(qorvax::String* tweenType, qorvax::String* tweenMethod, qorvax::String* filter)
{
    if (!filter)
        qorvax::RaiseNullReference("");
    qorvax::String* combined = qorvax::StringConcat(tweenType ? tweenType : qorvax::StringNew(""),
                                                    tweenMethod ? tweenMethod : qorvax::StringNew(""));
    const int32_t length = int32_t(filter->View().size());
    if (int32_t(combined->View().size()) < length)
        return false;
    return qorvax::StringEquals(qorvax::StringToLowerInvariant(qorvax::StringSubstring(combined, 0, length)),
                                qorvax::StringToLowerInvariant(filter));
}

// The object form: the components of `target` (disabled ones too) in component order, then each
// child's whole subtree in child order. A destroyed object reaches nothing.
template <class State>
template <class Match, class Act>
void TweenBehaviour<State>::ForEachTween(TovraEngine::GameObject* target, bool include_children, const Match& match,
                                         const Act& act)
{
    if (!target)
        qorvax::RaiseNullReference("");
    if (!TovraEngine::Object::op_Implicit(target))
        return;
    qorvax::Array<TweenBehaviour*>* tweens = target->template GetComponents<TweenBehaviour>();
    for (int32_t i = 0; i < tweens->Length(); ++i)
        if (match((*tweens)[i]))
            act((*tweens)[i]);
    if (!include_children)
        return;
    TovraEngine::Transform* transform = target->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ForEachTween(transform->GetChild(i)->get_gameObject(), true, match, act);
}

// The registry forms that may retire: the targets are gathered first, one entry per table, since
// every retirement takes a table out during the walk.
template <class State>
template <class Match, class Act>
void TweenBehaviour<State>::ForEachRegisteredTarget(const Match& match, const Act& act)
{
    qorvax::List<qorvax::Hashtable*>* registry = LiveRegistry();
    std::vector<TovraEngine::GameObject*> targets;
    targets.reserve(size_t(registry->get_Count()));
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        targets.push_back(qorvax::DownCast<TovraEngine::GameObject>(TweenArguments::Get(registry->get_Item(i), "target")));
    for (TovraEngine::GameObject* target : targets)
        ForEachTween(target, false, match, act);
}

template <class State> void TweenBehaviour<State>::PauseStep()
{
    // Only a running wait loses the time already waited, and only once.
    if (m_Wait != Wait::None && !m_WaitCut && delay > 0.0f)
    {
        CutWait();
        StopCoroutine(qorvax::StringNew(m_Wait == Wait::Delay ? "WaitDelay" : "RestartAfterDelay"));
    }
    is_paused = true;
    set_enabled(false);
}

template <class State> void TweenBehaviour<State>::ResumeStep()
{
    set_enabled(true);
}

template <class State> void TweenBehaviour<State>::ResumeTweens(TovraEngine::GameObject* target)
{
    ResumeTweens(target, false);
}
template <class State> void TweenBehaviour<State>::ResumeTweens(TovraEngine::GameObject* target, bool include_children)
{
    ForEachTween(target, include_children, AnyTween(), [](TweenBehaviour* t) { t->ResumeStep(); });
}
template <class State> void TweenBehaviour<State>::ResumeTweens(TovraEngine::GameObject* target, qorvax::String* type)
{
    ResumeTweens(target, type, false);
}
template <class State>
void TweenBehaviour<State>::ResumeTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children)
{
    ForEachTween(target, include_children, TypeFilter(type), [](TweenBehaviour* t) { t->ResumeStep(); });
}
template <class State> void TweenBehaviour<State>::ResumeTweens()
{
    qorvax::List<qorvax::Hashtable*>* registry = LiveRegistry();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        ResumeTweens(qorvax::DownCast<TovraEngine::GameObject>(TweenArguments::Get(registry->get_Item(i), "target")));
}
template <class State> void TweenBehaviour<State>::ResumeTweens(qorvax::String* type)
{
    ForEachRegisteredTarget(TypeFilter(type), [](TweenBehaviour* t) { t->ResumeStep(); });
}

template <class State> void TweenBehaviour<State>::PauseTweens(TovraEngine::GameObject* target)
{
    PauseTweens(target, false);
}
template <class State> void TweenBehaviour<State>::PauseTweens(TovraEngine::GameObject* target, bool include_children)
{
    ForEachTween(target, include_children, AnyTween(), [](TweenBehaviour* t) { t->PauseStep(); });
}
template <class State> void TweenBehaviour<State>::PauseTweens(TovraEngine::GameObject* target, qorvax::String* type)
{
    PauseTweens(target, type, false);
}
template <class State>
void TweenBehaviour<State>::PauseTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children)
{
    ForEachTween(target, include_children, TypeFilter(type), [](TweenBehaviour* t) { t->PauseStep(); });
}
template <class State> void TweenBehaviour<State>::PauseTweens()
{
    qorvax::List<qorvax::Hashtable*>* registry = LiveRegistry();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        PauseTweens(qorvax::DownCast<TovraEngine::GameObject>(TweenArguments::Get(registry->get_Item(i), "target")));
}
template <class State> void TweenBehaviour<State>::PauseTweens(qorvax::String* type)
{
    ForEachRegisteredTarget(TypeFilter(type), [](TweenBehaviour* t) { t->PauseStep(); });
}

template <class State> int32_t TweenBehaviour<State>::CountTweens()
{
    return LiveRegistry()->get_Count();
}
template <class State> int32_t TweenBehaviour<State>::CountTweens(qorvax::String* type)
{
    qorvax::List<qorvax::Hashtable*>* registry = LiveRegistry();
    int32_t count = 0;
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        qorvax::Hashtable* table = registry->get_Item(i);
        if (MatchesType(TweenArguments::ReadText(table, "type"), TweenArguments::ReadText(table, "method"), type))
            ++count;
    }
    return count;
}
template <class State> int32_t TweenBehaviour<State>::CountTweens(TovraEngine::GameObject* target)
{
    int32_t count = 0;
    ForEachTween(target, false, AnyTween(), [&count](TweenBehaviour*) { ++count; });
    return count;
}
template <class State> int32_t TweenBehaviour<State>::CountTweens(TovraEngine::GameObject* target, qorvax::String* type)
{
    int32_t count = 0;
    ForEachTween(target, false, TypeFilter(type), [&count](TweenBehaviour*) { ++count; });
    return count;
}

template <class State> void TweenBehaviour<State>::StopTweens()
{
    ForEachRegisteredTarget(AnyTween(), [](TweenBehaviour* t) { t->Retire(); });
    Registry()->Clear();
}
template <class State> void TweenBehaviour<State>::StopTweens(qorvax::String* type)
{
    ForEachRegisteredTarget(TypeFilter(type), [](TweenBehaviour* t) { t->Retire(); });
}
template <class State> void TweenBehaviour<State>::StopTweensByName(qorvax::String* name)
{
    ForEachRegisteredTarget(NameFilter(name), [](TweenBehaviour* t) { t->Retire(); });
}
template <class State> void TweenBehaviour<State>::StopTweens(TovraEngine::GameObject* target)
{
    StopTweens(target, false);
}
template <class State> void TweenBehaviour<State>::StopTweens(TovraEngine::GameObject* target, bool include_children)
{
    ForEachTween(target, include_children, AnyTween(), [](TweenBehaviour* t) { t->Retire(); });
}
template <class State> void TweenBehaviour<State>::StopTweens(TovraEngine::GameObject* target, qorvax::String* type)
{
    StopTweens(target, type, false);
}
template <class State>
void TweenBehaviour<State>::StopTweens(TovraEngine::GameObject* target, qorvax::String* type, bool include_children)
{
    ForEachTween(target, include_children, TypeFilter(type), [](TweenBehaviour* t) { t->Retire(); });
}
template <class State> void TweenBehaviour<State>::StopTweensByName(TovraEngine::GameObject* target, qorvax::String* name)
{
    StopTweensByName(target, name, false);
}
template <class State>
void TweenBehaviour<State>::StopTweensByName(TovraEngine::GameObject* target, qorvax::String* name,
                                             bool include_children)
{
    ForEachTween(target, include_children, NameFilter(name), [](TweenBehaviour* t) { t->Retire(); });
}
} // namespace Game
