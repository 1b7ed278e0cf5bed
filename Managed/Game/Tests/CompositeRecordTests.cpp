// Composite records: the sixteen fields' file form, the list texts and their edges, the numbered
// list and entry columns of a row, the weighted draw, and the table's lookup by name.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Managed/Game/Data/CompositeRecordTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"

namespace
{
using namespace game_tests;
using Game::CompositeRecord;
using Game::CompositeRecordTable;
using Game::WeightedEntry;

struct Entry
{
    int32_t first, second, third, weight;
};

// One record's bytes in file order.
std::string CompositeBytes(int32_t id, const std::string& name, std::vector<std::string> first,
                           std::vector<std::string> second, std::vector<Entry> entries)
{
    TableBytes b;
    b.Int32(id).Text(name).Int32(200 + id).Int32(1).Int32(12);
    b.Int32(int32_t(first.size()));
    for (const std::string& text : first)
        b.Text(text);
    b.Int32(int32_t(second.size()));
    for (const std::string& text : second)
        b.Text(text);
    b.Single(180.0f).Int32(3).Int32(int32_t(entries.size()));
    for (const Entry& e : entries)
        b.Int32(e.first).Int32(e.second).Int32(e.third).Int32(e.weight);
    b.Int32(5).Int32(3).Int32(2).Int32(7).Int32(8).Bool(true).Single(0.5f).Text("extra").Int32(20).Int32(1);
    return b.str();
}

std::vector<std::string> TextsOf(qorvax::List<qorvax::String*>* list)
{
    std::vector<std::string> texts;
    for (qorvax::String* text : *list)
        texts.push_back(Utf8(text));
    return texts;
}

CompositeRecord* RecordOf(const std::string& bytes)
{
    return qorvax::New<CompositeRecord>(ReaderOver(bytes));
}

CompositeRecord* RecordWithWeights(std::vector<int32_t> weights)
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < weights.size(); ++i)
        entries.push_back({int32_t(i + 1), 0, 0, weights[i]});
    return RecordOf(CompositeBytes(1, "Stage", {}, {}, entries));
}

int32_t FirstValueOf(WeightedEntry* entry)
{
    return entry != nullptr ? entry->firstValue : 0;
}

