#pragma once
// The costume saved as the current one (the item slot's value), worn by a unit made for the player:
// only when the item table holds that id and the unit has a view.
#include "Managed/Game/Units/Unit.h"

namespace Game
{
void WearSavedCostume(Unit* unit);
} // namespace Game
