// The creature's level state over the registry's tables: one level step per experience call, the
// levels it stores, the experience per level read once (and a value of 0 or less read as 1), and
// the current level's record with its cache.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/LevelState.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using namespace game_tests;
using Game::DataTableRegistry;
using Game::LevelState;

Game::ConstantTable* ConstantTableOf(std::initializer_list<std::pair<int32_t, int32_t>> values)
{
    TableBytes bytes;
    bytes.Int32(int32_t(values.size()));
    for (const auto& [id, value] : values)
        bytes.Int32(9).Int32(id).Int32(value);
    return ReadTable<Game::ConstantTable>(bytes.str());
}

// Records of the given levels, each with its level as its size, so the test can tell them apart.
Game::LevelTable* LevelTableOf(std::initializer_list<int32_t> levels)
{
    TableBytes bytes;
    bytes.Int32(int32_t(levels.size()));
    for (int32_t level : levels)
        bytes.Int32(level).Single(float(level)).Single(1).Single(1).Int32(0).Single(0);
    return ReadTable<Game::LevelTable>(bytes.str());
}

class LevelStates : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameRuntime(); }
    void SetUp() override
    {
        DataTableRegistry* registry = DataTableRegistry::get_Instance();
        m_SavedConstants = registry->constantTable;
        m_SavedLevels = registry->levelTable;
        UseTables(ConstantTableOf({{100, 60}, {101, 3}}), LevelTableOf({1, 2, 3}));
    }
    void TearDown() override { UseTables(m_SavedConstants, m_SavedLevels); }
    static void UseTables(Game::ConstantTable* constants, Game::LevelTable* levels)
    {
        DataTableRegistry::get_Instance()->constantTable = constants;
        DataTableRegistry::get_Instance()->levelTable = levels;
    }

private:
    Game::ConstantTable* m_SavedConstants = nullptr;
    Game::LevelTable* m_SavedLevels = nullptr;
};

TEST_F(LevelStates, ANewStateIsLevelOneWithoutExperience)
{
    auto* state = qorvax::New<LevelState>();
    EXPECT_EQ(state->get_Level(), 1);
    EXPECT_EQ(state->get_Experience(), 0);
    EXPECT_EQ(state->profileValue, 1);
    EXPECT_EQ(state->get_MaxLevel(), 3);
    EXPECT_EQ(state->get_Constant101(), 3);
}

TEST_F(LevelStates, ExperienceRaisesTheLevelOneStepPerCall)
{
    struct Step
    {
        int32_t experience;
        int32_t level, kept;
    };
    // 3 experience per level.
    const Step steps[] = {
        {2, 1, 2},   //
        {3, 2, 0},   //
        {7, 3, 4},   // one step, not two
        {-5, 3, -5}, // stored as given
        {100, 4, 97}, // past the highest level too: the callers stop there themselves
    };
    auto* state = qorvax::New<LevelState>();
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.experience);
        state->SetExperience(s.experience);
        EXPECT_EQ(state->get_Level(), s.level);
        EXPECT_EQ(state->get_Experience(), s.kept);
    }
    // The largest level wraps to 1, as its 32-bit sum does.
    state->SetLevel(INT32_MAX);
    state->SetExperience(3);
    EXPECT_EQ(state->get_Level(), 1);
}

TEST_F(LevelStates, ALevelOfZeroOrBelowIsStoredAsOne)
{
    auto* state = qorvax::New<LevelState>();
    const struct
    {
        int32_t given, stored;
    } cases[] = {{3, 3}, {0, 1}, {-4, 1}, {INT32_MIN, 1}, {7, 7}};
    for (const auto& c : cases)
    {
        state->SetLevel(c.given);
        EXPECT_EQ(state->get_Level(), c.stored) << c.given;
    }
}

TEST_F(LevelStates, TheExperiencePerLevelIsReadOnceAndKept)
{
    auto* state = qorvax::New<LevelState>();
    DataTableRegistry::get_Instance()->constantTable = ConstantTableOf({{101, 10}});
    EXPECT_EQ(state->get_Constant101(), 3);
    state->SetExperience(3);
    EXPECT_EQ(state->get_Level(), 2);
}

TEST_F(LevelStates, AnExperiencePerLevelOfZeroOrLessIsReadAsOneAndLoggedOnce)
{
    struct Case
    {
        const char* what;
        Game::ConstantTable* constants;
        int32_t logged;
    };
    const Case cases[] = {
        {"zero", ConstantTableOf({{101, 0}}), 0},
        {"negative", ConstantTableOf({{101, -2}}), -2},
        {"missing", ConstantTableOf({{100, 60}}), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataTableRegistry::get_Instance()->constantTable = c.constants;
        managed_api_tests::ManagedApiLogRecorder log;
        auto* state = qorvax::New<LevelState>();
        // Construction no longer lands on level 2.
        EXPECT_EQ(state->get_Level(), 1);
        EXPECT_EQ(state->get_Experience(), 0);
        EXPECT_EQ(state->get_Constant101(), 1);
        state->SetExperience(1);
        EXPECT_EQ(state->get_Level(), 2);
        EXPECT_EQ(state->get_Experience(), 0);
        state->SetExperience(0);
        EXPECT_EQ(state->get_Level(), 2);
        const std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].logType, 0);
        EXPECT_NE(entries[0].message.find("LevelState: the experience per level (constant 101) is " +
                                          std::to_string(c.logged) + "; 1 is used instead"),
                  std::string::npos)
            << entries[0].message;
    }
}

TEST_F(LevelStates, TheCurrentRecordFollowsTheLevel)
{
    auto* state = qorvax::New<LevelState>();
    Game::LevelRecord* first = state->GetCurrentRecord();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_Size(), 1.0f);
    // Kept while its level matches, even when the registry's table is another by now.
    Game::LevelTable* original = DataTableRegistry::get_Instance()->levelTable;
    DataTableRegistry::get_Instance()->levelTable = LevelTableOf({1, 2, 3});
    EXPECT_EQ(state->GetCurrentRecord(), first);
    DataTableRegistry::get_Instance()->levelTable = original;

    state->SetLevel(3);
    Game::LevelRecord* third = state->GetCurrentRecord();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, original->get_Records()->get_Item(2));

    // Two records and level 3: the last one, asked for again on every call.
    auto* beyond = qorvax::New<LevelState>();
    beyond->SetLevel(3);
    DataTableRegistry::get_Instance()->levelTable = LevelTableOf({1, 2});
    Game::LevelRecord* last = beyond->GetCurrentRecord();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->get_Level(), 2);
    Game::LevelTable* replaced = LevelTableOf({1, 2});
    DataTableRegistry::get_Instance()->levelTable = replaced;
    EXPECT_EQ(beyond->GetCurrentRecord(), replaced->get_Records()->get_Item(1));

    // An empty table has no record to give.
    DataTableRegistry::get_Instance()->levelTable = LevelTableOf({});
    EXPECT_EQ(beyond->GetCurrentRecord(), nullptr);
}

TEST_F(LevelStates, MissingTablesRaiseTheNullReferenceError)
{
    UseTables(nullptr, LevelTableOf({1}));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([] { qorvax::New<LevelState>(); }),
              "System.NullReferenceException");
    UseTables(ConstantTableOf({{101, 3}}), nullptr);
    auto* state = qorvax::New<LevelState>();
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([state] { state->GetCurrentRecord(); }),
              "System.NullReferenceException");
}
} // namespace
