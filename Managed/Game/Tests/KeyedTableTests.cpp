// The keyed tables: first record of an id wins from files and rows, ascending writes, the item
// list's D-before-C layout, the labelled value rows, hostile list counts, and the record texts
// (the empty text while no registry holds a text table).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/ItemListTable.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/Game/Data/LabelledValueTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/UnitDataRecord.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using namespace game_tests;
using Game::ItemListRecord;
using Game::ItemListTable;
using Game::LabelledValueRecord;
using Game::LabelledValueTable;

struct Labelled
{
    int32_t id, value, label;
};

std::string LabelledFile(std::initializer_list<Labelled> records)
{
    TableBytes bytes;
    bytes.Int32(int32_t(records.size()));
    for (const Labelled& r : records)
        bytes.Int32(r.id).Int32(r.value).Int32(r.label);
    return bytes.str();
}

class KeyedTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(KeyedTables, TheFirstRecordOfAnIdWinsAndWritingGoesAscending)
{
    LabelledValueTable* table = ReadTable<LabelledValueTable>(LabelledFile({{5, 50, 500}, {3, 30, 300}, {5, 51, 501}}));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(table->Get(5)->get_Value(), 50);
    EXPECT_EQ(table->Get(4), nullptr);
    EXPECT_EQ(TableFileOf(table), LabelledFile({{3, 30, 300}, {5, 50, 500}}));
    // Adding: a taken id and a null record change nothing.
    table->Add(qorvax::New<LabelledValueRecord>(ReaderOver(LabelledFile({{3, 99, 9}}).substr(4))));
    table->Add(nullptr);
    EXPECT_EQ(table->Get(3)->get_Value(), 30);
    EXPECT_EQ(table->get_Records()->get_Count(), 2);
}

TEST_F(KeyedTables, AnItemListFileKeepsValueDBeforeValueCAndRoundTripsItsBytes)
{
    TableBytes file;
    file.Int32(2);
    // id, name text id, A, B, then D before C, the amount and the entries.
    file.Int32(7).Int32(701).Int32(1).Int32(2).Int32(40).Int32(30).Single(1.5f).Int32(2);
    file.Int32(11).Int32(3).Int32(12).Int32(4);
    file.Int32(6).Int32(702).Int32(0).Int32(0).Int32(0).Int32(0).Single(0.0f).Int32(0);
    ItemListTable* table = ReadTable<ItemListTable>(file.str());
    ItemListRecord* record = table->Get(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->valueC, 30);
    EXPECT_EQ(record->valueD, 40);
    EXPECT_EQ(record->amount, 1.5f);
    ASSERT_EQ(record->get_Entries()->get_Count(), 2);
    EXPECT_EQ(record->get_Entries()->get_Item(1)->get_ItemId(), 12);
    EXPECT_EQ(record->get_Entries()->get_Item(1)->get_Amount(), 4);
    EXPECT_EQ(record->get_Entries()->get_Item(1)->get_ItemRecord(), nullptr) << "no registry item table yet";
    // Written ascending: id 6 first, then id 7's bytes exactly as they came.
    TableBytes ascending;
    ascending.Int32(2);
    ascending.Bytes(file.str().substr(4 + 48, 32)).Bytes(file.str().substr(4, 48));
    EXPECT_EQ(TableFileOf(table), ascending.str());
}

TEST_F(KeyedTables, ItemListRowsReadDBeforeCAndAlwaysAddTwoEntries)
{
    ItemListTable* table = qorvax::New<ItemListTable>(Rows({
        Row({{"id", "1"}, {"nameTextId", "701"}, {"valueA", "1"}, {"valueC", "3"}, {"valueD", "4"}, {"amount", "2.5"},
             {"entryItem1", "11"}, {"entryAmount1", "2"}, {"entryItem2", "12"}}),
        Row({{"id", "2"}}),
        Row({{"id", "1"}, {"valueA", "99"}}),
    }));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 2}));
    TableBytes expected;
    expected.Int32(2);
    expected.Int32(1).Int32(701).Int32(1).Int32(0).Int32(4).Int32(3).Single(2.5f).Int32(2);
    expected.Int32(11).Int32(2).Int32(12).Int32(0);
    expected.Int32(2).Int32(0).Int32(0).Int32(0).Int32(0).Int32(0).Single(0.0f).Int32(2);
    expected.Int32(0).Int32(0).Int32(0).Int32(0);
    EXPECT_EQ(TableFileOf(table), expected.str());
}

