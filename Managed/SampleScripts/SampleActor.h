#pragma once
// An actor-unit kind for the sample scenes: it keeps the record it is given and stands in a halt
// state, so a sample script can put an actor (which the removal zone takes, as it takes the
// game's actors) on an object of its scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/SampleScripts/SampleUnit.h"

namespace SampleScripts
{
class SampleActor : public Game::ActorUnit
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        return InitStanding(this, record, px, py, pz, rx, ry, rz, rw);
    }

    QORVAX_CLASS(SampleActor, Game::ActorUnit, "SampleScripts.dll", "SampleScripts", "SampleActor")
    {
        c.VirtualMethod("Init", &SampleActor::Init);
    }
};
} // namespace SampleScripts
