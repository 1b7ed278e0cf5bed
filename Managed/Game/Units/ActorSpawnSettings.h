#pragma once
// What an actor unit is spawned with: the actor kind record's id, the kind handed to the unit's
// setup, a size multiplier and a bonus added to the record's speed.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ActorSpawnSettings : public qorvax::Object
{
public:
    int32_t id;
    int32_t kind;
    float size;
    float speedBonus;

    void ctor()
    {
        id = 1;
        kind = 1;
        size = 1.0f;
    }

    QORVAX_CLASS(ActorSpawnSettings, qorvax::Object, "Game.dll", "Game", "ActorSpawnSettings")
    {
        c.Field("id", &ActorSpawnSettings::id);
        c.Field("kind", &ActorSpawnSettings::kind);
        c.Field("size", &ActorSpawnSettings::size);
        c.Field("speedBonus", &ActorSpawnSettings::speedBonus);
        c.Constructor(&ActorSpawnSettings::ctor);
    }
};
} // namespace Game
