#pragma once
// The follower's states: idle beside its leader and running after it (both take one follow step a
// frame), rising out of the ground while fading in, dying (the fade-out waits for the death clip's
// end, then the unit is removed) and held by another unit.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/FollowerUnit.h"

namespace Game
{
class FollowStateBase : public CompositeState
{
public:
    // A leader this far away or farther is run after.
    static constexpr float kMoveDistance = 1.2f;
    // The follower's speed is the distance times this share of the creature's speed.
    static constexpr float kSpeedShare = 0.5f;

    FollowerUnit* follower;

    void ctor(FollowerUnit* unit)
    {
        CompositeState::ctor(unit);
        follower = unit;
    }

    FollowerUnit* get_Follower() { return follower; }
    // One step after the leader: nothing without a creature or while it is held; a follower
    // without a leader joins the line; one a leader's distance behind is sent one unit behind the
    // leader along the creature's facing, faster the farther it is.
    void Follow();

    QORVAX_CLASS(FollowStateBase, CompositeState, "Game.dll", "Game", "FollowStateBase")
    {
        c.Field("follower", &FollowStateBase::follower, qorvax::kFieldPrivate);
        c.Constructor(&FollowStateBase::ctor);
        c.Property("Follower", &FollowStateBase::get_Follower);
        c.Method("Follow", &FollowStateBase::Follow);
    }
};

class FollowerIdleState : public FollowStateBase
{
public:
    void Enter(qorvax::Object* argument) override;
    void Update() override;

    QORVAX_CLASS(FollowerIdleState, FollowStateBase, "Game.dll", "Game", "FollowerIdleState")
    {
        c.Constructor(&FollowStateBase::ctor);
        c.VirtualMethod("Enter", &FollowerIdleState::Enter);
        c.VirtualMethod("Update", &FollowerIdleState::Update);
    }
};

class FollowerMoveState : public FollowStateBase
{
public:
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(FollowerMoveState, FollowStateBase, "Game.dll", "Game", "FollowerMoveState")
    {
        c.Constructor(&FollowStateBase::ctor);
        c.VirtualMethod("Enter", &FollowerMoveState::Enter);
        c.VirtualMethod("Update", &FollowerMoveState::Update);
        c.VirtualMethod("OnMessage", &FollowerMoveState::OnMessage);
    }
};

// Starts below the ground by the height of the view's depth point, fully faded, and climbs a unit
// a second to height 0 while fading in at half a unit a second; done when both are complete.
class FollowerRiseState : public FollowStateBase
{
public:
    static constexpr int32_t kDepthPoint = 14;
    static constexpr float kFadeRate = 0.5f;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(FollowerRiseState, FollowStateBase, "Game.dll", "Game", "FollowerRiseState")
    {
        c.Constructor(&FollowStateBase::ctor);
        c.VirtualMethod("Enter", &FollowerRiseState::Enter);
        c.VirtualMethod("Update", &FollowerRiseState::Update);
        c.VirtualMethod("Exit", &FollowerRiseState::Exit);
        c.VirtualMethod("OnMessage", &FollowerRiseState::OnMessage);
    }
};

class FollowerDeathState : public FollowStateBase
{
public:
    SmoothedValue* fade;
    bool fading;

    void ctor(FollowerUnit* unit)
    {
        FollowStateBase::ctor(unit);
        fade = qorvax::New<SmoothedValue>();
    }
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(FollowerDeathState, FollowStateBase, "Game.dll", "Game", "FollowerDeathState")
    {
        c.Field("fade", &FollowerDeathState::fade, qorvax::kFieldPrivate);
        c.Field("fading", &FollowerDeathState::fading, qorvax::kFieldPrivate);
        c.Constructor(&FollowerDeathState::ctor);
        c.VirtualMethod("Enter", &FollowerDeathState::Enter);
        c.VirtualMethod("Update", &FollowerDeathState::Update);
        c.VirtualMethod("OnMessage", &FollowerDeathState::OnMessage);
    }
};

// Its hold behaviour keeps the unit at the one that holds it.
class FollowerHeldState : public FollowStateBase
{
public:
    void ctor(FollowerUnit* unit);

    QORVAX_CLASS(FollowerHeldState, FollowStateBase, "Game.dll", "Game", "FollowerHeldState")
    {
        c.Constructor(&FollowerHeldState::ctor);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::FollowStateBase);
QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerIdleState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerMoveState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerRiseState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerDeathState);
QORVAX_DESCRIBED_IN_SOURCE(Game::FollowerHeldState);
