#include "Managed/Game/Units/UnitStats.h"

#include "Managed/Game/Units/Unit.h"

namespace Game
{
void UnitStats::ctor(Unit* owner)
{
    hitPoints = qorvax::New<IntGauge>();
    secondRange = qorvax::New<IntGauge>();
    statA = qorvax::New<CompositeStat>();
    statB = qorvax::New<CompositeStat>();
    statC = qorvax::New<CompositeStat>();
    statD = qorvax::New<CompositeStat>();
    statE = qorvax::New<CompositeStat>();
    if (owner == nullptr)
        qorvax::RaiseNullReference("");
    unit = owner;
}

bool UnitStats::IsUnitGone() { return TovraEngine::Object::op_Equality(unit, nullptr); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitStats);
