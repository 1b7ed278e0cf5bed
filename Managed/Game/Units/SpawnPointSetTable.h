#pragma once
// The spawn point sets by id (the registry's further table 6): where a level places the player
// and its fixed spawn slots. It has no text-row form.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/SpawnPointSet.h"

namespace Game
{
class SpawnPointSetTable : public KeyedTable<SpawnPointSet>
{
public:
    using KeyedTable::ctor;

    QORVAX_CLASS(SpawnPointSetTable, KeyedTable<SpawnPointSet>, "Game.dll", "Game", "SpawnPointSetTable")
    {
        DeclareConstructors<SpawnPointSetTable>(c);
    }
};
} // namespace Game
