// Creature records and their table (skills with a zero half dropped, first of an id wins, the
// shop's position lookup, the row form), the three-integer table, the byte cursor and the
// percentage operations.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/AffinityMath.h"
#include "Managed/Game/Units/ByteCursor.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/ThreeIntTable.h"
#include "Managed/Game/Units/UnitKindKey.h"

namespace
{
using namespace game_tests;
using Game::AffinityMath;
using Game::CreatureRecord;
using Game::CreatureTable;

using SkillPairs = std::vector<std::pair<int32_t, int32_t>>;

std::string UnitDataBytes(int32_t id, const std::string& prefab)
{
    return TableBytes()
        .Int32(id).Int32(100 + id).Int32(0).Single(1.0f).Text(prefab)
        .Single(5.5f).Single(1.0f).Single(1.1f).Text("")
        .str();
}

std::string CreatureBytes(int32_t id, int32_t listIndex, const SkillPairs& pairs, int32_t price = 50)
{
    TableBytes b;
    b.Bytes(UnitDataBytes(id, "Creatures/Creature" + std::to_string(id)));
    b.Single(0.1f).Int32(1).Int32(price).Int32(listIndex).Int32(int32_t(pairs.size()));
    for (const auto& [first, second] : pairs)
        b.Int32(first).Int32(second);
    return b.str();
}

SkillPairs SkillsOf(CreatureRecord* record)
{
    SkillPairs pairs;
    for (qorvax::Object* extra : *record->get_Extras())
    {
        auto* key = qorvax::DownCast<Game::UnitKindKey>(extra);
        pairs.emplace_back(key->first, key->second);
    }
    return pairs;
}

class CreatureTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(CreatureTables, SkillsWithAZeroHalfAreDroppedAndNotWrittenBack)
{
    CreatureTable* table = ReadTable<CreatureTable>(TableFile({CreatureBytes(1, 1, {{3, 1}, {0, 2}, {5, 0}})}));
    CreatureRecord* record = table->Get(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(SkillsOf(record), (SkillPairs{{3, 1}}));
    EXPECT_EQ(record->get_FamilyTag(), 0);
    EXPECT_EQ(record->get_SizeMargin(), 0.1f);
    EXPECT_EQ(record->get_PriceKind(), 1);
    EXPECT_EQ(record->get_Price(), 50);
    EXPECT_EQ(record->get_Position(), 1);
    EXPECT_EQ(Utf8(record->text1), "Creatures/Creature1");
    EXPECT_EQ(TableFileOf(table), TableFile({CreatureBytes(1, 1, {{3, 1}})}));
}

TEST_F(CreatureTables, TwoRecordsOfOneIdKeepTheFirstFromAFileAndFromRows)
{
    CreatureTable* fromFile =
        ReadTable<CreatureTable>(TableFile({CreatureBytes(4, 1, {}, 10), CreatureBytes(4, 2, {}, 20)}));
    EXPECT_EQ(IdsOf(fromFile), (std::vector<int32_t>{4}));
    EXPECT_EQ(fromFile->Get(4)->get_Price(), 10);

    auto skills = [](Game::TextMap* row) {
        for (int i = 1; i <= 3; ++i)
            for (const char* pattern : {"skillFirst", "skillSecond"})
                row->Add(qorvax::StringNew(pattern + std::to_string(i)), qorvax::StringNew("0"));
        return row;
    };
    auto* fromRows = qorvax::New<CreatureTable>(Rows({skills(Row({{"id", "4"}, {"valueB", "10"}})),
                                                      skills(Row({{"id", "4"}, {"valueB", "20"}}))}));
    EXPECT_EQ(IdsOf(fromRows), (std::vector<int32_t>{4}));
    EXPECT_EQ(fromRows->Get(4)->get_Price(), 10);
}

TEST_F(CreatureTables, IdAtPositionFindsTheLowestIdAtThePositionOrAnswersOne)
{
    CreatureTable* table = ReadTable<CreatureTable>(TableFile(
        {CreatureBytes(7, 2, {}), CreatureBytes(3, 1, {}), CreatureBytes(5, 2, {}), CreatureBytes(9, 3, {})}));
    const struct
    {
        int32_t position;
        int32_t id;
    } cases[] = {{1, 3}, {2, 5}, {3, 9}, {4, 1}, {0, 1}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(table->IdAtPosition(c.position), c.id) << c.position;
    EXPECT_EQ(qorvax::New<CreatureTable>()->IdAtPosition(1), 1);
}

TEST_F(CreatureTables, RowsReadTypedFieldsAndThreeRequiredSkillPairs)
{
    auto* record = qorvax::New<CreatureRecord>(Row({
        {"id", "2"}, {"nameTextId", "102"}, {"text1", "Creatures/Creature2"}, {"speed", "5.5"}, {"text2", ""},
        {"sizeMargin", "0.2"}, {"valueA", "1"}, {"valueB", "50"}, {"listIndex", "2"},
        {"skillFirst1", "1"}, {"skillSecond1", "2"}, {"skillFirst2", "0"}, {"skillSecond2", "4"},
        {"skillFirst3", " 6 "}, {"skillSecond3", "-1"},
    }));
    EXPECT_EQ(SkillsOf(record), (SkillPairs{{1, 2}, {6, -1}}));
    EXPECT_EQ(record->get_FamilyTag(), 0);
    EXPECT_EQ(record->speed, 5.5f);
    EXPECT_EQ(record->reachFactor, 1.0f) << "a missing column keeps the default";
    EXPECT_EQ(record->get_SizeMargin(), 0.2f);
    EXPECT_EQ(record->get_Position(), 2);

    const struct
    {
        const char* what;
        const char* column;
        const char* text; // null: the column is left out
        const char* raised;
    } cases[] = {
        {"a skill that is no decimal integer", "skillFirst2", "two",
         "FormatException: CreatureRecord: the column \"skillFirst2\" holds \"two\", not a decimal 32-bit integer"},
        {"a missing skill column", "skillSecond3", nullptr,
         "KeyNotFoundException: CreatureRecord: the row has no column \"skillSecond3\""},
    };
    for (const auto& c : cases)
    {
        Game::TextMap* row = Row({{"id", "1"}});
        for (int i = 1; i <= 3; ++i)
            for (const char* pattern : {"skillFirst", "skillSecond"})
            {
                const std::string column = pattern + std::to_string(i);
                if (column != c.column)
                    row->Add(qorvax::StringNew(column), qorvax::StringNew("1"));
                else if (c.text != nullptr)
                    row->Add(qorvax::StringNew(column), qorvax::StringNew(c.text));
            }
        EXPECT_EQ(RaisedBy([&] { qorvax::New<CreatureTable>(Rows({row})); }), c.raised) << c.what;
    }
}

TEST_F(CreatureTables, AHostileSkillCountStopsTheReadAtTheRecordBefore)
{
    std::string hostile = CreatureBytes(2, 2, {});
    hostile.replace(hostile.size() - 4, 4, TableBytes().Int32(0x40000000).str());
    CreatureTable* table = qorvax::New<CreatureTable>();
    const std::string raised =
        RaisedBy([&] { table->ReadAll(ReaderOver(TableFile({CreatureBytes(1, 1, {{1, 1}}), hostile}))); });
    EXPECT_EQ(raised.rfind("EndOfStreamException: CreatureRecord skills: 1073741824 elements need more", 0), 0u)
        << raised;
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1}));
}

