#pragma once
// The spawn table: spawn rows by id (the registry's further table 4), the weighted lists the
// spawners, the roar and the spawn-behind draw from.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/SpawnTableRow.h"

namespace Game
{
class SpawnTable : public KeyedTable<SpawnTableRow>
{
public:
    using KeyedTable::ctor;

    RecordMap* get_Rows() { return records; }

    QORVAX_CLASS(SpawnTable, KeyedTable<SpawnTableRow>, "Game.dll", "Game", "SpawnTable")
    {
        DeclareConstructors<SpawnTable>(c);
        c.Property("Rows", &SpawnTable::get_Rows);
    }
};
} // namespace Game