TEST_F(KeyedTables, LabelledValueRowsNeedTheirIdAndLabelColumns)
{
    LabelledValueTable* table = qorvax::New<LabelledValueTable>(Rows({
        Row({{"id", "4"}, {"value", "12"}, {"nameTextId", "702"}}),
        Row({{"id", " -2 "}, {"value", "twelve"}, {"nameTextId", "703"}}),
    }));
    EXPECT_EQ(TableFileOf(table), LabelledFile({{-2, 0, 703}, {4, 12, 702}}));

    const struct
    {
        const char* what;
        Cells cells;
        const char* raised;
    } cases[] = {
        {"no id column", {{"value", "1"}, {"nameTextId", "2"}},
         "KeyNotFoundException: LabelledValueRecord: the row has no column \"id\""},
        {"an id that is no decimal integer", {{"id", "4.5"}, {"nameTextId", "2"}},
         "FormatException: LabelledValueRecord: the column \"id\" holds \"4.5\", not a decimal 32-bit integer"},
        {"an id out of range", {{"id", "2147483648"}, {"nameTextId", "2"}},
         "FormatException: LabelledValueRecord: the column \"id\" holds \"2147483648\", not a decimal 32-bit integer"},
        {"a null id cell", {{"id", nullptr}, {"nameTextId", "2"}},
         "FormatException: LabelledValueRecord: the column \"id\" holds nothing, not a decimal 32-bit integer"},
        {"no label column", {{"id", "1"}},
         "KeyNotFoundException: LabelledValueRecord: the row has no column \"nameTextId\""},
    };
    for (const auto& c : cases)
    {
        Game::TextRows* rows = Rows({Row({{"id", "1"}, {"nameTextId", "2"}}), Row(c.cells)});
        EXPECT_EQ(RaisedBy([&] { qorvax::New<LabelledValueTable>(rows); }), c.raised) << c.what;
    }
}

TEST_F(KeyedTables, AListCountBeyondTheBytesLeftStopsTheReadBeforeAnyElement)
{
    TableBytes whole;
    whole.Int32(1).Int32(1).Int32(0).Int32(0).Int32(0).Int32(0).Int32(0).Single(0.0f).Int32(0);
    const std::string record = whole.str().substr(4);
    struct Case
    {
        const char* what;
        int32_t entries;
        const char* raised;
    };
    const Case cases[] = {
        {"a hostile count", 0x7FFFFFFF, "EndOfStreamException: ItemListRecord entries: 2147483647 elements need more"},
        {"one entry more than the bytes", 2, "EndOfStreamException: ItemListRecord entries: 2 elements need more"},
        {"a negative count", -1, "FormatException: ItemListRecord entries: the count -1 is negative"},
    };
    for (const Case& c : cases)
    {
        TableBytes file;
        file.Int32(2).Bytes(record);
        file.Int32(2).Int32(0).Int32(0).Int32(0).Int32(0).Int32(0).Single(0.0f).Int32(c.entries).Int32(5).Int32(6);
        auto* table = qorvax::New<ItemListTable>();
        const std::string raised = RaisedBy([&] { table->ReadAll(ReaderOver(file.str())); });
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.what << ": " << raised;
        EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1})) << c.what;
    }
}

TEST_F(KeyedTables, RecordTextsAreTheEmptyTextWhileNoRegistryHoldsATextTable)
{
    auto* item = qorvax::New<Game::ItemRecord>(Row({{"id", "1"}, {"nameTextId", "601"}, {"secondTextId", "611"},
                                                    {"kind", "3"}, {"firstText", ""}, {"secondText", ""},
                                                    {"thirdText", ""}}));
    auto* list = qorvax::New<ItemListRecord>(Row({{"id", "1"}, {"nameTextId", "701"}}));
    auto* labelled = qorvax::New<LabelledValueRecord>(Row({{"id", "1"}, {"nameTextId", "702"}}));
    auto* composite = qorvax::New<Game::CompositeRecord>(Row({{"id", "1"}, {"nameTextId", "201"}}));
    auto* unit = qorvax::New<Game::UnitDataRecord>(Row({{"id", "1"}, {"nameTextId", "101"}}));
    const std::pair<const char*, std::function<qorvax::String*()>> texts[] = {
        {"item name", [&] { return item->get_LocalizedName(); }},
        {"item second text", [&] { return item->get_SecondText(); }},
        {"item list name", [&] { return list->get_LocalizedName(); }},
        {"label", [&] { return labelled->get_LocalizedLabel(); }},
        {"composite name", [&] { return composite->get_LocalizedName(); }},
        {"unit kind name", [&] { return unit->get_LocalizedName(); }},
    };
    for (const auto& [what, text] : texts)
    {
        qorvax::String* got = text();
        ASSERT_NE(got, nullptr) << what;
        EXPECT_EQ(got->GetLength(), 0) << what;
    }
}

// ---- In the world: the keyed table's own file from an asset and back.
class KeyedTableFiles : public game_tests::GameWorld
{
};

TEST_F(KeyedTableFiles, LoadsItsAssetKeepingTheRecordsBeforeDamage)
{
    const std::string file = LabelledFile({{5, 50, 500}, {3, 30, 300}});
    AddTextAsset("Tables/Labelled", file);
    auto* table = qorvax::New<LabelledValueTable>(qorvax::StringNew("Tables/Labelled"));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{3, 5}));

    std::string cut = LabelledFile({{5, 50, 500}, {3, 30, 300}, {9, 90, 900}});
    cut.resize(cut.size() - 1);
    AddTextAsset("Tables/Cut", cut);
    managed_api_tests::ManagedApiLogRecorder log;
    auto* partial = qorvax::New<LabelledValueTable>(qorvax::StringNew("Tables/Cut"));
    EXPECT_EQ(IdsOf(partial), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(log.Entries().size(), 1u);
    auto* missing = qorvax::New<LabelledValueTable>(qorvax::StringNew("Tables/None"));
    EXPECT_EQ(missing->get_Records()->get_Count(), 0);
}
} // namespace
