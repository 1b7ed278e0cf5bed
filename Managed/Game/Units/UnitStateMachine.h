#pragma once
// A unit's state machine: the game's machine over integer codes, with its owner. Each unit kind
// registers its states in its Init and requests its first one.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/StateMachine.h"
#include "Managed/Game/Units/UnitState.h"

namespace Game
{
class Unit;

class UnitStateMachine : public StateMachine<int32_t>
{
public:
    Unit* unit;

    void ctor(Unit* owner)
    {
        StateMachine::ctor();
        unit = owner;
    }
    bool IsEngaged() { return UnitState::IsEngagement(currentCode); }
    void Send(qorvax::Object* message) { SendToCurrentState(message); }

    QORVAX_CLASS(UnitStateMachine, StateMachine<int32_t>, "Game.dll", "Game", "UnitStateMachine")
    {
        c.Field("unit", &UnitStateMachine::unit, qorvax::kFieldPrivate);
        c.Constructor(&UnitStateMachine::ctor);
        c.Method("IsEngaged", &UnitStateMachine::IsEngaged);
        c.Method("Send", &UnitStateMachine::Send);
    }
};
} // namespace Game
