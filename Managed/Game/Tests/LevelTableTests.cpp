// The ordered level table: file order, the top value, the two lookups with their edges, the rows,
// and its file from a built-in asset and back into the tools output folder, damaged ones included.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::LevelRecord;
using Game::LevelTable;
using namespace game_tests;

struct LevelRow
{
    int32_t level;
    float threshold, second, third;
    int32_t integer;
    float fourth;
};

std::string LevelFile(std::initializer_list<LevelRow> rows)
{
    TableBytes bytes;
    bytes.Int32(int32_t(rows.size()));
    for (const LevelRow& r : rows)
        bytes.Int32(r.level).Single(r.threshold).Single(r.second).Single(r.third).Int32(r.integer).Single(r.fourth);
    return bytes.str();
}

std::vector<int32_t> LevelsOf(LevelTable* table)
{
    std::vector<int32_t> levels;
    for (LevelRecord* record : *table->get_Records())
        levels.push_back(record->get_Level());
    return levels;
}

int32_t LevelOf(LevelRecord* record)
{
    return record != nullptr ? record->get_Level() : -1;
}

class LevelTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(LevelTables, AnEmptyFileGivesNoRecordsTopValueOneAndNoLookups)
{
    LevelTable* table = ReadTable<LevelTable>(LevelFile({}));
    EXPECT_EQ(table->get_Records()->get_Count(), 0);
    EXPECT_EQ(table->get_TopValue(), 1.0f);
    EXPECT_EQ(table->get_CountAsFloat(), 0.0f);
    EXPECT_EQ(table->FindFirstAbove(5.0f), nullptr);
    EXPECT_EQ(table->GetByLevel(1), nullptr);
    EXPECT_EQ(TableFileOf(table), LevelFile({}));
}

TEST_F(LevelTables, TheTopValueIsTheLargestSecondValueAndNeverBelowOne)
{
    struct Case
    {
        std::vector<float> seconds;
        float top;
    };
    const Case cases[] = {
        {{0.5f, 3.0f, 2.0f}, 3.0f},
        {{0.5f, 0.25f}, 1.0f},
        {{7.5f}, 7.5f},
    };
    for (const Case& c : cases)
    {
        TableBytes bytes;
        bytes.Int32(int32_t(c.seconds.size()));
        for (size_t i = 0; i < c.seconds.size(); ++i)
            bytes.Int32(int32_t(i + 1)).Single(0.0f).Single(c.seconds[i]).Single(0.0f).Int32(0).Single(0.0f);
        EXPECT_EQ(ReadTable<LevelTable>(bytes.str())->get_TopValue(), c.top) << c.seconds.size();
    }
}

