// The constant table: integer and float entries in maps of their own, missing ids as zero, the
// file's order (integers, then floats, each ascending), an unknown type code, and the rows.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using namespace game_tests;
using Game::ConstantTable;

std::string IntegerEntry(int32_t id, int32_t value)
{
    return TableBytes().Int32(9).Int32(id).Int32(value).str();
}

std::string FloatEntry(int32_t id, float value)
{
    return TableBytes().Int32(13).Int32(id).Single(value).str();
}

class ConstantTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(ConstantTables, EntriesAreTheTwelveBytesOfTheirTypedValues)
{
    ConstantTable* table = ReadTable<ConstantTable>(TableFile({FloatEntry(3, 1.5f), IntegerEntry(101, 5)}));
    // The integer first, then the float, each as its type code, id and value.
    EXPECT_EQ(TableFileOf(table), std::string("\x02\x00\x00\x00"
                                              "\x09\x00\x00\x00\x65\x00\x00\x00\x05\x00\x00\x00"
                                              "\x0D\x00\x00\x00\x03\x00\x00\x00\x00\x00\xC0\x3F",
                                              28));
}

TEST_F(ConstantTables, EachKindKeepsItsFirstEntryOfAnIdAndMissingIdsAreZero)
{
    ConstantTable* table =
        ReadTable<ConstantTable>(TableFile({IntegerEntry(200, 100), FloatEntry(1, 1.5f), IntegerEntry(1, 20),
                                            IntegerEntry(101, 2), IntegerEntry(1, 99), FloatEntry(1, 7.0f),
                                            FloatEntry(-4, -0.5f)}));
    const struct
    {
        int32_t id;
        int32_t integer;
        float single;
    } cases[] = {{1, 20, 1.5f}, {101, 2, 0.0f}, {200, 100, 0.0f}, {-4, 0, -0.5f}, {2, 0, 0.0f}, {0, 0, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(table->GetValue(c.id), c.integer) << c.id;
        EXPECT_EQ(table->GetSecondValue(c.id), c.single) << c.id;
    }
    EXPECT_EQ(TableFileOf(table), TableFile({IntegerEntry(1, 20), IntegerEntry(101, 2), IntegerEntry(200, 100),
                                                FloatEntry(-4, -0.5f), FloatEntry(1, 1.5f)}));
}

TEST_F(ConstantTables, AnUnknownTypeCodeEndsTheReadWithTheEntriesBefore)
{
    const std::string file =
        TableFile({IntegerEntry(1, 20), TableBytes().Int32(1).Int32(7).Bool(true).str(), IntegerEntry(2, 30)});
    auto* table = qorvax::New<ConstantTable>();
    EXPECT_EQ(RaisedBy([&] { table->ReadAll(ReaderOver(file)); }),
              "FormatException: ConstantTable entry: the type code 1 is neither 9 nor 13");
    EXPECT_EQ(table->GetValue(1), 20);
    EXPECT_EQ(table->GetValue(2), 0);
}

TEST_F(ConstantTables, RowsNameTheirTypeCodeIdAndValue)
{
    auto* table = qorvax::New<ConstantTable>(Rows({
        Row({{"typeCode", "9"}, {"id", "101"}, {"value", "2"}}),
        Row({{"typeCode", "13"}, {"id", "1"}, {"value", "0.75"}}),
        Row({{"typeCode", " 9 "}, {"id", "101"}, {"value", "3"}}),
    }));
    EXPECT_EQ(table->GetValue(101), 2);
    EXPECT_EQ(table->GetSecondValue(1), 0.75f);
    const struct
    {
        const char* what;
        Cells cells;
        const char* raised; // the start of the error
    } cases[] = {
        {"no type code", {{"id", "1"}, {"value", "1"}},
         "KeyNotFoundException: ConstantTable entry: the row has no column \"typeCode\""},
        {"a type code of no kind", {{"typeCode", "4"}, {"id", "1"}, {"value", "1"}},
         "FormatException: ConstantTable entry: the type code 4 is neither 9 nor 13"},
        {"an id that is no integer", {{"typeCode", "9"}, {"id", "one"}, {"value", "1"}}, "FormatException"},
        {"no value", {{"typeCode", "13"}, {"id", "1"}}, "KeyNotFoundException"},
    };
    for (const auto& c : cases)
    {
        const std::string raised = RaisedBy([&] { qorvax::New<ConstantTable>(Rows({Row(c.cells)})); });
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.what << ": " << raised;
    }
}

class ConstantTableFiles : public game_tests::GameWorld
{
};

TEST_F(ConstantTableFiles, ADamagedAssetKeepsTheEntriesBeforeTheDamage)
{
    std::string file = TableFile({IntegerEntry(100, 60), IntegerEntry(101, 2), FloatEntry(1, 1.0f)});
    file.resize(file.size() - 2);
    AddTextAsset("Constants", file);
    managed_api_tests::ManagedApiLogRecorder log;
    auto* table = qorvax::New<ConstantTable>(qorvax::StringNew("Constants"));
    EXPECT_EQ(table->GetValue(100), 60);
    EXPECT_EQ(table->GetValue(101), 2);
    EXPECT_EQ(table->GetSecondValue(1), 0.0f);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("\"Constants\" was read only in part"), std::string::npos);
}
} // namespace