TEST_F(CreatureTables, ThreeIntRecordsRoundTripAndAreFoundById)
{
    const std::string file = TableBytes().Int32(3).Int32(8).Int32(80).Int32(800).Int32(2).Int32(20).Int32(-200)
                                 .Int32(8).Int32(1).Int32(1).str();
    auto* table = qorvax::New<Game::ThreeIntTable>();
    table->ReadAll(ReaderOver(file));
    ASSERT_NE(table->Get(8), nullptr);
    EXPECT_EQ(table->Get(8)->get_Third(), 800);
    EXPECT_EQ(table->Get(2)->get_Second(), 20);
    EXPECT_EQ(table->Get(1), nullptr);
    EXPECT_EQ(TableFileOf(table),
              TableBytes().Int32(2).Int32(2).Int32(20).Int32(-200).Int32(8).Int32(80).Int32(800).str());
    auto* rows = qorvax::New<Game::ThreeIntTable>(Rows({Row({{"id", "5"}, {"second", "6"}, {"third", "seven"}})}));
    EXPECT_EQ(TableFileOf(rows), TableBytes().Int32(1).Int32(5).Int32(6).Int32(0).str());
}

TEST(ByteCursor, ReadsNumbersInTurnAndRaisesTheArgumentErrorPastTheEnd)
{
    game_tests::EnsureGameRuntime();
    const std::string bytes = TableBytes().Single(1.5f).Int32(-7).Bytes("\x01\x02").str();
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    auto* cursor = qorvax::New<Game::ByteCursor>(array);
    EXPECT_EQ(cursor->ReadSingle(), 1.5f);
    EXPECT_EQ(cursor->ReadInt32(), -7);
    EXPECT_EQ(cursor->position, 8);
    EXPECT_EQ(RaisedBy([&] { cursor->ReadInt32(); }).rfind("ArgumentException", 0), 0u);
    EXPECT_EQ(RaisedBy([&] { cursor->ReadSingle(); }).rfind("ArgumentException", 0), 0u);
    EXPECT_EQ(cursor->position, 8);
    cursor->position = 10;
    EXPECT_EQ(RaisedBy([&] { cursor->ReadInt32(); }).rfind("ArgumentOutOfRangeException", 0), 0u);
}

TEST(AffinityMath, PercentagesFollowTheTypeRuleInIntegerArithmetic)
{
    const struct
    {
        int32_t a, b, reduction, typeA, typeB, scaled;
    } scaled[] = {
        {10, 50, 3, 0, 1, 10 * 50 * 100 / 10000 - 3}, // 2
        {10, 50, 10, 0, 1, 1},                       // 5 - 10 is below 1
        {100, 100, 0, 1, 3, 100 * 100 * 50 / 10000},  // first code 1 against another: 50
        {100, 100, 0, 2, 2, 100 * 100 * 100 / 10000}, // equal codes: 100
        {100, 100, 0, 3, 1, 100 * 100 * 100 / 10000}, // first code 3: 100
        {-100, 100, 0, 0, 0, 1},
    };
    for (const auto& c : scaled)
        EXPECT_EQ(AffinityMath::ScaledAmount(c.a, c.b, c.reduction, c.typeA, c.typeB), c.scaled)
            << c.a << " " << c.b << " " << c.reduction << " " << c.typeA << " " << c.typeB;
    const struct
    {
        int32_t a, b, percent;
    } percents[] = {{7, 10, 1}, {25, 8, 2}, {10, 10, 1}, {99, 1, 1}, {250, 4, 10}, {-50, 4, 1}};
    for (const auto& c : percents)
        EXPECT_EQ(AffinityMath::PercentOf(c.a, c.b), c.percent) << c.a << " " << c.b;
    // Products past 32 bits wrap as managed arithmetic does: 2 × (2^31 − 1) is −2, below 100.
    EXPECT_EQ(AffinityMath::PercentOf(INT_MAX, 2), 1);
}
} // namespace
