#pragma once
// What the player's creature is spawned with: which creature, and its level and experience. The
// run controller keeps it from one run to the next.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/LevelState.h"

namespace Game
{
class CreatureProfile : public qorvax::Object
{
public:
    int32_t creatureId;
    LevelState* levelState;

    void ctor()
    {
        creatureId = 1;
        levelState = qorvax::New<LevelState>();
    }

    QORVAX_CLASS(CreatureProfile, qorvax::Object, "Game.dll", "Game", "CreatureProfile")
    {
        c.Field("creatureId", &CreatureProfile::creatureId);
        c.Field("levelState", &CreatureProfile::levelState);
        c.Constructor(&CreatureProfile::ctor);
    }
};
} // namespace Game
