#pragma once
// The actor states that only play a clip or wait: the reaction (clip, halt, effects ended), the
// death clip, the actor loop clip, the caught state held at its catcher, and the resume step
// straight back to roaming.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorStateBase.h"

namespace Game
{
class ReactionState : public ActorStateBase
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(ReactionState, ActorStateBase, "Game.dll", "Game", "ReactionState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &ReactionState::Enter);
    }
};

class DeathClipState : public ActorStateBase
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(DeathClipState, ActorStateBase, "Game.dll", "Game", "DeathClipState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &DeathClipState::Enter);
    }
};

// Built for the actor loop clip; no actor registers it.
class LoopClipState : public ActorStateBase
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(LoopClipState, ActorStateBase, "Game.dll", "Game", "LoopClipState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Enter", &LoopClipState::Enter);
    }
};

// Its hold behaviour keeps the unit at the one that caught it until it is removed.
class CaughtState : public ActorStateBase
{
public:
    void ctor(ActorUnit* unit);

    QORVAX_CLASS(CaughtState, ActorStateBase, "Game.dll", "Game", "CaughtState")
    {
        c.Constructor(&CaughtState::ctor);
    }
};

class ResumeState : public ActorStateBase
{
public:
    void Update() override;

    QORVAX_CLASS(ResumeState, ActorStateBase, "Game.dll", "Game", "ResumeState")
    {
        c.Constructor(&ActorStateBase::ctor);
        c.VirtualMethod("Update", &ResumeState::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ReactionState);
QORVAX_DESCRIBED_IN_SOURCE(Game::DeathClipState);
QORVAX_DESCRIBED_IN_SOURCE(Game::LoopClipState);
QORVAX_DESCRIBED_IN_SOURCE(Game::CaughtState);
QORVAX_DESCRIBED_IN_SOURCE(Game::ResumeState);
