#pragma once
// The composite record table: composite records by id (the game's stage table).
#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/KeyedTable.h"

namespace Game
{
class CompositeRecordTable : public KeyedTable<CompositeRecord>
{
public:
    using KeyedTable::ctor;

    // The first record, in ascending id order, whose name equals the text in any letter case (the
    // invariant culture's case rule, the runtime having no other); null when none does.
    CompositeRecord* FindByName(qorvax::String* name);

    QORVAX_CLASS(CompositeRecordTable, KeyedTable<CompositeRecord>, "Game.dll", "Game", "CompositeRecordTable")
    {
        DeclareConstructors<CompositeRecordTable>(c);
        c.Method("FindByName", &CompositeRecordTable::FindByName);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CompositeRecordTable);
