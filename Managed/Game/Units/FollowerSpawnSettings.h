#pragma once
// What a follower is spawned with: its follower record's id, the kind handed to the unit's setup,
// its body size and its movement speed.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class FollowerSpawnSettings : public qorvax::Object
{
public:
    int32_t dataId;
    int32_t kind;
    float size;
    float speed;

    void ctor()
    {
        dataId = 1;
        kind = 1;
        size = 1.0f;
        speed = 1.0f;
    }

    QORVAX_CLASS(FollowerSpawnSettings, qorvax::Object, "Game.dll", "Game", "FollowerSpawnSettings")
    {
        c.Field("dataId", &FollowerSpawnSettings::dataId);
        c.Field("kind", &FollowerSpawnSettings::kind);
        c.Field("size", &FollowerSpawnSettings::size);
        c.Field("speed", &FollowerSpawnSettings::speed);
        c.Constructor(&FollowerSpawnSettings::ctor);
    }
};
} // namespace Game
