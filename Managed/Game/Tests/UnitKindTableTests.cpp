// Unit kind records under two keys: nested ascending order, the first record of a pair, the
// record's file and row forms, the resolved references and the registry's lookup behind them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Tests/DeviceLanguage.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/Spinner.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
using namespace game_tests;
using Game::DataTableRegistry;
using Game::UnitKindRecord;
using Game::UnitKindRef;
using Game::UnitKindTable;

std::string KindBytes(int32_t primary, int32_t secondary, int32_t value1, int32_t value6 = 2,
                      const std::vector<int32_t>& extras = {}, const std::string& text1 = "")
{
    TableBytes b;
    b.Int32(primary).Int32(secondary).Int32(501).Int32(502).Int32(value1).Text(text1);
    for (int32_t value : {20, 30, 1, 50, value6, 2, 80, 1, 100})
        b.Int32(value);
    b.Text("two").Text("three").Text("four").Int32(int32_t(extras.size()));
    for (int32_t extra : extras)
        b.Int32(extra);
    return b.str();
}

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// A table filled by its reader callback from the bytes.
UnitKindTable* Kinds(const std::string& file)
{
    auto* table = qorvax::New<UnitKindTable>();
    table->Read(ReaderOver(file));
    return table;
}

Pairs PairsIn(UnitKindTable* table)
{
    Pairs pairs;
    table->get_Records()->ForEach([&](int32_t, UnitKindTable::SecondaryMap* inner) {
        inner->ForEach([&](int32_t, UnitKindRecord* r) { pairs.emplace_back(r->primaryKey, r->secondaryKey); });
    });
    return pairs;
}

// A complete row, with cells to replace or (null text) leave out.
Game::TextMap* KindRow(std::initializer_list<std::pair<const char*, const char*>> changes = {})
{
    Game::TextMap* row = Row({{"primaryKey", "4"}, {"secondaryKey", "2"}, {"nameTextId", "501"},
                              {"descriptionTextId", "502"}, {"value1", "11"}, {"text1", "Kind text"},
                              {"value2", "20"}, {"value3", "30"}, {"value4", "display"}, {"value5", "-50"},
                              {"value6", "own"}, {"value7", "2"}, {"value8", "80"}, {"value9", "STRIPED"},
                              {"value10", "100"}, {"text2", "two"}, {"text3", "three"}, {"text4", "four"},
                              {"extraValue1", "0"}, {"extraValue2", "7"}});
    for (const auto& [column, text] : changes)
    {
        row->Remove(qorvax::StringNew(column));
        if (text != nullptr)
            row->Add(qorvax::StringNew(column), qorvax::StringNew(text));
    }
    return row;
}

class UnitKindTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    void SetUp() override
    {
        m_Kinds = DataTableRegistry::get_Instance()->unitKindTable;
        m_Texts = DataTableRegistry::get_Instance()->textTable;
    }
    void TearDown() override
    {
        DataTableRegistry::get_Instance()->unitKindTable = m_Kinds;
        DataTableRegistry::get_Instance()->textTable = m_Texts;
    }

private:
    UnitKindTable* m_Kinds = nullptr;
    Game::TextTable* m_Texts = nullptr;
};

TEST_F(UnitKindTables, TwoSecondaryKeysOfOnePrimaryKeyRoundTripAsTwoRecords)
{
    UnitKindTable* table = Kinds(TableFile({KindBytes(1, 2, 2), KindBytes(1, 1, 1)}));
    EXPECT_EQ(table->get_Records()->get_Count(), 1);
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(PairsIn(table), (Pairs{{1, 1}, {1, 2}}));
    const std::string written = WrittenBy([&](qorvax::BinaryWriter* w) { table->Write(w); });
    EXPECT_EQ(written, TableFile({KindBytes(1, 1, 1), KindBytes(1, 2, 2)}));
    EXPECT_EQ(written.substr(0, 4), TableBytes().Int32(2).str());
    UnitKindTable* again = Kinds(written);
    EXPECT_EQ(PairsIn(again), (Pairs{{1, 1}, {1, 2}}));
    EXPECT_EQ(again->Lookup(1, 2)->value1, 2);
}

