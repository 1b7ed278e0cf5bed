#pragma once
// What an item's record adds to its instance: the unit kind its values A and B name, as a pair
// looked up in the registry's unit kind table (null when the pair or the table is missing).
#include "Managed/Game/Units/UnitKindTable.h"

namespace Game
{
class ItemExtra : public UnitKindRef
{
public:
    void ctor(int32_t valueA, int32_t valueB) { UnitKindRef::ctor(valueA, valueB); }

    QORVAX_CLASS(ItemExtra, UnitKindRef, "Game.dll", "Game", "ItemExtra")
    {
        c.Constructor(&ItemExtra::ctor);
    }
};
} // namespace Game
