#pragma once
// The player creature's eat state (8) and the consume rules: the eat action of the chosen kind,
// and when its delay is up the prey is held and paid out by its actor kind (score, experience
// and the level, boosts, pickups, the transformation of the small prey); the prey leaves when the
// state ends.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActionSequencePlayer.h"
#include "Managed/Game/Units/CreatureStates.h"
#include "Managed/Game/Units/TimingBehaviours.h"

namespace Game
{
class CreatureEatState : public UnitBrainState
{
public:
    // The consume delay of a creature on the move.
    static constexpr float kMovingDelay = 0.2f;
    static constexpr int32_t kTransformedId = 3003;
    static constexpr float kTransformedSize = 0.7f;

    bool missed;
    ActionSequencePlayer* player;
    DelayedCallBehaviour* delayedCall;

    void ctor(PlayerCreature* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;
    // The delayed call: the prey is held and its rewards are given.
    void Consume();

    QORVAX_CLASS(CreatureEatState, UnitBrainState, "Game.dll", "Game", "CreatureEatState")
    {
        c.Field("missed", &CreatureEatState::missed, qorvax::kFieldPrivate);
        c.Field("player", &CreatureEatState::player, qorvax::kFieldPrivate);
        c.Field("delayedCall", &CreatureEatState::delayedCall, qorvax::kFieldPrivate);
        c.Constructor(&CreatureEatState::ctor);
        c.VirtualMethod("Enter", &CreatureEatState::Enter);
        c.VirtualMethod("Update", &CreatureEatState::Update);
        c.VirtualMethod("Exit", &CreatureEatState::Exit);
        c.VirtualMethod("OnMessage", &CreatureEatState::OnMessage);
        c.Method("Consume", &CreatureEatState::Consume);
    }

private:
    void PlayMissOnce();
    void Reward(ActorUnit* prey);
    void PickUp(ActorUnit* prey);
    void Transform();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureEatState);
