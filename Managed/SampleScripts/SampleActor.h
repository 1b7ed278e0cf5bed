#pragma once
// An actor unit for the sample scenes: it stands in a halt state with the record it is given and
// no spawn settings, so it skips the actor's roar rule, which reads them. Parts of the game that
// act on actor units alone (the removal zone) see it as one.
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
    void Tick() override { Game::Unit::Tick(); }

    QORVAX_CLASS(SampleActor, Game::ActorUnit, "SampleScripts.dll", "SampleScripts", "SampleActor")
    {
        c.VirtualMethod("Init", &SampleActor::Init);
        c.VirtualMethod("Tick", &SampleActor::Tick);
    }
};
} // namespace SampleScripts
