#pragma once
// The actor states that act on another unit: the bite (the action of the chosen kind, the catch
// when its time is up, the player's run handed on when the player was bitten, the run's result
// screen when a hunter caught it) and the pickup (a status effect given to the player by the
// pickup's effect code).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActionSequencePlayer.h"
#include "Managed/Game/Units/ActorStateBase.h"
#include "Managed/Game/Units/TimingBehaviours.h"

namespace Game
{
class BiteState : public ActorStateBase
{
public:
    ActionSequencePlayer* action;
    DelayedCallBehaviour* catchCall;

    void ctor(ActorUnit* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;
    // The delayed call: the target is caught.
    void Catch();

    QORVAX_CLASS(BiteState, ActorStateBase, "Game.dll", "Game", "BiteState")
    {
        c.Field("action", &BiteState::action, qorvax::kFieldPrivate);
        c.Field("catchCall", &BiteState::catchCall, qorvax::kFieldPrivate);
        c.Constructor(&BiteState::ctor);
        c.VirtualMethod("Enter", &BiteState::Enter);
        c.VirtualMethod("Update", &BiteState::Update);
        c.VirtualMethod("Exit", &BiteState::Exit);
        c.VirtualMethod("OnMessage", &BiteState::OnMessage);
        c.Method("Catch", &BiteState::Catch);
    }

private:
    // The run controller keeps the player's profile and its living followers' record ids.
    static void KeepPlayerRun();
};

class PickupState : public ActorStateBase
{
public:
    static constexpr float kErraticSeconds = 4.0f;
    static constexpr float kPanelSeconds = 0.1f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kInvertSeconds = 4.0f;

    void Update() override;

    QORVAX_CLASS(PickupState, ActorStateBase, "Game.dll", "Game", "PickupState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Update", &PickupState::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::BiteState);
QORVAX_DESCRIBED_IN_SOURCE(Game::PickupState);
