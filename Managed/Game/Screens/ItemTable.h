#pragma once
// Every item record of the game by id, ascending; the first record of an id wins. The item
// selection screen walks it by id from 1 to its record count.
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/Game/Data/KeyedTable.h"

namespace Game
{
class ItemTable : public KeyedTable<ItemRecord>
{
public:
    using KeyedTable::ctor;

    // A table built from text rows through ItemRecord's row constructor.
    static ItemTable* FromRows(TextRows* rows) { return qorvax::New<ItemTable>(rows); }

    QORVAX_CLASS(ItemTable, KeyedTable<ItemRecord>, "Game.dll", "Game", "ItemTable")
    {
        DeclareConstructors<ItemTable>(c);
        c.Method("FromRows", &ItemTable::FromRows);
    }
};
} // namespace Game
