// What a level spawns: the weighted pick, spawn rows (their row form of up to twenty entries),
// actor kind records (family 1, key pairs with a zero half dropped, the run score's key) and the
// spawn point sets, each table keeping the first record of an id.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/RewardRandom.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/SpawnTable.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Runtime/Math/XorShift128.h"

namespace
{
using namespace game_tests;
using Game::ActorKindRecord;
using Game::ActorKindTable;
using Game::RewardRandom;
using Game::SpawnEntry;
using Game::SpawnPointSetTable;
using Game::SpawnTable;
using Game::SpawnTableRow;

struct SpawnEntryRow
{
    int32_t kind, recordId, weight;
};

qorvax::List<int32_t>* Weights(std::initializer_list<int32_t> weights)
{
    auto* list = qorvax::New<qorvax::List<int32_t>>();
    for (int32_t weight : weights)
        list->Add(weight);
    return list;
}

std::string SpawnRowBytes(int32_t id, const std::vector<SpawnEntryRow>& entries)
{
    TableBytes b;
    b.Int32(id).Int32(int32_t(entries.size()));
    for (const SpawnEntryRow& e : entries)
        b.Int32(e.kind).Int32(e.recordId).Int32(e.weight);
    return b.str();
}

std::vector<std::vector<int32_t>> EntriesOf(SpawnTableRow* row)
{
    std::vector<std::vector<int32_t>> entries;
    for (SpawnEntry* e : *row->get_Entries())
        entries.push_back({e->kind, e->recordId, e->weight});
    return entries;
}

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

std::string ActorKindBytes(int32_t id, int32_t value, const Pairs& pairs)
{
    TableBytes b;
    b.Int32(id).Int32(300 + id % 100).Int32(0).Single(0.6f).Text("Actors/Prey").Single(3.0f).Single(1.0f)
        .Single(1.0f).Text("");
    b.Int32(2).Int32(1).Single(0.25f).Int32(4).Int32(5).Int32(1).Int32(6).Int32(7).Int32(value);
    b.Int32(int32_t(pairs.size()));
    for (const auto& [first, second] : pairs)
        b.Int32(first).Int32(second);
    return b.str();
}

Pairs PairsOf(Game::UnitDataRecord* record)
{
    Pairs pairs;
    for (qorvax::Object* extra : *record->get_Extras())
    {
        auto* key = qorvax::DownCast<Game::UnitKindKey>(extra);
        pairs.emplace_back(key->first, key->second);
    }
    return pairs;
}

class SpawnTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(SpawnTables, TheWeightedPickAnswersTheIndexWhoseRunningTotalFirstPassesTheDraw)
{
    auto* weights = Weights({3, 0, 5});
    for (int32_t draw = 0; draw < 8; ++draw)
        EXPECT_EQ(RewardRandom::IndexForDraw(weights, draw), draw < 3 ? 0 : 2) << draw;
    EXPECT_EQ(RewardRandom::IndexForDraw(Weights({}), 0), 0);
    EXPECT_EQ(RewardRandom::IndexForDraw(Weights({0, 0, 0}), 0), 0);

