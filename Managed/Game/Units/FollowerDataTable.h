#pragma once
// The follower data table: follower records by id (the registry's further table 5), which the
// spawner looks followers up in.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/FollowerDataRecord.h"

namespace Game
{
class FollowerDataTable : public KeyedTable<FollowerDataRecord>
{
public:
    using KeyedTable::ctor;

    // The record of that id, or null (the spawner then spawns nothing).
    FollowerDataRecord* GetById(int32_t id) { return Get(id); }

    QORVAX_CLASS(FollowerDataTable, KeyedTable<FollowerDataRecord>, "Game.dll", "Game", "FollowerDataTable")
    {
        DeclareConstructors<FollowerDataTable>(c);
        c.Method("GetById", &FollowerDataTable::GetById);
    }
};
} // namespace Game
