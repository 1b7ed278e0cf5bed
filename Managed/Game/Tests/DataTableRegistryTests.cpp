// The table registry over the sample game's built-in tables: every table from its own asset, once;
// twelve written back under their save names; a sheet of rows replacing one table by name in any
// letter case, and a failed or unknown sheet changing nothing; the records' lookups through it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/DeviceLanguage.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/sample_bundle_writer/GameTables.h"

namespace
{
using namespace game_tests;
using Game::DataTableRegistry;
namespace lit = Game::Literals;
namespace layout = game_bundle;

template <class T, size_t N> int32_t Count(const T (&)[N])
{
    return int32_t(N);
}

// The registry's fourteen fields, in declaration order, as plain objects.
std::vector<qorvax::Object*> TablesOf(DataTableRegistry* r)
{
    return {r->textTable,          r->levelTable,         r->compositeRecordTable, r->itemTable,
            r->constantTable,      r->creatureTable,      r->unitActionTable,      r->actorKindTable,
            r->spawnTable,         r->followerDataTable,  r->spawnPointSetTable,   r->unitKindTable,
            r->itemListTable,      r->labelledValueTable};
}

void SetTables(DataTableRegistry* r, const std::vector<qorvax::Object*>& t, bool loaded)
{
    r->textTable = qorvax::DownCast<Game::TextTable>(t[0]);
    r->levelTable = qorvax::DownCast<Game::LevelTable>(t[1]);
    r->compositeRecordTable = qorvax::DownCast<Game::CompositeRecordTable>(t[2]);
    r->itemTable = qorvax::DownCast<Game::ItemTable>(t[3]);
    r->constantTable = qorvax::DownCast<Game::ConstantTable>(t[4]);
    r->creatureTable = qorvax::DownCast<Game::CreatureTable>(t[5]);
    r->unitActionTable = qorvax::DownCast<Game::UnitActionTable>(t[6]);
    r->actorKindTable = qorvax::DownCast<Game::ActorKindTable>(t[7]);
    r->spawnTable = qorvax::DownCast<Game::SpawnTable>(t[8]);
    r->followerDataTable = qorvax::DownCast<Game::FollowerDataTable>(t[9]);
    r->spawnPointSetTable = qorvax::DownCast<Game::SpawnPointSetTable>(t[10]);
    r->unitKindTable = qorvax::DownCast<Game::UnitKindTable>(t[11]);
    r->itemListTable = qorvax::DownCast<Game::ItemListTable>(t[12]);
    r->labelledValueTable = qorvax::DownCast<Game::LabelledValueTable>(t[13]);
    r->loaded = loaded;
}

std::string WrittenFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string AssetOf(const char* resource)
{
    for (const GameTable& table : GameTables())
        if (std::strcmp(table.resourceName, resource) == 0)
            return std::string(table.bytes.begin(), table.bytes.end());
    return "";
}

// The text of an id in the layout, in the language group (0 Korean, 1 Japanese, 2 default, 3 Chinese).
std::string LayoutText(int32_t id, int group)
{
    for (const layout::TextEntry& entry : layout::kTexts)
        if (entry.id == id)
            return entry.texts[group];
    return "(no text " + std::to_string(id) + ")";
}

// Each test starts from a registry without tables and leaves it as it found it.
class RegistryTables : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        DataTableRegistry* registry = DataTableRegistry::get_Instance();
        m_Saved = TablesOf(registry);
        m_SavedLoaded = registry->loaded;
        SetTables(registry, std::vector<qorvax::Object*>(14, nullptr), false);
    }
    void TearDown() override
    {
        SetTables(DataTableRegistry::get_Instance(), m_Saved, m_SavedLoaded);
        GameWorld::TearDown();
    }
    void AddSampleTables()
    {
        for (const GameTable& table : GameTables())
            AddTextAsset(table.resourceName, std::string(table.bytes.begin(), table.bytes.end()));
    }
    std::set<std::string> WrittenFiles()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ToolsFolder()))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::vector<qorvax::Object*> m_Saved;
    bool m_SavedLoaded = false;
};

