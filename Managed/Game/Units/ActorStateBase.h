#pragma once
// The base of every actor state: a composite state that also keeps its owner as an actor.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitAction.h"

namespace Game
{
class ActorStateBase : public CompositeState
{
public:
    ActorUnit* actor;

    void ctor(ActorUnit* unit)
    {
        CompositeState::ctor(unit);
        actor = unit;
    }

    ActorUnit* get_Actor() { return actor; }
    // The owner's actor kind; 0 without a record.
    int32_t ActorKind() { return actor != nullptr && actor->get_Record() != nullptr ? actor->get_Record()->actorKind : 0; }

    // The candidate at the index becomes the targeting's selection; the action its unit kind
    // names, or null (logged under the caller's name) when the kind or the action is missing.
    UnitAction* SelectAction(int32_t candidate, const char* caller);

    // The run's player unit, or null while there is none.
    static Unit* PlayerUnit()
    {
        Unit* player = GameFlow::get_Instance()->get_PlayerUnit();
        return TovraEngine::Object::op_Equality(player, nullptr) ? nullptr : player;
    }

    QORVAX_CLASS(ActorStateBase, CompositeState, "Game.dll", "Game", "ActorStateBase")
    {
        c.Field("actor", &ActorStateBase::actor, qorvax::kFieldPrivate);
        c.Constructor(&ActorStateBase::ctor);
        c.Property("Actor", &ActorStateBase::get_Actor);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ActorStateBase);
