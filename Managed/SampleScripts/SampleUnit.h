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
// The sample kinds' Init: the record kept, the unit set up, standing in a halt state.
inline bool InitStanding(Game::Unit* unit, Game::UnitDataRecord* record, float px, float py, float pz, float rx,
                         float ry, float rz, float rw)
{
    unit->data = record;
    if (record == nullptr)
        return false;
    unit->Setup(1, px, py, pz, rx, ry, rz, rw);
    unit->stateMachine->AddState(Game::UnitState::Idle, qorvax::New<Game::HaltState>(unit));
    unit->ChangeState(Game::UnitState::Idle, nullptr);
    return true;
}

class SampleUnit : public Game::Unit
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
              float rz, float rw) override
    {
        return InitStanding(this, record, px, py, pz, rx, ry, rz, rw);
    }

    QORVAX_CLASS(SampleUnit, Game::Unit, "SampleScripts.dll", "SampleScripts", "SampleUnit")
    {
        c.VirtualMethod("Init", &SampleUnit::Init);
    }
};
} // namespace SampleScripts
