#pragma once
// The state every unit AI state derives from: its own work first, then its sub-behaviours in list
// order (the derived state's own logic comes after, as it calls this class first). It also keeps
// the unit's ground marker up to date, a few times a second.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/StateBase.h"
#include "Managed/Game/Units/UnitStateBase.h"

namespace Game
{
class Unit;

class CompositeState : public StateBase
{
public:
    using BehaviourList = qorvax::List<UnitStateBase*>;

    Unit* owner;
    BehaviourList* behaviours;
    float markerTimer;

    void ctor(Unit* unit)
    {
        behaviours = qorvax::New<BehaviourList>();
        StateBase::ctor();
        owner = unit;
    }

    Unit* get_Owner() { return owner; }
    void AddBehaviour(UnitStateBase* behaviour) { behaviours->Add(behaviour); }
    void EnterBehaviours();
    void UpdateBehaviours();
    void ExitBehaviours();
    void MessageBehaviours(qorvax::Object* message);

    void Enter(qorvax::Object* argument) override
    {
        StateBase::Enter(argument);
        EnterBehaviours();
    }
    void Update() override
    {
        StateBase::Update();
        UpdateBehaviours();
    }
    void Exit() override
    {
        StateBase::Exit();
        ExitBehaviours();
    }
    void OnMessage(qorvax::Object* message) override
    {
        StateBase::OnMessage(message);
        if (message != nullptr)
            MessageBehaviours(message);
    }
    // Shows the marker while the unit stands within 0.5 of the ground below it.
    void UpdateGroundMarker();

    QORVAX_CLASS(CompositeState, StateBase, "Game.dll", "Game", "CompositeState")
    {
        c.Field("owner", &CompositeState::owner, qorvax::kFieldPrivate);
        c.Field("behaviours", &CompositeState::behaviours, qorvax::kFieldPrivate);
        c.Field("markerTimer", &CompositeState::markerTimer, qorvax::kFieldPrivate);
        c.Constructor(&CompositeState::ctor);
        c.Property("Owner", &CompositeState::get_Owner);
        c.Method("AddBehaviour", &CompositeState::AddBehaviour);
        c.Method("EnterBehaviours", &CompositeState::EnterBehaviours);
        c.Method("UpdateBehaviours", &CompositeState::UpdateBehaviours);
        c.Method("ExitBehaviours", &CompositeState::ExitBehaviours);
        c.Method("MessageBehaviours", &CompositeState::MessageBehaviours);
        c.VirtualMethod("Enter", &CompositeState::Enter);
        c.VirtualMethod("Update", &CompositeState::Update);
        c.VirtualMethod("Exit", &CompositeState::Exit);
        c.VirtualMethod("OnMessage", &CompositeState::OnMessage);
        c.Method("UpdateGroundMarker", &CompositeState::UpdateGroundMarker);
    }
};

// A composite state that stops the unit where it stands when entered.
class HaltState : public CompositeState
{
public:
    void Enter(qorvax::Object* argument) override;
    void Update() override
    {
        StateBase::Update();
        UpdateBehaviours();
    }
    void Exit() override
    {
        StateBase::Exit();
        ExitBehaviours();
    }

    QORVAX_CLASS(HaltState, CompositeState, "Game.dll", "Game", "HaltState")
    {
        c.Constructor(&CompositeState::ctor);
        c.VirtualMethod("Enter", &HaltState::Enter);
        c.VirtualMethod("Update", &HaltState::Update);
        c.VirtualMethod("Exit", &HaltState::Exit);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CompositeState);
QORVAX_DESCRIBED_IN_SOURCE(Game::HaltState);
