#pragma once
// The actor states that bring others into the level: spawning a creature behind itself after a
// miss, the roar (an action, then a burst of delayed spawns around it, then a shrink), and the
// target choice over the level's actors.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/ActionSequencePlayer.h"
#include "Managed/Game/Units/ActorStateBase.h"

namespace Game
{
class SpawnBehindState : public ActorStateBase
{
public:
    Unit* spawned;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(SpawnBehindState, ActorStateBase, "Game.dll", "Game", "SpawnBehindState")
    {
        c.Field("spawned", &SpawnBehindState::spawned, qorvax::kFieldPrivate);
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &SpawnBehindState::Enter);
        c.VirtualMethod("Update", &SpawnBehindState::Update);
        c.VirtualMethod("OnMessage", &SpawnBehindState::OnMessage);
    }

private:
    // The point one radius from the owner on the side away from the target.
    TovraEngine::Vector3 AwayFrom(Unit* target);
};

class RoarState : public ActorStateBase
{
public:
    // The roar's action is the unit kind of this candidate.
    static constexpr int32_t kActionCandidate = 2;
    static constexpr int32_t kBurstTries = 10;
    static constexpr float kShrinkSeconds = 3.0f;
    static constexpr float kShrinkBy = 0.5f;

    ActionSequencePlayer* action;
    SmoothedValue* shrink;
    bool shrinking;
    float shrinkTimer;
    float actionLength;
    float spawnTimer;
    bool spawned;

    void ctor(ActorUnit* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;
    // Ten points on a ring of the owner's size; each inside the play area gets a delayed spawn.
    void Burst();

    QORVAX_CLASS(RoarState, ActorStateBase, "Game.dll", "Game", "RoarState")
    {
        c.Field("action", &RoarState::action, qorvax::kFieldPrivate);
        c.Field("shrink", &RoarState::shrink, qorvax::kFieldPrivate);
        c.Field("shrinking", &RoarState::shrinking, qorvax::kFieldPrivate);
        c.Field("shrinkTimer", &RoarState::shrinkTimer, qorvax::kFieldPrivate);
        c.Field("actionLength", &RoarState::actionLength, qorvax::kFieldPrivate);
        c.Field("spawnTimer", &RoarState::spawnTimer, qorvax::kFieldPrivate);
        c.Field("spawned", &RoarState::spawned, qorvax::kFieldPrivate);
        c.Constructor(&RoarState::ctor);
        c.VirtualMethod("Enter", &RoarState::Enter);
        c.VirtualMethod("Update", &RoarState::Update);
        c.VirtualMethod("Exit", &RoarState::Exit);
        c.VirtualMethod("OnMessage", &RoarState::OnMessage);
        c.Method("Burst", &RoarState::Burst);
    }
};

// What a target choice asks for: with `random` set (or without a request) a draw among the live
// actors, otherwise the weakest.
class ChooseTargetRequest : public qorvax::Object
{
public:
    bool random;

    QORVAX_CLASS(ChooseTargetRequest, qorvax::Object, "Game.dll", "Game", "ChooseTargetRequest")
    {
        c.Field("random", &ChooseTargetRequest::random);
    }
};

// Built for a choice of target among the level's actors; no actor registers it.
class ChooseTargetState : public ActorStateBase
{
public:
    using IdList = qorvax::List<int32_t>;

    IdList* candidates;

    void ctor(ActorUnit* unit)
    {
        ActorStateBase::ctor(unit);
        candidates = qorvax::New<IdList>();
    }
    void Enter(qorvax::Object* argument) override;
    // The request is a ChooseTargetRequest or null; the choice (none among no live actors) becomes
    // the owner's target.
    void ChooseTarget(qorvax::Object* request);

    QORVAX_CLASS(ChooseTargetState, ActorStateBase, "Game.dll", "Game", "ChooseTargetState")
    {
        c.Field("candidates", &ChooseTargetState::candidates, qorvax::kFieldPrivate);
        c.Constructor(&ChooseTargetState::ctor);
        c.VirtualMethod("Enter", &ChooseTargetState::Enter);
        c.Method("ChooseTarget", &ChooseTargetState::ChooseTarget);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnBehindState);
QORVAX_DESCRIBED_IN_SOURCE(Game::RoarState);
QORVAX_DESCRIBED_IN_SOURCE(Game::ChooseTargetRequest);
QORVAX_DESCRIBED_IN_SOURCE(Game::ChooseTargetState);
