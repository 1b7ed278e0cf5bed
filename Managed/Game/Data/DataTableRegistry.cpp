#include "Managed/Game/Data/DataTableRegistry.h"

#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace
{
using Registry = DataTableRegistry;
namespace lit = Literals;

void LogRegistryError(const std::string& message)
{
    TovraEngine::Debug::LogError(qorvax::StringNew("DataTableRegistry: " + message));
}

std::string FailureText(const qorvax::ManagedException& failure)
{
    return failure.Get()->GetClass()->GetName() + ": " + failure.Get()->GetMessage();
}

qorvax::String* Name(const char* name)
{
    return qorvax::StringLiteral(name);
}

// A table written back: its field and the file name it is saved under.
struct SavedTable
{
    qorvax::Object* (*table)(Registry*);
    bool (*save)(qorvax::Object*, qorvax::String*);
    const char* fileName;
};

template <class Table, Table* Registry::*Field> qorvax::Object* FieldOf(Registry* registry)
{
    return registry->*Field;
}

template <class Table> bool SaveTable(qorvax::Object* table, qorvax::String* fileName)
{
    return static_cast<Table*>(table)->Save(fileName);
}

template <class Table, Table* Registry::*Field> constexpr SavedTable Saved(const char* fileName)
{
    return {&FieldOf<Table, Field>, &SaveTable<Table>, fileName};
}

// SaveAll's order; the first six are saved under names of their own.
const SavedTable kSavedTables[] = {
    Saved<TextTable, &Registry::textTable>(lit::kTableSaveText),
    Saved<SpawnTable, &Registry::spawnTable>(lit::kTableSaveSpawn),
    Saved<FollowerDataTable, &Registry::followerDataTable>(lit::kTableSaveFollower),
    Saved<CompositeRecordTable, &Registry::compositeRecordTable>(lit::kTableSaveStage),
    Saved<CreatureTable, &Registry::creatureTable>(lit::kTableSaveCreature),
    Saved<ActorKindTable, &Registry::actorKindTable>(lit::kTableSaveActorKind),
    Saved<ItemTable, &Registry::itemTable>(lit::kTableItem),
    Saved<LabelledValueTable, &Registry::labelledValueTable>(lit::kTableLabelledValue),
    Saved<ConstantTable, &Registry::constantTable>(lit::kTableConstant),
    Saved<LevelTable, &Registry::levelTable>(lit::kTableLevel),
    Saved<UnitKindTable, &Registry::unitKindTable>(lit::kTableUnitKind),
    Saved<ItemListTable, &Registry::itemListTable>(lit::kTableItemList),
};

// A sheet of text rows: how its table is built and where it is kept.
struct RowSheet
{
    const char* name;
    qorvax::Object* (*build)(TextRows*);
    void (*store)(Registry*, qorvax::Object*);
};

template <class Table> qorvax::Object* BuildTable(TextRows* rows)
{
    return qorvax::New<Table>(rows);
}

template <class Table, Table* Registry::*Field> void StoreTable(Registry* registry, qorvax::Object* table)
{
    registry->*Field = static_cast<Table*>(table);
}

template <class Table, Table* Registry::*Field> constexpr RowSheet Sheet(const char* name)
{
    return {name, &BuildTable<Table>, &StoreTable<Table, Field>};
}

// BuildFromRows's comparison order; the names are those of kSheetNames.
const RowSheet kRowSheets[] = {
    Sheet<TextTable, &Registry::textTable>(lit::kSheetNames[0]),
    Sheet<SpawnTable, &Registry::spawnTable>(lit::kSheetNames[1]),
    Sheet<FollowerDataTable, &Registry::followerDataTable>(lit::kSheetNames[2]),
    Sheet<UnitKindTable, &Registry::unitKindTable>(lit::kSheetNames[3]),
    Sheet<LevelTable, &Registry::levelTable>(lit::kSheetNames[4]),
    Sheet<CompositeRecordTable, &Registry::compositeRecordTable>(lit::kSheetNames[5]),
    Sheet<ActorKindTable, &Registry::actorKindTable>(lit::kSheetNames[6]),
    Sheet<CreatureTable, &Registry::creatureTable>(lit::kSheetNames[7]),
    Sheet<ItemTable, &Registry::itemTable>(lit::kSheetNames[8]),
    Sheet<ConstantTable, &Registry::constantTable>(lit::kSheetNames[9]),
    Sheet<ItemListTable, &Registry::itemListTable>(lit::kSheetNames[10]),
    Sheet<LabelledValueTable, &Registry::labelledValueTable>(lit::kSheetNames[11]),
};

const RowSheet* SheetNamed(qorvax::String* name)
{
    if (name == nullptr)
        return nullptr;
    qorvax::String* wanted = qorvax::StringToUpperInvariant(name);
    for (const RowSheet& sheet : kRowSheets)
        if (qorvax::StringEquals(wanted, qorvax::StringToUpperInvariant(Name(sheet.name))))
            return &sheet;
    return nullptr;
}

// Rows are independent of each other, so the first row that fails alone is the one that failed
// the whole build: "row N: " with N counted from 1, or nothing when every row passes alone.
std::string FailingRow(const RowSheet& sheet, TextRows* rows)
{
    if (rows == nullptr)
        return "";
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        auto* single = qorvax::New<TextRows>();
        single->Add(rows->get_Item(i));
        try
        {
            sheet.build(single);
        }
        catch (const qorvax::ManagedException&)
        {
            return "row " + std::to_string(i + 1) + ": ";
        }
    }
    return "";
}
} // namespace

