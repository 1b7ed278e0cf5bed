#pragma once
// The actor states that move the unit: roaming about its anchor, moving (with the alert after
// closing in on the player and the back-off when stuck), turning to face its target, and rising
// out of the ground after the spawn.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorStateBase.h"

namespace Game
{
class RoamState : public ActorStateBase
{
public:
    // A destination this close is no move.
    static constexpr float kLeastMove = 1.0f;

    void ctor(ActorUnit* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;

    // Kinds 3 and 7 always, any other when bigger than the player.
    static bool IsAggressive(ActorUnit* unit, Unit* player);
    // The player's x-z point at the owner's height, backed off toward the owner by `back`.
    static TovraEngine::Vector3 ApproachPoint(Unit* unit, Unit* player, float back);
    // The hunt of the player's group every roaming and moving actor but kind 6 carries.
    static void AddHunt(ActorStateBase* state, ActorUnit* unit);

    QORVAX_CLASS(RoamState, ActorStateBase, "Game.dll", "Game", "RoamState")
    {
        c.Constructor(&RoamState::ctor);
        c.VirtualMethod("Enter", &RoamState::Enter);
        c.VirtualMethod("Update", &RoamState::Update);
        c.Method("IsAggressive", &RoamState::IsAggressive);
        c.Method("ApproachPoint", &RoamState::ApproachPoint);
    }

private:
    void Roam();
};

class MoveState : public ActorStateBase
{
public:
    static constexpr float kAlertSeconds = 3.0f;
    static constexpr float kStuckDistance = 0.01f;
    static constexpr float kStuckSeconds = 1.0f;
    static constexpr float kBackOff = 3.0f;

    TovraEngine::Vector3 lastPosition;
    float stuckTimer;
    bool alert;
    float alertTimer;

    void ctor(ActorUnit* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(MoveState, ActorStateBase, "Game.dll", "Game", "MoveState")
    {
        c.Field("lastPosition", &MoveState::lastPosition, qorvax::kFieldPrivate);
        c.Field("stuckTimer", &MoveState::stuckTimer, qorvax::kFieldPrivate);
        c.Field("alert", &MoveState::alert, qorvax::kFieldPrivate);
        c.Field("alertTimer", &MoveState::alertTimer, qorvax::kFieldPrivate);
        c.Constructor(&MoveState::ctor);
        c.VirtualMethod("Enter", &MoveState::Enter);
        c.VirtualMethod("Update", &MoveState::Update);
        c.VirtualMethod("Exit", &MoveState::Exit);
        c.VirtualMethod("OnMessage", &MoveState::OnMessage);
    }
};

class FaceTargetState : public ActorStateBase
{
public:
    static constexpr float kBiteCone = 30.0f;

    void Enter(qorvax::Object* argument) override;
    void Update() override;

    // Kinds 1, 4, 5 and 8.
    static bool NeverBites(int32_t actorKind);

    QORVAX_CLASS(FaceTargetState, ActorStateBase, "Game.dll", "Game", "FaceTargetState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &FaceTargetState::Enter);
        c.VirtualMethod("Update", &FaceTargetState::Update);
    }
};

class RiseState : public ActorStateBase
{
public:
    // Attachment 14 gives how far below its rest the unit starts, 15 carries the rise effect.
    static constexpr int32_t kDepthPoint = 14;
    static constexpr int32_t kEffectPoint = 15;

    float targetHeight;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;

    // The rise effect of a kind and effect code, or null.
    static const char* RiseEffect(int32_t actorKind, int32_t effectCode);

    QORVAX_CLASS(RiseState, ActorStateBase, "Game.dll", "Game", "RiseState")
    {
        c.Field("targetHeight", &RiseState::targetHeight, qorvax::kFieldPrivate);
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &RiseState::Enter);
        c.VirtualMethod("Update", &RiseState::Update);
        c.VirtualMethod("Exit", &RiseState::Exit);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RoamState);
QORVAX_DESCRIBED_IN_SOURCE(Game::MoveState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FaceTargetState);
QORVAX_DESCRIBED_IN_SOURCE(Game::RiseState);