TEST_F(RegistryTables, LoadAllFillsEveryTableFromItsOwnAssetOnce)
{
    AddSampleTables();
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    EXPECT_TRUE(registry->LoadAll());
    EXPECT_TRUE(registry->loaded);
    const struct
    {
        const char* table;
        int32_t count;
        int32_t expected;
    } counts[] = {
        {"text", registry->get_TextTable()->get_Records()->get_Count(), Count(layout::kTexts)},
        {"level", registry->get_LevelTable()->get_Records()->get_Count(), Count(layout::kLevels)},
        {"stage", registry->get_CompositeRecordTable()->get_Records()->get_Count(), Count(layout::kStages)},
        {"item", registry->get_ItemTable()->get_Records()->get_Count(), Count(layout::kItems)},
        {"constant integers", registry->get_ConstantTable()->integerValues->get_Count(),
         Count(layout::kIntegerConstants)},
        {"constant floats", registry->get_ConstantTable()->floatValues->get_Count(), Count(layout::kFloatConstants)},
        {"creature", registry->get_CreatureTable()->get_Records()->get_Count(), Count(layout::kCreatures)},
        {"action", registry->get_UnitActionTable()->get_Actions()->get_Count(), Count(layout::kActions)},
        {"actor kind", registry->get_ActorKindTable()->get_Rows()->get_Count(), Count(layout::kActorKinds)},
        {"spawn", registry->get_SpawnTable()->get_Rows()->get_Count(), Count(layout::kSpawnRows)},
        {"follower", registry->get_FollowerDataTable()->get_Records()->get_Count(), Count(layout::kFollowers)},
        {"spawn point set", registry->get_SpawnPointSetTable()->get_Records()->get_Count(),
         Count(layout::kSpawnPointSets)},
        {"unit kind", registry->get_UnitKindTable()->get_Count(), Count(layout::kUnitKinds)},
        {"item list", registry->get_ItemListTable()->get_Records()->get_Count(), Count(layout::kItemLists)},
        {"labelled value", registry->get_LabelledValueTable()->get_Records()->get_Count(),
         Count(layout::kLabelledValues)},
    };
    for (const auto& c : counts)
        EXPECT_EQ(c.count, c.expected) << c.table;

    const std::vector<qorvax::Object*> first = TablesOf(registry);
    EXPECT_TRUE(registry->LoadAll());
    EXPECT_EQ(TablesOf(registry), first) << "a second LoadAll creates no table";
}

TEST_F(RegistryTables, MissingAssetsLeaveEveryTableEmptyButThere)
{
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    EXPECT_TRUE(registry->LoadAll());
    for (qorvax::Object* table : TablesOf(registry))
        EXPECT_NE(table, nullptr);
    EXPECT_EQ(registry->get_TextTable()->get_Records()->get_Count(), 0);
    EXPECT_EQ(registry->get_UnitKindTable()->get_Count(), 0);
    EXPECT_EQ(registry->get_UnitActionTable()->Get(1), nullptr);
}

TEST_F(RegistryTables, SaveAllWritesTwelveTablesBackAsTheirAssetsHoldThem)
{
    AddSampleTables();
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    registry->LoadAll();
    EXPECT_TRUE(registry->SaveAll());
    const struct
    {
        const char* file;
        const char* asset;
    } saved[] = {
        {"TextTableOut", lit::kTableText},           {"SpawnTableOut", lit::kTableSpawn},
        {"FollowerTableOut", lit::kTableFollower},   {"StageTableOut", lit::kTableStage},
        {"CreatureTableOut", lit::kTableCreature},   {"ActorKindTableOut", lit::kTableActorKind},
        {"ItemTable", lit::kTableItem},              {"LabelledValueTable", lit::kTableLabelledValue},
        {"ConstantTable", lit::kTableConstant},      {"LevelTable", lit::kTableLevel},
        {"UnitKindTable", lit::kTableUnitKind},      {"ItemListTable", lit::kTableItemList},
    };
    std::set<std::string> expected;
    for (const auto& s : saved)
    {
        const std::string file = std::string(s.file) + ".bytes";
        expected.insert(file);
        EXPECT_EQ(WrittenFileBytes(ToolsFolder() / file), AssetOf(s.asset)) << file;
    }
    EXPECT_EQ(WrittenFiles(), expected) << "neither the action table nor the spawn point sets are written";
}

TEST_F(RegistryTables, SaveAllBeforeTheTablesAreLoadedWritesNothingAndSaysSo)
{
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_FALSE(DataTableRegistry::get_Instance()->SaveAll());
    EXPECT_TRUE(WrittenFiles().empty());
    const std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].message, "DataTableRegistry: no table to save as \"TextTableOut\": the tables are not loaded");
}

TEST_F(RegistryTables, ASheetNameInAnyLetterCaseRebuildsItsTable)
{
    AddSampleTables();
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    registry->LoadAll();
    Game::TextTable* old = registry->get_TextTable();
    auto* rows = Rows({Row({{"id", "5"}, {"text1", "five ko"}, {"text2", "five ja"}, {"text3", "five"},
                            {"text4", "five zh"}})});
    EXPECT_TRUE(registry->BuildFromRows(qorvax::StringNew("TEXT"), rows));
    ASSERT_NE(registry->get_TextTable(), old);
    EXPECT_EQ(IdsOf(registry->get_TextTable()), (std::vector<int32_t>{5}));
    DeviceLanguage language("en");
    EXPECT_EQ(Utf8(registry->get_TextTable()->GetText(5)), "five");
    EXPECT_TRUE(registry->BuildFromRows(qorvax::StringNew("tExT"), Rows({})));
    EXPECT_EQ(registry->get_TextTable()->get_Records()->get_Count(), 0);
}