    // The draws come from the scripts' generator, Random.Range(0, 8) for these weights.
    XorShift128 ahead = GetScriptingRand();
    for (int i = 0; i < 40; ++i)
    {
        const int32_t draw = ahead.RangeInt(0, 8);
        EXPECT_EQ(RewardRandom::PickWeighted(weights), draw < 3 ? 0 : 2) << i;
    }
    EXPECT_EQ(RewardRandom::PickWeighted(Weights({})), 0);
    EXPECT_EQ(RewardRandom::PickWeighted(Weights({0, 0, 0})), 0);
}

TEST_F(SpawnTables, ARowPicksByWeightAndARowWithoutEntriesPicksNothing)
{
    SpawnTable* table = ReadTable<SpawnTable>(
        TableFile({SpawnRowBytes(1, {{1, 3001, 0}, {2, 1, 0}, {1, 3002, 0}}), SpawnRowBytes(2, {})}));
    SpawnTableRow* zeros = table->Get(1);
    ASSERT_NE(zeros, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zeros->PickEntry(), zeros->get_Entries()->get_Item(0)) << i;
    EXPECT_EQ(table->Get(2)->PickEntry(), nullptr);
    EXPECT_EQ(table->Get(3), nullptr);
    EXPECT_EQ(table->get_Rows(), table->get_Records());

    SpawnTableRow* weighted = ReadTable<SpawnTable>(TableFile({SpawnRowBytes(4, {{1, 3002, 70}, {1, 3005, 30}})}))->Get(4);
    XorShift128 ahead = GetScriptingRand();
    for (int i = 0; i < 20; ++i)
    {
        const int32_t draw = ahead.RangeInt(0, 100);
        EXPECT_EQ(weighted->PickEntry()->recordId, draw < 70 ? 3002 : 3005) << i;
    }
}

TEST_F(SpawnTables, RowsFileRoundTripAndTheFirstRowOfAnIdWins)
{
    const std::string file = TableFile({SpawnRowBytes(5, {{2, 1, 100}}), SpawnRowBytes(1, {{1, 3001, 100}, {1, 3004, 7}}),
                                        SpawnRowBytes(5, {{1, 9, 9}})});
    SpawnTable* table = ReadTable<SpawnTable>(file);
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(EntriesOf(table->Get(5)), (std::vector<std::vector<int32_t>>{{2, 1, 100}}));
    EXPECT_EQ(TableFileOf(table),
              TableFile({SpawnRowBytes(1, {{1, 3001, 100}, {1, 3004, 7}}), SpawnRowBytes(5, {{2, 1, 100}})}));

    std::string hostile = SpawnRowBytes(6, {});
    hostile.replace(4, 4, TableBytes().Int32(0x20000000).str());
    auto* damaged = qorvax::New<SpawnTable>();
    const std::string raised = RaisedBy([&] { damaged->ReadAll(ReaderOver(TableFile({SpawnRowBytes(1, {}), hostile}))); });
    EXPECT_EQ(raised.rfind("EndOfStreamException: SpawnTableRow entries: 536870912 elements need more", 0), 0u) << raised;
    EXPECT_EQ(IdsOf(damaged), (std::vector<int32_t>{1}));
}

TEST_F(SpawnTables, ATextRowHoldsEntriesOneToTwentyWhoseRecordIdIsNotZero)
{
    Game::TextMap* row = Row({{"id", "3"}, {"recordId1", "3001"}, {"kind1", "1"}, {"weight1", "60"},
                              {"recordId7", "0"}, {"kind7", "1"}, {"weight7", "99"},
                              {"recordId8", "3004"}, {"kind8", "1"}, {"weight8", "many"},
                              {"recordId20", "1"}, {"kind20", "2"}, {"weight20", "40"},
                              {"recordId21", "3005"}, {"kind21", "1"}, {"weight21", "5"}});
    auto* spawnRow = qorvax::New<SpawnTableRow>(row);
    EXPECT_EQ(spawnRow->get_Id(), 3);
    EXPECT_EQ(EntriesOf(spawnRow), (std::vector<std::vector<int32_t>>{{1, 3001, 60}, {1, 3004, 0}, {2, 1, 40}}));

    auto* empty = qorvax::New<SpawnTableRow>(Row({{"id", "4"}, {"kind1", "1"}, {"weight1", "10"}}));
    EXPECT_EQ(empty->get_Entries()->get_Count(), 0);
    EXPECT_EQ(empty->PickEntry(), nullptr);

    const struct
    {
        const char* what;
        Cells cells;
        const char* raised;
    } cases[] = {
        {"an id that is no number", {{"id", "three"}},
         "FormatException: SpawnTableRow: the column \"id\" holds \"three\", not a decimal 32-bit integer"},
        {"no id", {{"recordId1", "3001"}}, "KeyNotFoundException: SpawnTableRow: the row has no column \"id\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { qorvax::New<SpawnTable>(Rows({Row(c.cells)})); }), c.raised) << c.what;
    auto* fromRows = qorvax::New<SpawnTable>(Rows({Row({{"id", "2"}, {"recordId1", "5"}}), Row({{"id", "2"}})}));
    EXPECT_EQ(fromRows->Get(2)->get_Entries()->get_Count(), 1) << "the first row of an id wins";
}

TEST_F(SpawnTables, ActorKindsKeepTheFirstOfAnIdAndDropPairsWithAZeroHalf)
{
    ActorKindTable* table = ReadTable<ActorKindTable>(
        TableFile({ActorKindBytes(8, 10, {{2, 1}, {0, 5}, {5, 0}, {3, 3}}), ActorKindBytes(8, 99, {{4, 4}}),
                   ActorKindBytes(3, 15, {})}));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{3, 8}));
    ActorKindRecord* record = table->Get(8);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, 10);
    EXPECT_EQ(PairsOf(record), (Pairs{{2, 1}, {3, 3}}));
    EXPECT_EQ(record->get_FamilyTag(), 1);
    EXPECT_EQ(record->actorKind, 2);
    EXPECT_EQ(record->patternCode, 1);
    EXPECT_EQ(record->valueB, 0.25f);
    EXPECT_EQ(record->traitCode, 4);
    EXPECT_EQ(record->valueD, 5);
    EXPECT_EQ(record->effectCode, 1);
    EXPECT_EQ(record->spawnTableId, 6);
    EXPECT_EQ(record->appearanceId, 7);
    EXPECT_EQ(record->value3, 0.6f);
    EXPECT_EQ(table->get_Rows(), table->get_Records());
    EXPECT_EQ(TableFileOf(table), TableFile({ActorKindBytes(3, 15, {}), ActorKindBytes(8, 10, {{2, 1}, {3, 3}})}));
}