TEST_F(UnitKindTables, KeysNestInAscendingOrderAndTheFirstRecordOfAPairWins)
{
    UnitKindTable* table = Kinds(TableFile(
        {KindBytes(3, 5, 35), KindBytes(1, 9, 19), KindBytes(3, 1, 31), KindBytes(3, 5, 99), KindBytes(-2, 4, 24)}));
    EXPECT_EQ(PairsIn(table), (Pairs{{-2, 4}, {1, 9}, {3, 1}, {3, 5}}));
    EXPECT_EQ(table->Lookup(3, 5)->value1, 35);
    EXPECT_EQ(table->Lookup(3, 2), nullptr) << "a missing secondary key";
    EXPECT_EQ(table->Lookup(2, 5), nullptr) << "a missing primary key";
    table->Add(nullptr);
    EXPECT_EQ(table->get_Count(), 4);

    auto* fromRows = qorvax::New<UnitKindTable>(
        Rows({KindRow({{"value1", "1"}}), KindRow({{"value1", "2"}}), KindRow({{"secondaryKey", "1"}})}));
    EXPECT_EQ(PairsIn(fromRows), (Pairs{{4, 1}, {4, 2}}));
    EXPECT_EQ(fromRows->Lookup(4, 2)->value1, 1);
}

TEST_F(UnitKindTables, ARowTypesItsFieldsAndKeepsOnlyExtraValuesThatAreNotZero)
{
    auto* record = qorvax::New<UnitKindRecord>(KindRow());
    EXPECT_EQ(record->primaryKey, 4);
    EXPECT_EQ(record->secondaryKey, 2);
    EXPECT_EQ(record->value1, 11);
    EXPECT_EQ(Utf8(record->text1), "Kind text");
    EXPECT_EQ(record->value4, 1) << "the item kind Display, by its name in any case";
    EXPECT_EQ(record->value5, -50);
    EXPECT_EQ(record->value6, 2) << "ScanSubject Own";
    EXPECT_EQ(record->value7, 2) << "an enumeration member by number";
    EXPECT_EQ(record->value9, 1) << "UnitKindStyle Striped";
    EXPECT_EQ(std::vector<int32_t>(record->extraValues->begin(), record->extraValues->end()),
              (std::vector<int32_t>{7}));
    // Typed fields: a missing column keeps the default, text that does not convert reads zero.
    auto* typed = qorvax::New<UnitKindRecord>(
        KindRow({{"value6", "sideways"}, {"value8", nullptr}, {"text2", nullptr}, {"descriptionTextId", "x"}}));
    EXPECT_EQ(typed->value6, 0);
    EXPECT_EQ(typed->value8, 0);
    EXPECT_EQ(typed->text2, nullptr);
    EXPECT_EQ(typed->descriptionTextId, 0);

    const struct
    {
        const char* what;
        const char* column;
        const char* text;
        const char* raised;
    } cases[] = {
        {"no value 1", "value1", nullptr, "KeyNotFoundException: UnitKindRecord: the row has no column \"value1\""},
        {"value 5 that is no number", "value5", "5.5",
         "FormatException: UnitKindRecord: the column \"value5\" holds \"5.5\", not a decimal 32-bit integer"},
        {"no text 1", "text1", nullptr, "KeyNotFoundException: UnitKindRecord: the row has no column \"text1\""},
        {"value 4 that names no item kind", "value4", "Hat",
         "FormatException: UnitKindRecord: the column \"value4\" holds \"Hat\", not a member of ItemKind"},
        {"an extra value that is no number", "extraValue2", "seven",
         "FormatException: UnitKindRecord: the column \"extraValue2\" holds \"seven\", not a decimal 32-bit integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { qorvax::New<UnitKindTable>(Rows({KindRow({{c.column, c.text}})})); }), c.raised)
            << c.what;
}

TEST_F(UnitKindTables, Value6BelowTwoIsLow)
{
    const struct
    {
        int32_t value6;
        bool low;
    } cases[] = {{1, true}, {2, false}, {0, true}, {3, false}, {-1, true}};
    for (const auto& c : cases)
    {
        UnitKindTable* table = Kinds(TableFile({KindBytes(1, 1, 1, c.value6)}));
        EXPECT_EQ(table->Lookup(1, 1)->IsValue6Low(), c.low) << c.value6;
    }
}

TEST_F(UnitKindTables, ReferencesResolveInTheRegistrysTableAndIgnoreANullRecord)
{
    UnitKindTable* table = Kinds(TableFile({KindBytes(1, 1, 1), KindBytes(2, 1, 11)}));
    DataTableRegistry::get_Instance()->unitKindTable = table;
    auto* resolved = qorvax::New<UnitKindRef>(2, 1);
    EXPECT_EQ(resolved->get_Record(), table->Lookup(2, 1));
    resolved->set_Record(nullptr);
    EXPECT_EQ(resolved->get_Record(), table->Lookup(2, 1)) << "setting null keeps the record";
    resolved->set_Record(table->Lookup(1, 1));
    EXPECT_EQ(resolved->get_Record()->value1, 1);
    EXPECT_EQ(qorvax::New<UnitKindRef>(2, 2)->get_Record(), nullptr);
    EXPECT_EQ(qorvax::New<UnitKindRef>(static_cast<UnitKindRecord*>(nullptr))->get_Record(), nullptr);
    EXPECT_EQ(qorvax::New<UnitKindRef>(table->Lookup(1, 1))->get_Record(), table->Lookup(1, 1));
    DataTableRegistry::get_Instance()->unitKindTable = nullptr;
    EXPECT_EQ(qorvax::New<UnitKindRef>(1, 1)->get_Record(), nullptr) << "no table to look in";
}

TEST_F(UnitKindTables, NameAndDescriptionAreTheTextsOfTheirIds)
{
    const std::string texts = TableFile(
        {TableBytes().Int32(501).Text("Bite ko").Text("Bite ja").Text("Bite").Text("Bite zh").str(),
         TableBytes().Int32(502).Text("Hard ko").Text("Hard ja").Text("Biting hard").Text("Hard zh").str()});
    DataTableRegistry::get_Instance()->textTable = ReadTable<Game::TextTable>(texts);
    UnitKindRecord* record = Kinds(TableFile({KindBytes(1, 1, 1)}))->Lookup(1, 1);
    DeviceLanguage language("fr");
    EXPECT_EQ(Utf8(record->get_Name()), "Bite");
    EXPECT_EQ(Utf8(record->get_Description()), "Biting hard");
    DataTableRegistry::get_Instance()->textTable = nullptr;
    EXPECT_EQ(Utf8(record->get_Name()), "");
}

TEST_F(UnitKindTables, ADamagedFileKeepsTheRecordsBeforeTheDamage)
{
    std::string hostile = KindBytes(2, 2, 2);
    hostile.replace(hostile.size() - 4, 4, TableBytes().Int32(0x40000000).str());
    auto* table = qorvax::New<UnitKindTable>();
    const std::string raised = RaisedBy([&] { table->Read(ReaderOver(TableFile({KindBytes(1, 1, 1), hostile}))); });
    EXPECT_EQ(raised.rfind("EndOfStreamException: UnitKindRecord extra values: 1073741824 elements", 0), 0u) << raised;
    EXPECT_EQ(PairsIn(table), (Pairs{{1, 1}}));
    auto* negative = qorvax::New<UnitKindTable>();
    EXPECT_EQ(RaisedBy([&] { negative->Read(ReaderOver(TableBytes().Int32(-1).str())); }),
              "FormatException: UnitKindRecord: the count -1 is negative");
}
class UnitKindRefsOnObjects : public game_tests::GameWorld
{
};

TEST_F(UnitKindRefsOnObjects, AnyMissingAsksTheFirstObjectAndThenTheSecond)
{
    Tovra::GameObject& doomed = NewGameObject("Doomed");
    TovraEngine::Object* a = AddScript<Game::Spinner>(NewGameObject("A"));
    TovraEngine::Object* b = AddScript<Game::Spinner>(NewGameObject("B"));
    TovraEngine::Object* destroyed = AddScript<Game::Spinner>(doomed);
    DestroyObjectWithChecks(&doomed, true);
    const struct
    {
        const char* what;
        TovraEngine::Object* first;
        TovraEngine::Object* second;
        bool missing;
    } cases[] = {
        {"both alive", a, b, false},          {"the first null", nullptr, b, true},
        {"the second null", a, nullptr, true}, {"the first destroyed", destroyed, b, true},
        {"the second destroyed", a, destroyed, true}, {"both null", nullptr, nullptr, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitKindRef::AnyMissing(c.first, c.second), c.missing) << c.what;
}
} // namespace
