#pragma once
// A unit kind for the sample scenes: it keeps the record it is given and stands in a halt state.
// The game's own kinds spawn through the unit factory; this one lets a sample script put a unit
// on an object of its scene.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitState.h"

namespace SampleScripts
{
class SampleUnit : public Game::Unit
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        data = record;
        if (record == nullptr)
            return false;
        Setup(1, px, py, pz, rx, ry, rz, rw);
        stateMachine->AddState(Game::UnitState::Idle, qorvax::New<Game::HaltState>(static_cast<Game::Unit*>(this)));
        ChangeState(Game::UnitState::Idle, nullptr);
        return true;
    }

    QORVAX_CLASS(SampleUnit, Game::Unit, "SampleScripts.dll", "SampleScripts", "SampleUnit")
    {
        c.VirtualMethod("Init", &SampleUnit::Init);
    }
};
} // namespace SampleScripts
