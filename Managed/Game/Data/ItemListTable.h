#pragma once
// The item list table: item list records by id (the registry's further table 8).
#include "Managed/Game/Data/ItemListRecord.h"
#include "Managed/Game/Data/KeyedTable.h"

namespace Game
{
class ItemListTable : public KeyedTable<ItemListRecord>
{
public:
    using KeyedTable::ctor;

    QORVAX_CLASS(ItemListTable, KeyedTable<ItemListRecord>, "Game.dll", "Game", "ItemListTable")
    {
        DeclareConstructors<ItemListTable>(c);
    }
};
} // namespace Game
