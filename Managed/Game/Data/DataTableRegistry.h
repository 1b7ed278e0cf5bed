#pragma once
// The one place that creates the game's data tables and keeps them for the whole run: the text
// table, the level table, the composite record (stage) table, the item table, the constant table
// and the nine further tables of the units and the run (1 creatures, 2 actions, 3 actor kinds,
// 4 spawn rows, 5 followers, 6 spawn point sets, 7 unit kinds, 8 item lists, 9 labelled values).
// Its text table is the one every text lookup of the game reaches. Main thread only.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CompositeRecordTable.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/ItemListTable.h"
#include "Managed/Game/Data/LabelledValueTable.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/SpawnTable.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"

namespace Game
{
class DataTableRegistry : public Singleton<DataTableRegistry>
{
public:
    bool loaded;
    TextTable* textTable;
    LevelTable* levelTable;
    CompositeRecordTable* compositeRecordTable;
    ItemTable* itemTable;
    ConstantTable* constantTable;
    CreatureTable* creatureTable;
    UnitActionTable* unitActionTable;
    ActorKindTable* actorKindTable;
    SpawnTable* spawnTable;
    FollowerDataTable* followerDataTable;
    SpawnPointSetTable* spawnPointSetTable;
    UnitKindTable* unitKindTable;
    ItemListTable* itemListTable;
    LabelledValueTable* labelledValueTable;

    void ctor() { Singleton::ctor(); }

    // Creates every table from its built-in asset, once (later calls return at once); a missing
    // or damaged asset leaves its table empty or partly filled. True.
    bool LoadAll();
    // Writes twelve tables into the tools output folder (the action table and the spawn point sets
    // are never written back). False when one of them could not be written (logged); the others
    // are written all the same.
    bool SaveAll();
    // Replaces the table of that sheet name (letter case ignored) by one built from the rows.
    // False, with the table kept and a logged error, for a name of no sheet and for rows a table
    // cannot be built from (naming the first row that fails).
    bool BuildFromRows(qorvax::String* sheetName, TextRows* rows);

    // The tables, each null until loaded.
    TextTable* get_TextTable() { return textTable; }
    LevelTable* get_LevelTable() { return levelTable; }
    CompositeRecordTable* get_CompositeRecordTable() { return compositeRecordTable; }
    ItemTable* get_ItemTable() { return itemTable; }
    ConstantTable* get_ConstantTable() { return constantTable; }
    CreatureTable* get_CreatureTable() { return creatureTable; }
    UnitActionTable* get_UnitActionTable() { return unitActionTable; }
    ActorKindTable* get_ActorKindTable() { return actorKindTable; }
    SpawnTable* get_SpawnTable() { return spawnTable; }
    FollowerDataTable* get_FollowerDataTable() { return followerDataTable; }
    SpawnPointSetTable* get_SpawnPointSetTable() { return spawnPointSetTable; }
    UnitKindTable* get_UnitKindTable() { return unitKindTable; }
    ItemListTable* get_ItemListTable() { return itemListTable; }
    LabelledValueTable* get_LabelledValueTable() { return labelledValueTable; }

    QORVAX_CLASS(DataTableRegistry, Singleton<DataTableRegistry>, "Game.dll", "Game", "DataTableRegistry")
    {
        c.Field("loaded", &DataTableRegistry::loaded);
        c.Field("textTable", &DataTableRegistry::textTable);
        c.Field("levelTable", &DataTableRegistry::levelTable);
        c.Field("compositeRecordTable", &DataTableRegistry::compositeRecordTable);
        c.Field("itemTable", &DataTableRegistry::itemTable);
        c.Field("constantTable", &DataTableRegistry::constantTable);
        c.Field("creatureTable", &DataTableRegistry::creatureTable);
        c.Field("unitActionTable", &DataTableRegistry::unitActionTable);
        c.Field("actorKindTable", &DataTableRegistry::actorKindTable);
        c.Field("spawnTable", &DataTableRegistry::spawnTable);
        c.Field("followerDataTable", &DataTableRegistry::followerDataTable);
        c.Field("spawnPointSetTable", &DataTableRegistry::spawnPointSetTable);
        c.Field("unitKindTable", &DataTableRegistry::unitKindTable);
        c.Field("itemListTable", &DataTableRegistry::itemListTable);
        c.Field("labelledValueTable", &DataTableRegistry::labelledValueTable);
        c.Constructor(&DataTableRegistry::ctor);
        c.Method("LoadAll", &DataTableRegistry::LoadAll);
        c.Method("SaveAll", &DataTableRegistry::SaveAll);
        c.Method("BuildFromRows", &DataTableRegistry::BuildFromRows);
        c.Property("TextTable", &DataTableRegistry::get_TextTable);
        c.Property("LevelTable", &DataTableRegistry::get_LevelTable);
        c.Property("CompositeRecordTable", &DataTableRegistry::get_CompositeRecordTable);
        c.Property("ItemTable", &DataTableRegistry::get_ItemTable);
        c.Property("ConstantTable", &DataTableRegistry::get_ConstantTable);
        c.Property("CreatureTable", &DataTableRegistry::get_CreatureTable);
        c.Property("UnitActionTable", &DataTableRegistry::get_UnitActionTable);
        c.Property("ActorKindTable", &DataTableRegistry::get_ActorKindTable);
        c.Property("SpawnTable", &DataTableRegistry::get_SpawnTable);
        c.Property("FollowerDataTable", &DataTableRegistry::get_FollowerDataTable);
        c.Property("SpawnPointSetTable", &DataTableRegistry::get_SpawnPointSetTable);
        c.Property("UnitKindTable", &DataTableRegistry::get_UnitKindTable);
        c.Property("ItemListTable", &DataTableRegistry::get_ItemListTable);
        c.Property("LabelledValueTable", &DataTableRegistry::get_LabelledValueTable);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DataTableRegistry);
