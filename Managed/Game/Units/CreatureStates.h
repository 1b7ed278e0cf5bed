#pragma once
// The player creature's states: standing and running while catching prey in reach, turning to a
// caught prey, pausing after a meal, growing when its level changes, held by a bigger unit,
// frozen by an effect, reacting and dying. Each keeps the follower line free of gone units every
// frame. The eat state and the consume rules are in CreatureEatState.h.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/TimingBehaviours.h"

namespace Game
{
class UnitBrainState : public CompositeState
{
public:
    PlayerCreature* creature;

    void ctor(PlayerCreature* unit)
    {
        CompositeState::ctor(unit);
        creature = unit;
    }

    PlayerCreature* get_Creature() { return creature; }
    void Update() override;

    QORVAX_CLASS(UnitBrainState, CompositeState, "Game.dll", "Game", "UnitBrainState")
    {
        c.Field("creature", &UnitBrainState::creature, qorvax::kFieldPrivate);
        c.Constructor(&UnitBrainState::ctor);
        c.Property("Creature", &UnitBrainState::get_Creature);
        c.VirtualMethod("Update", &UnitBrainState::Update);
    }
};

// Stands (1) and catches prey in reach; its catch behaviour gets no messages.
class CreatureIdleState : public UnitBrainState
{
public:
    void ctor(PlayerCreature* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object*) override {}

    QORVAX_CLASS(CreatureIdleState, UnitBrainState, "Game.dll", "Game", "CreatureIdleState")
    {
        c.Constructor(&CreatureIdleState::ctor);
        c.VirtualMethod("Enter", &CreatureIdleState::Enter);
        c.VirtualMethod("Update", &CreatureIdleState::Update);
        c.VirtualMethod("OnMessage", &CreatureIdleState::OnMessage);
    }
};

// Runs (4) while the stick steers it, and catches prey in reach.
class CreatureMoveState : public UnitBrainState
{
public:
    void ctor(PlayerCreature* unit);
    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(CreatureMoveState, UnitBrainState, "Game.dll", "Game", "CreatureMoveState")
    {
        c.Constructor(&CreatureMoveState::ctor);
        c.VirtualMethod("Enter", &CreatureMoveState::Enter);
        c.VirtualMethod("Update", &CreatureMoveState::Update);
    }
};

// Turns (7) to the caught prey and goes on to eat it, unless a shy prey (trait 6) still fading
// in snaps away first: the miss clip and the snap sound, then back to standing.
class CreatureTurnState : public UnitBrainState
{
public:
    static constexpr int32_t kShyTrait = 6;
    static constexpr float kShyFade = 0.5f;

    ActorUnit* prey;
    bool snapped;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(CreatureTurnState, UnitBrainState, "Game.dll", "Game", "CreatureTurnState")
    {
        c.Field("prey", &CreatureTurnState::prey, qorvax::kFieldPrivate);
        c.Field("snapped", &CreatureTurnState::snapped, qorvax::kFieldPrivate);
        c.Constructor(&UnitBrainState::ctor);
        c.VirtualMethod("Enter", &CreatureTurnState::Enter);
        c.VirtualMethod("Update", &CreatureTurnState::Update);
        c.VirtualMethod("OnMessage", &CreatureTurnState::OnMessage);
    }
};

// A short pause (9) after a meal, then standing or running as the motion is.
class CreatureRecoverState : public UnitBrainState
{
public:
    static constexpr float kSeconds = 0.2f;

    float timer;

    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(CreatureRecoverState, UnitBrainState, "Game.dll", "Game", "CreatureRecoverState")
    {
        c.Field("timer", &CreatureRecoverState::timer, qorvax::kFieldPrivate);
        c.Constructor(&UnitBrainState::ctor);
        c.VirtualMethod("Enter", &CreatureRecoverState::Enter);
        c.VirtualMethod("Update", &CreatureRecoverState::Update);
    }
};

// Held (11) by the unit that caught it: its effects end, its followers stand, and unless a hunter
// (kind 7) caught it the music stops for the caught sound.
class CreatureHeldState : public UnitBrainState
{
public:
    static constexpr int32_t kSilentCatcherKind = 7;

    void ctor(PlayerCreature* unit);
    void Enter(qorvax::Object* argument) override;
    void OnMessage(qorvax::Object*) override {}

    QORVAX_CLASS(CreatureHeldState, UnitBrainState, "Game.dll", "Game", "CreatureHeldState")
    {
        c.Constructor(&CreatureHeldState::ctor);
        c.VirtualMethod("Enter", &CreatureHeldState::Enter);
        c.VirtualMethod("OnMessage", &CreatureHeldState::OnMessage);
    }
};

class CreatureDeathState : public UnitBrainState
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(CreatureDeathState, UnitBrainState, "Game.dll", "Game", "CreatureDeathState")
    {
        c.Constructor(&UnitBrainState::ctor);
        c.VirtualMethod("Enter", &CreatureDeathState::Enter);
    }
};

class CreatureReactionState : public UnitBrainState
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(CreatureReactionState, UnitBrainState, "Game.dll", "Game", "CreatureReactionState")
    {
        c.Constructor(&UnitBrainState::ctor);
        c.VirtualMethod("Enter", &CreatureReactionState::Enter);
    }
};

// Frozen (15) by a hold effect: standing, its clip paused until the state ends.
class CreatureFrozenState : public UnitBrainState
{
public:
    void Enter(qorvax::Object* argument) override;
    void Exit() override;

    QORVAX_CLASS(CreatureFrozenState, UnitBrainState, "Game.dll", "Game", "CreatureFrozenState")
    {
        c.Constructor(&UnitBrainState::ctor);
        c.VirtualMethod("Enter", &CreatureFrozenState::Enter);
        c.VirtualMethod("Exit", &CreatureFrozenState::Exit);
    }
};

// Grows (19) when its level rose: to the level's size when the run is already at the level's
// stage, else 2 bigger with the level panel shown; leaving it then starts the run's level-up
// sequence. The grow behaviour ends the state once the size is reached.
class CreatureGrowState : public UnitBrainState
{
public:
    static constexpr float kGrowth = 2.0f;
    static constexpr int32_t kVisualMode = 2;

    GrowToSizeBehaviour* grow;
    SpawnedEffect* visual;

    void ctor(PlayerCreature* unit);
    void Enter(qorvax::Object* argument) override;
    void Exit() override;
    void OnMessage(qorvax::Object*) override {}

    QORVAX_CLASS(CreatureGrowState, UnitBrainState, "Game.dll", "Game", "CreatureGrowState")
    {
        c.Field("grow", &CreatureGrowState::grow, qorvax::kFieldPrivate);
        c.Field("visual", &CreatureGrowState::visual, qorvax::kFieldPrivate);
        c.Constructor(&CreatureGrowState::ctor);
        c.VirtualMethod("Enter", &CreatureGrowState::Enter);
        c.VirtualMethod("Exit", &CreatureGrowState::Exit);
        c.VirtualMethod("OnMessage", &CreatureGrowState::OnMessage);
    }

private:
    // The flow's level index is the current level record's stage.
    bool AtRecordStage();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitBrainState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureIdleState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureMoveState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureTurnState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureRecoverState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureHeldState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureDeathState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureReactionState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureFrozenState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureGrowState);
