#pragma once
// The stats of an actor: the unit stats as they are, a class of its own for the actor family.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitStats.h"

namespace Game
{
class ActorStats : public UnitStats
{
public:
    void ctor(Unit* owner) { UnitStats::ctor(owner); }

    QORVAX_CLASS(ActorStats, UnitStats, "Game.dll", "Game", "ActorStats") { c.Constructor(&ActorStats::ctor); }
};
} // namespace Game