TEST_F(RegistryTables, EverySheetNameReplacesItsOwnTable)
{
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    registry->LoadAll();
    const struct
    {
        const char* sheet;
        size_t field; // in TablesOf's order
    } sheets[] = {{"Text", 0},  {"Spawn", 8},   {"Follower", 9},  {"UnitKind", 11},  {"Level", 1},     {"Stage", 2},
                  {"ActorKind", 7}, {"Creature", 5}, {"Item", 3}, {"Constant", 4}, {"ItemList", 12}, {"LabelledValue", 13}};
    for (const auto& s : sheets)
    {
        const std::vector<qorvax::Object*> before = TablesOf(registry);
        ASSERT_TRUE(registry->BuildFromRows(qorvax::StringNew(s.sheet), Rows({}))) << s.sheet;
        const std::vector<qorvax::Object*> after = TablesOf(registry);
        for (size_t i = 0; i < after.size(); ++i)
        {
            if (i == s.field)
            {
                EXPECT_NE(after[i], before[i]) << s.sheet;
                EXPECT_EQ(after[i]->GetClass(), before[i]->GetClass()) << s.sheet;
            }
            else
                EXPECT_EQ(after[i], before[i]) << s.sheet << " changed field " << i;
        }
    }
}

TEST_F(RegistryTables, AnUnknownSheetOrRowsThatFailChangeNothingAndAreLogged)
{
    AddSampleTables();
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    registry->LoadAll();
    const std::vector<qorvax::Object*> before = TablesOf(registry);
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_FALSE(registry->BuildFromRows(qorvax::StringNew("Texts"), Rows({})));
    EXPECT_FALSE(registry->BuildFromRows(nullptr, Rows({})));
    auto* rows = Rows({Row({{"id", "1"}, {"text1", "a"}, {"text2", "b"}, {"text3", "c"}, {"text4", "d"}}),
                       Row({{"id", "two"}, {"text1", "a"}, {"text2", "b"}, {"text3", "c"}, {"text4", "d"}})});
    EXPECT_FALSE(registry->BuildFromRows(qorvax::StringNew("text"), rows));
    EXPECT_FALSE(registry->BuildFromRows(qorvax::StringNew("Spawn"), nullptr));
    EXPECT_EQ(TablesOf(registry), before);
    EXPECT_EQ(registry->get_TextTable()->get_Records()->get_Count(), Count(layout::kTexts));
    std::vector<std::string> messages;
    for (const auto& entry : log.Entries())
        messages.push_back(entry.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "DataTableRegistry: no table is built from the sheet \"Texts\"",
                  "DataTableRegistry: no sheet name",
                  "DataTableRegistry: the sheet \"Text\" was not built, its table stays as it was: row 2: "
                  "FormatException: LocalizedText: the column \"id\" holds \"two\", not a decimal 32-bit integer",
                  "DataTableRegistry: the sheet \"Spawn\" was not built, its table stays as it was: "
                  "NullReferenceException: Object reference not set to an instance of an object",
              }));
}

TEST_F(RegistryTables, RecordsFindTheirTextsAndItemsInTheLoadedTables)
{
    AddSampleTables();
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    registry->LoadAll();
    DeviceLanguage language("ko");
    const layout::CreatureRow& creature = layout::kCreatures[1];
    EXPECT_EQ(Utf8(registry->get_CreatureTable()->Get(creature.id)->get_LocalizedName()),
              LayoutText(creature.nameTextId, 0));
    const layout::ItemListRow& list = layout::kItemLists[0];
    Game::ItemEntry* entry = registry->get_ItemListTable()->Get(list.id)->get_Entries()->get_Item(0);
    ASSERT_NE(entry->get_ItemRecord(), nullptr);
    EXPECT_EQ(entry->get_ItemRecord()->id, list.entries[0][0]);
    EXPECT_EQ(Utf8(entry->get_ItemRecord()->get_LocalizedName()), LayoutText(layout::kItems[0].nameTextId, 0));
    const layout::UnitKindRow& kind = layout::kUnitKinds[0];
    EXPECT_EQ(Utf8(registry->get_UnitKindTable()->Lookup(kind.primaryKey, kind.secondaryKey)->get_Description()),
              LayoutText(kind.descriptionTextId, 0));
    EXPECT_EQ(qorvax::New<Game::UnitKindRef>(kind.primaryKey, kind.secondaryKey)->get_Record(),
              registry->get_UnitKindTable()->Lookup(kind.primaryKey, kind.secondaryKey));
    EXPECT_EQ(qorvax::New<Game::ItemEntry>(99, 1)->get_ItemRecord(), nullptr);
}
} // namespace
