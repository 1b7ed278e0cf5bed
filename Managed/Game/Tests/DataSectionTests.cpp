// The data sections over the managed runtime: counters and their stages, the id list, the ordered
// list, each section's record written and read back (its text checked by hand), reads that add,
// texts that parse to nothing or fail; and item instances over the registry's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Data/CounterSection.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/IdListSection.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Data/OrderedListSection.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"

namespace
{
using Game::CounterSection;
using Game::IdListSection;
using Game::OrderedListSection;
using game_tests::ReaderOver;
using game_tests::TableBytes;
using game_tests::WrittenBy;

class GameDataSections : public ::testing::Test
{
protected:
    void SetUp() override { game_tests::EnsureGameRuntime(); }
};

std::string TextRecord(const std::string& text)
{
    return TableBytes().Text(text).str();
}

std::vector<int32_t> SectionIdsOf(IdListSection* section)
{
    std::vector<int32_t> ids;
    for (Game::IdEntry* entry : *section->get_Entries())
        ids.push_back(entry->get_Id());
    return ids;
}

std::vector<int32_t> ValuesOf(OrderedListSection* section)
{
    std::vector<int32_t> values;
    for (Game::ValueEntry* entry : *section->get_Entries())
        values.push_back(entry->get_Value());
    return values;
}

TEST_F(GameDataSections, CountersReachTheirStages)
{
    struct Case
    {
        int32_t counter;
        int32_t stage;
    };
    const Case cases[] = {{0, 1}, {999, 1}, {1000, 2}, {2500, 3}, {-500, 1}, {INT32_MAX, INT32_MAX / 1000 + 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counter);
        auto* section = qorvax::New<CounterSection>();
        section->SetValue(c.counter);
        EXPECT_EQ(section->get_Value(), c.counter);
        EXPECT_EQ(section->get_Stage(), c.stage);
        EXPECT_FLOAT_EQ(section->get_StageProgress(), float(c.counter) / (float(c.stage) * 1000.0f));
    }
    auto* fresh = qorvax::New<CounterSection>();
    EXPECT_EQ(fresh->version, 1);
    EXPECT_EQ(fresh->get_Stage(), 1);
    EXPECT_EQ(fresh->step, 1000);
    fresh->SetValue(2500);
    EXPECT_FLOAT_EQ(fresh->get_StageProgress(), 2500.0f / 3000.0f);
}

TEST_F(GameDataSections, ACounterRoundTripsWithItsStage)
{
    auto* section = qorvax::New<CounterSection>();
    section->version = 4;
    section->SetValue(2500);
    const std::string record = WrittenBy([&](qorvax::BinaryWriter* w) { section->Write(w); });
    EXPECT_EQ(record, TableBytes().Text(R"({"version":"4"})").Int32(2500).str());

    auto* loaded = qorvax::New<CounterSection>();
    loaded->Read(ReaderOver(record));
    EXPECT_EQ(loaded->version, 4);
    EXPECT_EQ(loaded->get_Value(), 2500);
    EXPECT_EQ(loaded->get_Stage(), 3);
    ASSERT_NE(loaded->dictionary, nullptr);
    EXPECT_EQ(loaded->dictionary->get_Count(), 1);
    // The stage is worked out from the counter, whatever the text holds.
    auto* other = qorvax::New<CounterSection>();
    other->Read(ReaderOver(TableBytes().Text(R"({"version":"1","stage":"9"})").Int32(1000).str()));
    EXPECT_EQ(other->get_Stage(), 2);
}

TEST_F(GameDataSections, IdListsAddEachIdOnceAndReadsAdd)
{
    auto* section = qorvax::New<IdListSection>();
    EXPECT_EQ(section->get_Value(), 0);
    section->Add(5);
    section->Add(5);
    section->Add(-2);
    EXPECT_TRUE(section->Contains(5));
    EXPECT_FALSE(section->Contains(6));
    EXPECT_EQ(SectionIdsOf(section), (std::vector<int32_t>{5, -2}));
    section->set_Value(11);
    const std::string record = WrittenBy([&](qorvax::BinaryWriter* w) { section->Write(w); });
    EXPECT_EQ(record, TextRecord(R"({"version":"1","value":"11","ids":[5,-2]})"));

    // A repeated id adds once; a second read keeps the first read's ids.
    auto* loaded = qorvax::New<IdListSection>();
    loaded->Read(ReaderOver(TextRecord(R"({"version":"2","value":"3","ids":[7,7,8]})")));
    EXPECT_EQ(loaded->version, 2);
    EXPECT_EQ(loaded->get_Value(), 3);
    EXPECT_EQ(SectionIdsOf(loaded), (std::vector<int32_t>{7, 8}));
    loaded->Read(ReaderOver(TextRecord(R"({"ids":[9,7,4294967297]})")));
    EXPECT_EQ(SectionIdsOf(loaded), (std::vector<int32_t>{7, 8, 9, 1})) << "an id is the low 32 bits of its number";
    EXPECT_EQ(loaded->get_Value(), 0) << "a missing value reads as 0";
    EXPECT_EQ(loaded->version, 2) << "a missing version is kept";
    loaded->ResetValue();
    EXPECT_EQ(loaded->get_Value(), 0);
}

TEST_F(GameDataSections, OrderedListsGrowOnePositionAtATime)
{
    auto* section = qorvax::New<OrderedListSection>();
    section->Append(3, 30);
    EXPECT_TRUE(ValuesOf(section).empty());
    section->Append(1, 10);
    section->Append(2, 20);
    section->Append(2, 99);
    section->Append(3, 30);
    EXPECT_EQ(ValuesOf(section), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(section->Has(3));
    EXPECT_FALSE(section->Has(4));
    EXPECT_EQ(section->Get(2)->get_Value(), 20);
    EXPECT_EQ(section->Get(4), nullptr);
    EXPECT_EQ(section->Get(0), nullptr);
    EXPECT_EQ(section->Get(-1), nullptr);
    EXPECT_FALSE(section->HasCompanionCount());
    section->get_Companion()->count = 1;
    EXPECT_TRUE(section->HasCompanionCount());

    const std::string record = WrittenBy([&](qorvax::BinaryWriter* w) { section->Write(w); });
    EXPECT_EQ(record, TextRecord(R"({"version":"1","list":[10,20,30]})"));
    auto* loaded = qorvax::New<OrderedListSection>();
    loaded->Read(ReaderOver(record));
    loaded->Read(ReaderOver(TextRecord(R"({"list":[40]})")));
    EXPECT_EQ(ValuesOf(loaded), (std::vector<int32_t>{10, 20, 30, 40}));
    loaded->Clear();
    EXPECT_TRUE(ValuesOf(loaded).empty());
}

TEST_F(GameDataSections, TextsThatParseToNothingKeepTheSectionAndBadTextsRaise)
{
    auto* section = qorvax::New<IdListSection>();
    section->Read(ReaderOver(TextRecord(R"({"version":"3","value":"2","ids":[1]})")));
    Game::StoredValueMap* dictionary = section->dictionary;
    section->Read(ReaderOver(TextRecord("unknown")));
    EXPECT_EQ(section->dictionary, dictionary);
    EXPECT_EQ(section->version, 3);
    EXPECT_EQ(section->get_Value(), 2);
    EXPECT_EQ(SectionIdsOf(section), (std::vector<int32_t>{1}));

    struct Case
    {
        const char* what;
        std::string record;
        const char* error;
    };
    const Case cases[] = {
        {"an empty text", TextRecord(""), "System.FormatException"},
        {"a text ending inside an object", TextRecord(R"({"ids":[1)"), "System.FormatException"},
        {"a list", TextRecord("[1]"), "System.InvalidCastException"},
        {"ids that are no list", TextRecord(R"({"ids":"1"})"), "System.InvalidCastException"},
        {"an id that is no whole number", TextRecord(R"({"ids":[1.5]})"), "System.InvalidCastException"},
        {"an id that is a text", TextRecord(R"({"ids":["1"]})"), "System.InvalidCastException"},
        {"a null id", TextRecord(R"({"ids":[null]})"), "System.NullReferenceException"},
        {"null ids", TextRecord(R"({"ids":null})"), "System.NullReferenceException"},
        {"a value that is no text", TextRecord(R"({"value":1})"), "System.InvalidCastException"},
        {"no record at all", "", "System.IO.EndOfStreamException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            qorvax::New<IdListSection>()->Read(ReaderOver(c.record));
            ADD_FAILURE() << "read";
        }
        catch (const qorvax::ManagedException& failure)
        {
            EXPECT_EQ(failure.Get()->GetClass()->GetFullName(), c.error);
        }
    }
    // The counter after a broken text is never read.
    EXPECT_THROW(qorvax::New<CounterSection>()->Read(ReaderOver(TextRecord(R"({"version":"1")"))),
                 qorvax::ManagedException);
    EXPECT_THROW(qorvax::New<OrderedListSection>()->Read(ReaderOver(TextRecord(R"({"list":[true]})"))),
                 qorvax::ManagedException);
}

TEST_F(GameDataSections, ItemInstanceValuesKeepTheWideValueInTheLastTwoFields)
{
    auto* values = qorvax::New<Game::ItemInstanceValues>(1, 42, 3, 4, int64_t(0x123456789ABCDEF0));
    EXPECT_EQ(values->itemId, 42);
    EXPECT_EQ(values->value5, int32_t(0x9ABCDEF0u));
    EXPECT_EQ(values->value6, 0x12345678);
    EXPECT_EQ(values->get_WideValue(), int64_t(0x123456789ABCDEF0));
    auto* six = qorvax::New<Game::ItemInstanceValues>(1, 2, 3, 4, -1, -1);
    EXPECT_EQ(six->get_WideValue(), -1);
    auto* zero = qorvax::New<Game::ItemInstanceValues>();
    EXPECT_EQ(zero->itemId, 0);
    EXPECT_EQ(zero->get_WideValue(), 0);
}

// The registry's item and unit kind tables for a test, put back afterwards.
class GameItemInstances : public GameDataSections
{
protected:
    void SetUp() override
    {
        GameDataSections::SetUp();
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_Items = registry->itemTable;
        m_Kinds = registry->unitKindTable;
        registry->itemTable = qorvax::New<Game::ItemTable>();
        registry->unitKindTable = qorvax::New<Game::UnitKindTable>();
    }
    void TearDown() override
    {
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        registry->itemTable = m_Items;
        registry->unitKindTable = m_Kinds;
    }
    template <class T> static T* Blank() { return static_cast<T*>(qorvax::ObjectNew(qorvax::ClassOf<T>())); }
    Game::ItemRecord* AddItem(int32_t id, int32_t valueA, int32_t valueB)
    {
        auto* record = Blank<Game::ItemRecord>();
        record->id = id;
        record->valueA = valueA;
        record->valueB = valueB;
        Game::DataTableRegistry::get_Instance()->itemTable->Add(record);
        return record;
    }
    Game::UnitKindRecord* AddKind(int32_t primaryKey, int32_t secondaryKey)
    {
        auto* record = Blank<Game::UnitKindRecord>();
        record->primaryKey = primaryKey;
        record->secondaryKey = secondaryKey;
        Game::DataTableRegistry::get_Instance()->unitKindTable->Add(record);
        return record;
    }

private:
    Game::ItemTable* m_Items = nullptr;
    Game::UnitKindTable* m_Kinds = nullptr;
};

TEST_F(GameItemInstances, AnInstanceJoinsItsRecordStateAndExtra)
{
    Game::ItemRecord* plain = AddItem(1, 0, 5);
    Game::ItemRecord* dressed = AddItem(2, 3, 4);
    Game::ItemRecord* unknownKind = AddItem(3, 9, 9);
    Game::UnitKindRecord* kind = AddKind(3, 4);

    auto* byId = qorvax::New<Game::ItemInstance>(2);
    EXPECT_EQ(byId->get_Record(), dressed);
    EXPECT_EQ(byId->get_State(), nullptr);
    ASSERT_NE(byId->get_Extra(), nullptr);
    EXPECT_EQ(byId->get_Extra()->get_Record(), kind);

    auto* noExtra = qorvax::New<Game::ItemInstance>(1);
    EXPECT_EQ(noExtra->get_Record(), plain);
    EXPECT_EQ(noExtra->get_Extra(), nullptr) << "value A 0 names no extra";

    auto* missingPair = qorvax::New<Game::ItemInstance>(3);
    EXPECT_EQ(missingPair->get_Record(), unknownKind);
    ASSERT_NE(missingPair->get_Extra(), nullptr);
    EXPECT_EQ(missingPair->get_Extra()->get_Record(), nullptr);

    auto* unknown = qorvax::New<Game::ItemInstance>(77);
    EXPECT_EQ(unknown->get_Record(), nullptr);
    EXPECT_EQ(unknown->get_Extra(), nullptr);

    auto* withValues = qorvax::New<Game::ItemInstance>(8, 2, 6, 7, int64_t(5000000000));
    EXPECT_EQ(withValues->get_Record(), dressed);
    ASSERT_NE(withValues->get_State(), nullptr);
    EXPECT_EQ(withValues->get_State()->value1, 8);
    EXPECT_EQ(withValues->get_State()->itemId, 2);
    EXPECT_EQ(withValues->get_State()->get_WideValue(), 5000000000);

    auto* fresh = qorvax::New<Game::ItemInstance>();
    ASSERT_NE(fresh->get_State(), nullptr);
    EXPECT_EQ(fresh->get_State()->itemId, 0);
    EXPECT_EQ(fresh->get_Record(), nullptr);
}
} // namespace