class CompositeRecords : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(CompositeRecords, EverySixteenFieldsReadInFileOrderAndWriteBackTheSameBytes)
{
    const std::string bytes = CompositeBytes(4, "Stage4", {"Marker A", "Marker B"}, {"Second"}, {{9, 8, 7, 60}});
    CompositeRecord* record = RecordOf(bytes);
    EXPECT_EQ(record->get_Id(), 4);
    EXPECT_EQ(Utf8(record->get_Name()), "Stage4");
    EXPECT_EQ(record->nameTextId, 204);
    EXPECT_EQ(record->get_SpawnPointId(), 1);
    EXPECT_EQ(record->get_LevelGoal(), 12);
    EXPECT_EQ(TextsOf(record->firstList), (std::vector<std::string>{"Marker A", "Marker B"}));
    EXPECT_EQ(TextsOf(record->secondList), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(record->get_TimeLimit(), 180.0f);
    EXPECT_EQ(record->get_SpawnTableId(), 3);
    ASSERT_EQ(record->weightedEntries->get_Count(), 1);
    EXPECT_EQ(record->weightedEntries->get_Item(0)->weight, 60);
    EXPECT_EQ(record->get_FirstPickupAmount(), 5);
    EXPECT_EQ(record->get_SecondPickupAmount(), 3);
    EXPECT_EQ(record->valueF, Game::PriceKind::SecondCounter);
    EXPECT_EQ(record->valueH, 8);
    EXPECT_TRUE(record->get_BossIntro());
    EXPECT_EQ(record->get_LevelOffset(), 0.5f);
    EXPECT_EQ(Utf8(record->textValue), "extra");
    EXPECT_EQ(record->get_CurrencyReward(), 20);
    EXPECT_EQ(record->get_SecondCounterReward(), 1);
    EXPECT_EQ(WrittenBy([&](qorvax::BinaryWriter* w) { record->Write(w); }), bytes);
}

TEST_F(CompositeRecords, ListTextsOutsideTheListAreTheEmptyText)
{
    CompositeRecord* record = RecordOf(CompositeBytes(1, "S", {"First", "Next"}, {"Only"}, {}));
    const struct
    {
        int32_t index;
        const char* first;
        const char* second;
    } cases[] = {{0, "First", "Only"}, {1, "Next", ""},    {2, "", ""},
                 {-1, "", ""},          {INT_MIN, "", ""}, {INT_MAX, "", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utf8(record->GetFirstListText(c.index)), c.first) << c.index;
        EXPECT_EQ(Utf8(record->GetSecondListText(c.index)), c.second) << c.index;
    }
}

TEST_F(CompositeRecords, RowListsTakeTextsOfTwoOrMoreCharactersAndAMissingSecondColumnAddsNothing)
{
    CompositeRecord* record = qorvax::New<CompositeRecord>(Row({
        {"id", "1"},
        {"firstList1", "Marker Level 1"},
        {"secondList1", "Beside 1"},
        {"firstList2", "Marker Level 2"}, // no second-list column 2: nothing enters the second list
        {"firstList3", "x"},              // one character: nothing for 3, however long its second text
        {"secondList3", "Long second text"},
        {"firstList4", "Marker Level 4"},
        {"secondList4", "y"},
        {"secondList5", "No first text"},
        {"firstList10", "Marker Level 10"},
        {"secondList10", "Beside 10"},
        {"firstList11", "Beyond the ten"},
    }));
    EXPECT_EQ(TextsOf(record->firstList),
              (std::vector<std::string>{"Marker Level 1", "Marker Level 2", "Marker Level 4", "Marker Level 10"}));
    EXPECT_EQ(TextsOf(record->secondList), (std::vector<std::string>{"Beside 1", "Beside 10"}));
}

TEST_F(CompositeRecords, RowFieldsAreTypedAndWeightedEntriesNeedAFirstValue)
{
    CompositeRecord* record = qorvax::New<CompositeRecord>(Row({
        {"id", "9"}, {"name", "Stage9"}, {"nameTextId", "209"}, {"valueA", "2"}, {"factor", "90.5"},
        {"weightedFirst1", "0"}, {"weightedSecond1", "5"}, {"weight1", "50"}, // first value 0: no entry
        {"weightedFirst2", "4"}, {"weightedSecond2", "5"}, {"weightedThird2", "6"}, {"weight2", "70"},
        {"valueF", "secondcounter"}, {"flag", "TRUE"}, {"secondFactor", "bad"}, {"textValue", "t"}, {"valueJ", "3"},
    }));
    ASSERT_EQ(record->weightedEntries->get_Count(), 1);
    WeightedEntry* entry = record->weightedEntries->get_Item(0);
    EXPECT_EQ(std::vector<int32_t>({entry->firstValue, entry->secondValue, entry->thirdValue, entry->weight}),
              (std::vector<int32_t>{4, 5, 6, 70}));
    EXPECT_EQ(record->get_SpawnPointId(), 2);
    EXPECT_EQ(record->get_TimeLimit(), 90.5f);
    EXPECT_EQ(record->valueF, Game::PriceKind::SecondCounter);
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(record->secondFactor, 0.0f);
    EXPECT_EQ(record->get_SecondCounterReward(), 3);
    // The value F column by number too.
    EXPECT_EQ(qorvax::New<CompositeRecord>(Row({{"valueF", "1"}}))->valueF, Game::PriceKind::Currency);
    // A row without its texts leaves them missing: such a record cannot be written.
    CompositeRecord* bare = qorvax::New<CompositeRecord>(Row({{"id", "2"}}));
    EXPECT_EQ(bare->get_Name(), nullptr);
    EXPECT_EQ(RaisedBy([&] { WrittenBy([&](qorvax::BinaryWriter* w) { bare->Write(w); }); }).rfind(
                  "ArgumentNullException", 0),
              0u);
}

TEST_F(CompositeRecords, TheDrawWalksTheRunningTotalOfWeights)
{
    CompositeRecord* record = RecordWithWeights({30, 50, 20});
    const struct
    {
        int32_t draw;
        int32_t picked; // first value of the entry, 0 for none
    } cases[] = {{0, 1}, {29, 1}, {30, 2}, {79, 2}, {80, 3}, {99, 3}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FirstValueOf(record->EntryForDraw(c.draw)), c.picked) << c.draw;
    // Weights that never reach the draw give none; no entries give none without a draw.
    EXPECT_EQ(RecordWithWeights({10, 10})->EntryForDraw(50), nullptr);
    EXPECT_EQ(RecordWithWeights({})->PickWeightedEntry(), nullptr);
    // A weight above every draw is always picked.
    CompositeRecord* certain = RecordWithWeights({101});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(FirstValueOf(certain->PickWeightedEntry()), 1);
}

TEST_F(CompositeRecords, FindByNameTakesTheLowestIdWhoseNameMatchesInAnyCase)
{
    TableBytes file;
    file.Int32(4);
    file.Bytes(CompositeBytes(7, "Meadow", {}, {}, {}));
    file.Bytes(CompositeBytes(3, "MEADOW", {}, {}, {}));
    file.Bytes(CompositeBytes(5, "Forest", {}, {}, {}));
    file.Bytes(CompositeBytes(3, "Cave", {}, {}, {})); // a later id 3 is dropped
    auto* table = qorvax::New<CompositeRecordTable>();
    table->ReadAll(ReaderOver(file.str()));
    const struct
    {
        const char* name;
        int32_t id; // 0: none
    } cases[] = {{"meadow", 3}, {"Forest", 5}, {"fOREST", 5}, {"Cave", 0}, {"Meadow ", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        CompositeRecord* found = table->FindByName(qorvax::StringNew(c.name));
        EXPECT_EQ(found != nullptr ? found->get_Id() : 0, c.id) << c.name;
    }
    EXPECT_EQ(table->FindByName(nullptr), nullptr);
    EXPECT_EQ(qorvax::New<CompositeRecordTable>()->FindByName(qorvax::StringNew("Meadow")), nullptr);
}
} // namespace
