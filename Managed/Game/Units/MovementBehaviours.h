#pragma once
// The behaviours that move a unit or change its state on a timer: away from its target, after it,
// round it, dropping it, timing it out, wandering and patrolling around the anchor, and the
// weak-unit search. Each runs its children first.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitStateBase.h"

namespace Game
{
// Heads for the point as far beyond the unit as the target stands before it, once, then lets go.
class MoveAwayBehaviour : public UnitStateBase
{
public:
    void Update() override;

    QORVAX_CLASS(MoveAwayBehaviour, UnitStateBase, "Game.dll", "Game", "MoveAwayBehaviour")
    {
        c.Constructor(&UnitStateBase::ctor);
        c.VirtualMethod("Update", &MoveAwayBehaviour::Update);
    }
};

// Re-aims every frame at the touching point on its own side of the target; gives up (state 1)
// after more than `duration` seconds. A concrete chase supplies OnGiveUp.
class ChaseTargetBehaviour : public UnitStateBase
{
public:
    float duration;
    float timer;

    void ctor(Unit* owner)
    {
        UnitStateBase::ctor(owner);
        duration = 5.0f;
    }
    void SetDuration(float seconds) { duration = seconds; }
    void Enter() override;
    // Runs no children.
    void Update() override;
    void OnMessage(qorvax::Object* message) override;
    virtual void OnGiveUp() = 0;

    QORVAX_CLASS(ChaseTargetBehaviour, UnitStateBase, "Game.dll", "Game", "ChaseTargetBehaviour")
    {
        c.Abstract();
        c.Field("duration", &ChaseTargetBehaviour::duration, qorvax::kFieldPrivate);
        c.Field("timer", &ChaseTargetBehaviour::timer, qorvax::kFieldPrivate);
        c.Constructor(&ChaseTargetBehaviour::ctor);
        c.Method("SetDuration", &ChaseTargetBehaviour::SetDuration);
        c.VirtualMethod("Enter", &ChaseTargetBehaviour::Enter);
        c.VirtualMethod("Update", &ChaseTargetBehaviour::Update);
        c.VirtualMethod("OnMessage", &ChaseTargetBehaviour::OnMessage);
        c.VirtualMethod("OnGiveUp", &ChaseTargetBehaviour::OnGiveUp);
    }
};

// Circles the target at three times the two sizes for 10 s, then lets go of it.
class ApproachTargetBehaviour : public UnitStateBase
{
public:
    void Update() override;

    QORVAX_CLASS(ApproachTargetBehaviour, UnitStateBase, "Game.dll", "Game", "ApproachTargetBehaviour")
    {
        c.Constructor(&UnitStateBase::ctor);
        c.VirtualMethod("Update", &ApproachTargetBehaviour::Update);
    }
};

// Lets go of the target and goes back to state 1.
class DropTargetBehaviour : public UnitStateBase
{
public:
    void Update() override;

    QORVAX_CLASS(DropTargetBehaviour, UnitStateBase, "Game.dll", "Game", "DropTargetBehaviour")
    {
        c.Constructor(&UnitStateBase::ctor);
        c.VirtualMethod("Update", &DropTargetBehaviour::Update);
    }
};

// Requests state 22 after every 5 s with a target; the count carries over between entries.
class TargetTimeoutBehaviour : public UnitStateBase
{
public:
    static constexpr float kTimeout = 5.0f;

    float timer;

    void Update() override;

    QORVAX_CLASS(TargetTimeoutBehaviour, UnitStateBase, "Game.dll", "Game", "TargetTimeoutBehaviour")
    {
        c.Field("timer", &TargetTimeoutBehaviour::timer, qorvax::kFieldPrivate);
        c.Constructor(&UnitStateBase::ctor);
        c.VirtualMethod("Update", &TargetTimeoutBehaviour::Update);
    }
};

// After `interval` seconds, every frame draws a point within `radius` of the unit on the ground
// plane until one lies 1.0 or more away, and walks there (state 4).
class WanderBehaviour : public UnitStateBase
{
public:
    float timer;
    float interval;
    float radius;

    void ctor(Unit* owner)
    {
        UnitStateBase::ctor(owner);
        interval = 5.0f;
        radius = 5.0f;
    }
    void SetRadius(float value) { radius = value; }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(WanderBehaviour, UnitStateBase, "Game.dll", "Game", "WanderBehaviour")
    {
        c.Field("timer", &WanderBehaviour::timer, qorvax::kFieldPrivate);
        c.Field("interval", &WanderBehaviour::interval, qorvax::kFieldPrivate);
        c.Field("radius", &WanderBehaviour::radius, qorvax::kFieldPrivate);
        c.Constructor(&WanderBehaviour::ctor);
        c.Method("SetRadius", &WanderBehaviour::SetRadius);
        c.VirtualMethod("Enter", &WanderBehaviour::Enter);
        c.VirtualMethod("Update", &WanderBehaviour::Update);
    }
};

// A wander that, while idle, also moves around the anchor in the pattern of the owner's actor kind
// (its pattern code minus 1): along x, along z, the two diagonals, a circle, a box, toward the
// player, or an eight-point zigzag along x or z kept inside the play area.
class PatrolBehaviour : public WanderBehaviour
{
public:
    Unit* owner;

    void ctor(Unit* unit, Unit* ownerUnit)
    {
        WanderBehaviour::ctor(unit);
        owner = ownerUnit;
    }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(PatrolBehaviour, WanderBehaviour, "Game.dll", "Game", "PatrolBehaviour")
    {
        c.Field("owner", &PatrolBehaviour::owner, qorvax::kFieldPrivate);
        c.Constructor(&PatrolBehaviour::ctor);
        c.VirtualMethod("Enter", &PatrolBehaviour::Enter);
        c.VirtualMethod("Update", &PatrolBehaviour::Update);
    }

private:
    void Patrol(int32_t pattern);
};

// Finds whether a unit is weak: below half its hit points' maximum.
class WeakUnitScanBehaviour : public UnitStateBase
{
public:
    // Stores the reference in the slot when the unit itself (the kind's value 6 is 2) or the first
    // live unit of the group it hunts in (group A for a unit of family 0, else the main group) is
    // weak.
    void FindWeak(UnitKindRef*& slot, UnitKindRef* kind);
    virtual void OnFound() {}
    virtual void OnMissed() {}

    static bool IsWeak(Unit* unit);

    QORVAX_CLASS(WeakUnitScanBehaviour, UnitStateBase, "Game.dll", "Game", "WeakUnitScanBehaviour")
    {
        c.Constructor(&UnitStateBase::ctor);
        c.Method("FindWeak", &WeakUnitScanBehaviour::FindWeak);
        c.VirtualMethod("OnFound", &WeakUnitScanBehaviour::OnFound);
        c.VirtualMethod("OnMissed", &WeakUnitScanBehaviour::OnMissed);
        c.Method("IsWeak", &WeakUnitScanBehaviour::IsWeak);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MoveAwayBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::ChaseTargetBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::ApproachTargetBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::DropTargetBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::TargetTimeoutBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::WanderBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::PatrolBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::WeakUnitScanBehaviour);
