#pragma once
// A player-creature kind for the sample scenes: it keeps the record it is given and stands in a
// halt state, so a sample script can put the creature on an object of its scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/SampleScripts/SampleUnit.h"

namespace SampleScripts
{
class SampleCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        return InitStanding(this, record, px, py, pz, rx, ry, rz, rw);
    }

    QORVAX_CLASS(SampleCreature, Game::PlayerCreature, "SampleScripts.dll", "SampleScripts", "SampleCreature")
    {
        c.VirtualMethod("Init", &SampleCreature::Init);
    }
};
} // namespace SampleScripts
