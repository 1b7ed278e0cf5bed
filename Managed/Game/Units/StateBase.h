#pragma once
// The base of every state a StateMachine holds: six overridable operations, all empty but Enter,
// which hands a non-null argument on to OnMessage, so a state receives the argument of a change
// request as a message on entry.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class StateBase : public qorvax::Object
{
public:
    void ctor() {}

    virtual void Enter(qorvax::Object* argument)
    {
        if (argument != nullptr)
            OnMessage(argument);
    }
    virtual void Update() {}
    virtual void Exit() {}
    virtual void OnMessage(qorvax::Object*) {}
    // The stick's direction in the ground plane and its strength, and its release.
    virtual void OnInput(float, float, float) {}
    virtual void OnInputReleased() {}

    QORVAX_CLASS(StateBase, qorvax::Object, "Game.dll", "Game", "StateBase")
    {
        c.Constructor(&StateBase::ctor);
        c.VirtualMethod("Enter", &StateBase::Enter);
        c.VirtualMethod("Update", &StateBase::Update);
        c.VirtualMethod("Exit", &StateBase::Exit);
        c.VirtualMethod("OnMessage", &StateBase::OnMessage);
        c.VirtualMethod("OnInput", &StateBase::OnInput);
        c.VirtualMethod("OnInputReleased", &StateBase::OnInputReleased);
    }
};
} // namespace Game
