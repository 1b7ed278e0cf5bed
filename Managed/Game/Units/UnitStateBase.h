#pragma once
// A sub-behaviour of a composite state: entered, updated, left and messaged with its state, in
// the state's list order. The AI's reusable behaviours derive from it.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class UnitStateBase : public qorvax::Object
{
public:
    void ctor() {}

    virtual void Enter() {}
    virtual void Update() {}
    virtual void Exit() {}
    virtual void OnMessage(qorvax::Object*) {}

    QORVAX_CLASS(UnitStateBase, qorvax::Object, "Game.dll", "Game", "UnitStateBase")
    {
        c.Constructor(&UnitStateBase::ctor);
        c.VirtualMethod("Enter", &UnitStateBase::Enter);
        c.VirtualMethod("Update", &UnitStateBase::Update);
        c.VirtualMethod("Exit", &UnitStateBase::Exit);
        c.VirtualMethod("OnMessage", &UnitStateBase::OnMessage);
    }
};
} // namespace Game