bool DataTableRegistry::LoadAll()
{
    if (loaded)
        return true;
    creatureTable = qorvax::New<CreatureTable>(Name(lit::kTableCreature));
    unitActionTable = qorvax::New<UnitActionTable>(Name(lit::kTableAction));
    actorKindTable = qorvax::New<ActorKindTable>(Name(lit::kTableActorKind));
    textTable = qorvax::New<TextTable>(Name(lit::kTableText));
    spawnTable = qorvax::New<SpawnTable>(Name(lit::kTableSpawn));
    followerDataTable = qorvax::New<FollowerDataTable>(Name(lit::kTableFollower));
    compositeRecordTable = qorvax::New<CompositeRecordTable>(Name(lit::kTableStage));
    spawnPointSetTable = qorvax::New<SpawnPointSetTable>(Name(lit::kTableSpawnPoint));
    itemTable = qorvax::New<ItemTable>(Name(lit::kTableItem));
    constantTable = qorvax::New<ConstantTable>(Name(lit::kTableConstant));
    levelTable = qorvax::New<LevelTable>(Name(lit::kTableLevel));
    unitKindTable = qorvax::New<UnitKindTable>(Name(lit::kTableUnitKind));
    itemListTable = qorvax::New<ItemListTable>(Name(lit::kTableItemList));
    labelledValueTable = qorvax::New<LabelledValueTable>(Name(lit::kTableLabelledValue));
    loaded = true;
    return true;
}

bool DataTableRegistry::SaveAll()
{
    bool all = true;
    for (const SavedTable& saved : kSavedTables)
    {
        qorvax::Object* table = saved.table(this);
        if (table == nullptr)
        {
            LogRegistryError(std::string("no table to save as \"") + saved.fileName + "\": the tables are not loaded");
            all = false;
            continue;
        }
        try
        {
            all = saved.save(table, Name(saved.fileName)) && all;
        }
        catch (const qorvax::ManagedException& failure)
        {
            LogRegistryError(std::string("the table saved as \"") + saved.fileName +
                             "\" was not written: " + FailureText(failure));
            all = false;
        }
    }
    return all;
}

bool DataTableRegistry::BuildFromRows(qorvax::String* sheetName, TextRows* rows)
{
    const RowSheet* sheet = SheetNamed(sheetName);
    if (sheet == nullptr)
    {
        LogRegistryError(sheetName == nullptr ? std::string("no sheet name")
                                              : "no table is built from the sheet \"" + qorvax::StringToUTF8(sheetName) + "\"");
        return false;
    }
    qorvax::Object* table = nullptr;
    try
    {
        table = sheet->build(rows);
    }
    catch (const qorvax::ManagedException& failure)
    {
        LogRegistryError(std::string("the sheet \"") + sheet->name + "\" was not built, its table stays as it was: " +
                         FailingRow(*sheet, rows) + FailureText(failure));
        return false;
    }
    sheet->store(this, table);
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DataTableRegistry);
