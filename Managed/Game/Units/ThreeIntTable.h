#pragma once
// Three-integer records by id. Nothing in the game builds this table; the registry holds none.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/ThreeIntRecord.h"

namespace Game
{
class ThreeIntTable : public KeyedTable<ThreeIntRecord>
{
public:
    using KeyedTable::ctor;

    QORVAX_CLASS(ThreeIntTable, KeyedTable<ThreeIntRecord>, "Game.dll", "Game", "ThreeIntTable")
    {
        DeclareConstructors<ThreeIntTable>(c);
    }
};
} // namespace Game