TEST_F(SpawnTables, AnActorKindRowReadsItsRunScoreUnderThePlayerDataRunScoreKey)
{
    using namespace Game::Literals;
    auto* record = qorvax::New<ActorKindRecord>(Row({
        {"id", "3006"}, {"nameTextId", "305"}, {"value3", "3"}, {"text1", "Actors/Hunter"},
        {"actorKind", "7"}, {"patternCode", "2"}, {"valueB", "1.5"}, {"traitCode", "3"}, {"valueD", "4"},
        // The run score's column is the key PlayerData saves its run score (counterE) under.
        {"effectCode", "1"}, {"spawnTableId", "3"}, {"appearanceId", "x"}, {kKeyCounterE, "100"},
        {"pairFirst1", "2"}, {"pairSecond1", "1"}, {"pairFirst2", "0"}, {"pairSecond2", "4"},
        {"pairFirst3", "6"}, {"pairSecond3", "7"},
    }));
    EXPECT_EQ(record->value, 100);
    EXPECT_EQ(record->get_FamilyTag(), 1);
    EXPECT_EQ(record->actorKind, 7);
    EXPECT_EQ(record->valueB, 1.5f);
    EXPECT_EQ(record->spawnTableId, 3);
    EXPECT_EQ(record->appearanceId, 0) << "text that is no number reads 0";
    EXPECT_EQ(record->speed, 5.0f) << "a missing column keeps the default";
    EXPECT_EQ(PairsOf(record), (Pairs{{2, 1}, {6, 7}}));
}

TEST_F(SpawnTables, SpawnPointSetsAreFoundByIdWithTheirOriginAndSlots)
{
    auto slot = [](int32_t slotId, int32_t row, float x, float delay, uint8_t ready) {
        return TableBytes().Int32(slotId).Int32(row).Single(x).Single(0.5f).Single(-2.0f).Single(delay)
            .Bytes(std::string(1, char(ready))).str();
    };
    auto set = [](int32_t id, float originX, const std::vector<std::string>& slots) {
        TableBytes b;
        b.Int32(id).Single(originX).Single(0.0f).Single(3.0f).Int32(int32_t(slots.size()));
        for (const std::string& s : slots)
            b.Bytes(s);
        return b.str();
    };
    const std::string file = TableFile({set(2, 1.0f, {slot(1, 1, 2.5f, 0.0f, 1), slot(2, 3, 12.0f, 1.5f, 0)}),
                                        set(2, 9.0f, {}), set(1, 0.0f, {})});
    SpawnPointSetTable* table = ReadTable<SpawnPointSetTable>(file);
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 2}));
    Game::SpawnPointSet* found = table->Get(2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_Origin().x, 1.0f);
    EXPECT_EQ(found->get_Origin().z, 3.0f);
    ASSERT_EQ(found->get_Slots()->get_Count(), 2);
    Game::SpawnSlotRecord* second = found->get_Slots()->get_Item(1);
    EXPECT_EQ(second->slotId, 2);
    EXPECT_EQ(second->spawnRowId, 3);
    EXPECT_EQ(second->x, 12.0f);
    EXPECT_EQ(second->y, 0.5f);
    EXPECT_EQ(second->z, -2.0f);
    EXPECT_EQ(second->delay, 1.5f);
    EXPECT_FALSE(second->startsReady);
    EXPECT_TRUE(found->get_Slots()->get_Item(0)->startsReady);
    EXPECT_EQ(table->Get(7), nullptr);
    EXPECT_EQ(TableFileOf(table),
              TableFile({set(1, 0.0f, {}), set(2, 1.0f, {slot(1, 1, 2.5f, 0.0f, 1), slot(2, 3, 12.0f, 1.5f, 0)})}));

    // A slot count past the bytes left stops the read at the set before.
    std::string hostile = set(3, 0.0f, {});
    hostile.replace(16, 4, TableBytes().Int32(2).str());
    auto* damaged = qorvax::New<SpawnPointSetTable>();
    EXPECT_EQ(RaisedBy([&] { damaged->ReadAll(ReaderOver(TableFile({set(1, 0.0f, {}), hostile + slot(1, 1, 0, 0, 1)}))); })
                  .rfind("EndOfStreamException: SpawnPointSet slots: 2 elements need more", 0),
              0u);
    EXPECT_EQ(IdsOf(damaged), (std::vector<int32_t>{1}));
}
} // namespace