TEST_F(LevelTables, FindFirstAboveTakesTheFirstStrictlyGreaterThresholdElseTheLast)
{
    LevelTable* table =
        ReadTable<LevelTable>(LevelFile({{1, 0.0f, 1, 1, 1, 1}, {2, 100.0f, 1, 1, 1, 1}, {3, 300.0f, 1, 1, 1, 1}}));
    const struct
    {
        float value;
        int32_t level;
    } cases[] = {{50.0f, 2}, {100.0f, 3}, {1000.0f, 3}, {-1.0f, 1}, {0.0f, 2}, {299.5f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelOf(table->FindFirstAbove(c.value)), c.level) << c.value;
}

TEST_F(LevelTables, GetByLevelClampsToTheRecords)
{
    LevelTable* table =
        ReadTable<LevelTable>(LevelFile({{10, 0, 1, 1, 1, 1}, {20, 0, 1, 1, 1, 1}, {30, 0, 1, 1, 1, 1}}));
    EXPECT_EQ(table->get_CountAsFloat(), 3.0f);
    const struct
    {
        int32_t level;
        int32_t found;
    } cases[] = {{0, 10}, {-1, 10}, {INT_MIN, 10}, {1, 10}, {2, 20}, {3, 30}, {4, 30}, {INT_MAX, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelOf(table->GetByLevel(c.level)), c.found) << c.level;
}

TEST_F(LevelTables, RecordsKeepFileOrderAndWriteBackTheSameBytes)
{
    const std::string file =
        LevelFile({{3, 2.2f, 10.0f, 1.2f, 3, 2.0f}, {1, 1.0f, 6.0f, 1.0f, 1, 0.0f}, {2, 1.5f, 8.0f, 1.1f, 2, 1.0f}});
    LevelTable* table = ReadTable<LevelTable>(file);
    EXPECT_EQ(LevelsOf(table), (std::vector<int32_t>{3, 1, 2}));
    LevelRecord* first = table->GetByLevel(1);
    EXPECT_EQ(first->get_CreatureId(), 3);
    EXPECT_EQ(first->get_Size(), 2.2f);
    EXPECT_EQ(first->get_CameraValue(), 10.0f);
    EXPECT_EQ(first->get_SpeedFactor(), 1.2f);
    EXPECT_EQ(first->get_PanelValue(), 3);
    EXPECT_EQ(first->get_StageValue(), 2.0f);
    EXPECT_EQ(TableFileOf(table), file);
}

TEST_F(LevelTables, RowsFillTypedFieldsInRowOrder)
{
    LevelTable* table = qorvax::New<LevelTable>(Rows({
        Row({{"level", "2"}, {"threshold", "1.5"}, {"secondValue", "8"}, {"thirdValue", "1.25"},
             {"integerValue", "4"}, {"fourthValue", "-2"}}),
        // Missing columns stay zero; a cell that does not convert gives zero.
        Row({{"level", "1"}, {"secondValue", "lots"}}),
        Row({{"level", " 7 "}, {"secondValue", "12.5"}}),
    }));
    EXPECT_EQ(LevelsOf(table), (std::vector<int32_t>{2, 1, 7}));
    EXPECT_EQ(table->get_TopValue(), 12.5f);
    EXPECT_EQ(TableFileOf(table),
              LevelFile({{2, 1.5f, 8.0f, 1.25f, 4, -2.0f}, {1, 0, 0, 0, 0, 0}, {7, 0, 12.5f, 0, 0, 0}}));
    EXPECT_EQ(RaisedBy([] { qorvax::New<LevelTable>(static_cast<Game::TextRows*>(nullptr)); }).rfind(
                  "NullReferenceException", 0),
              0u);
}

// ---- The table's file in the world: a built-in asset in, the tools output folder out.
class LevelTableFiles : public game_tests::GameWorld
{
protected:
    std::string WrittenFile(const char* name)
    {
        std::ifstream file(ToolsFolder() / (std::string(name) + Game::Literals::kDataFileExtension), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};

TEST_F(LevelTableFiles, LoadsFromItsAssetAndSavesTheSameBytes)
{
    const std::string file = LevelFile({{1, 1.0f, 6.0f, 1.0f, 1, 0.0f}, {2, 1.5f, 8.0f, 1.1f, 2, 1.0f}});
    AddTextAsset("Levels", file);
    auto* table = qorvax::New<LevelTable>(qorvax::StringNew("Levels"));
    EXPECT_EQ(LevelsOf(table), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(table->get_TopValue(), 8.0f);
    EXPECT_TRUE(table->Save(qorvax::StringNew("LevelsOut")));
    EXPECT_EQ(WrittenFile("LevelsOut"), file);
}

TEST_F(LevelTableFiles, MissingDamagedAndRefusedFilesLeaveWhatWasRead)
{
    // No asset: an empty table.
    auto* missing = qorvax::New<LevelTable>(qorvax::StringNew("NoLevels"));
    EXPECT_EQ(missing->get_Records()->get_Count(), 0);
    EXPECT_EQ(missing->get_TopValue(), 1.0f);

    struct Case
    {
        const char* what;
        std::string file;
        std::vector<int32_t> levels;
        const char* logged;
    };
    std::string cut = LevelFile({{1, 1, 5, 1, 1, 1}, {2, 1, 9, 1, 1, 1}, {3, 1, 1, 1, 1, 1}});
    cut.resize(cut.size() - 3);
    TableBytes negative;
    negative.Int32(-4);
    const Case cases[] = {
        {"a third record cut short", cut, {1, 2}, "EndOfStreamException"},
        {"a count beyond the records", LevelFile({{4, 1, 1, 1, 1, 1}}).replace(0, 1, "\x09"), {4},
         "EndOfStreamException"},
        {"a negative count", negative.str(), {}, "LevelRecord: the count -4 is negative"},
        {"a count cut short", std::string("\x02\x00", 2), {}, "EndOfStreamException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("Damaged/") + c.what;
        AddTextAsset(name, c.file);
        managed_api_tests::ManagedApiLogRecorder log;
        auto* table = qorvax::New<LevelTable>(qorvax::StringNew(name));
        EXPECT_EQ(LevelsOf(table), c.levels);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("the resource \"" + name + "\" was read only in part"),
                  std::string::npos);
        EXPECT_NE(log.Entries()[0].message.find(c.logged), std::string::npos) << log.Entries()[0].message;
    }
    // A file name that would leave the folder is refused and nothing is written.
    auto* table = qorvax::New<LevelTable>(Rows({Row({{"level", "1"}})}));
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_FALSE(table->Save(qorvax::StringNew("../Levels")));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(ToolsFolder().parent_path() / "Levels.bytes"));
}
} // namespace
