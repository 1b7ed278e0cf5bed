#pragma once
// The actor kind table: actor kind records by id (the registry's further table 3), which the
// spawners, the actor states and the consume rules look up.
#include "Managed/Game/Data/KeyedTable.h"
#include "Managed/Game/Units/ActorKindRecord.h"

namespace Game
{
class ActorKindTable : public KeyedTable<ActorKindRecord>
{
public:
    using KeyedTable::ctor;

    RecordMap* get_Rows() { return records; }

    QORVAX_CLASS(ActorKindTable, KeyedTable<ActorKindRecord>, "Game.dll", "Game", "ActorKindTable")
    {
        DeclareConstructors<ActorKindTable>(c);
        c.Property("Rows", &ActorKindTable::get_Rows);
    }
};
} // namespace Game
