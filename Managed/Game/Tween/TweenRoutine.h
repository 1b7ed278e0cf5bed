#pragma once
// The component's resumable routines: its Start message, WaitDelay and RestartAfterDelay. One
// class per tween class (`Owner`), the routine's kind a field; the steps themselves are the
// component's (Owner::Resume), so the routine only keeps its place.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class TweenRoutineKind : int32_t
{
    Start,
    WaitDelay,
    RestartAfterDelay,
};

template <class Owner> class TweenRoutine : public qorvax::Iterator
{
public:
    Owner* component;
    int32_t kind; // a TweenRoutineKind

    void ctor(Owner* owner, TweenRoutineKind routineKind)
    {
        component = owner;
        kind = int32_t(routineKind);
    }
    // State 0 runs the first step, 1 the step after the wait; -1 is finished.
    bool MoveNext() override
    {
        if (state != 0 && state != 1)
            return false;
        const bool resumed = state == 1;
        state = -1;
        current = component->Resume(TweenRoutineKind(kind), resumed);
        if (!current)
            return false;
        state = 1;
        return true;
    }

    QORVAX_CLASS(TweenRoutine, qorvax::Iterator, "Game.dll", "Game", Owner::kRoutineClassName)
    {
        c.Field("component", &TweenRoutine::component);
        c.Field("kind", &TweenRoutine::kind);
        c.VirtualMethod("MoveNext", &TweenRoutine::MoveNext);
    }
};
} // namespace Game
