#pragma once
// Plays one action on one unit: starts its primary clip, runs its own clock at the unit's
// animation speed and fires each entry once its time has come, in list order. A unit that began
// the action moving runs instead once the clock passes 0.8 s; kind-7 actors fire nothing.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitAction.h"

namespace Game
{
class Unit;

class ActionSequencePlayer : public qorvax::Object
{
public:
    static constexpr float kRunAfter = 0.8f;

    float timer;
    UnitAction* action;
    Unit* unit;
    bool startedMoving;
    bool muted;

    void ctor(Unit* owner) { unit = owner; }
    UnitAction* get_Action() { return action; }
    bool IsDone() { return action == nullptr || timer >= action->duration; }
    // A null action leaves the player idle.
    void Begin(UnitAction* next);
    void Update();

    QORVAX_CLASS(ActionSequencePlayer, qorvax::Object, "Game.dll", "Game", "ActionSequencePlayer")
    {
        c.Field("timer", &ActionSequencePlayer::timer, qorvax::kFieldPrivate);
        c.Field("action", &ActionSequencePlayer::action, qorvax::kFieldPrivate);
        c.Field("unit", &ActionSequencePlayer::unit, qorvax::kFieldPrivate);
        c.Field("startedMoving", &ActionSequencePlayer::startedMoving, qorvax::kFieldPrivate);
        c.Field("muted", &ActionSequencePlayer::muted, qorvax::kFieldPrivate);
        c.Constructor(&ActionSequencePlayer::ctor);
        c.Property("Action", &ActionSequencePlayer::get_Action);
        c.Method("IsDone", &ActionSequencePlayer::IsDone);
        c.Method("Begin", &ActionSequencePlayer::Begin);
        c.Method("Update", &ActionSequencePlayer::Update);
    }

private:
    void Fire(ActionEntry* entry, Unit* target);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ActionSequencePlayer);
