// Unit actions and their table: the header and ascending order on file, the first of equal ids,
// entry groups (kind 2) with their children, Set, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/UnitActionTable.h"

namespace
{
using namespace game_tests;
using Game::ActionEntry;
using Game::ActionEntryGroup;
using Game::UnitAction;
using Game::UnitActionTable;

struct Body
{
    float time;
    std::string name;
    float speed;
    int32_t mode, param;
};

std::string ActionEntryBytes(int32_t kind, const Body& b)
{
    return TableBytes().Int32(kind).Single(b.time).Text(b.name).Single(b.speed).Int32(b.mode).Int32(b.param).str();
}

std::string GroupBytes(const Body& b, float scale, const std::vector<std::string>& children)
{
    TableBytes bytes;
    bytes.Bytes(ActionEntryBytes(2, b)).Single(scale).Int32(int32_t(children.size()));
    for (const std::string& child : children)
        bytes.Bytes(child);
    return bytes.str();
}

std::string ActionBytes(int32_t id, float duration, const std::vector<std::string>& entries,
                        const std::string& clip = "Caught")
{
    TableBytes b;
    b.Int32(id).Single(duration).Bytes(ActionEntryBytes(3, {0.0f, clip, 1.2f, 1, 1})).Int32(int32_t(entries.size()));
    for (const std::string& e : entries)
        b.Bytes(e);
    return b.str();
}

std::string ActionFile(const std::vector<std::string>& actions, int32_t header = 1)
{
    TableBytes b;
    b.Int32(header).Int32(int32_t(actions.size()));
    for (const std::string& a : actions)
        b.Bytes(a);
    return b.str();
}

class UnitActionTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(UnitActionTables, TheFirstOfTwoEqualIdsWinsAndTheFileIsWrittenInIdOrderAfterHeaderOne)
{
    const std::string sound = ActionEntryBytes(1, {0.1f, "Sounds/Action", 1.0f, 1, 1});
    const std::string effect = ActionEntryBytes(0, {0.2f, "Effects/ActionEntry", 1.5f, 2, 0});
    UnitActionTable* table = ReadTable<UnitActionTable>(ActionFile(
        {ActionBytes(5, 0.6f, {sound, effect}), ActionBytes(2, 0.5f, {}), ActionBytes(5, 9.0f, {})}, 77));
    ASSERT_NE(table->Get(5), nullptr);
    EXPECT_EQ(table->Get(5)->duration, 0.6f);
    EXPECT_EQ(table->Get(7), nullptr);
    EXPECT_EQ(table->get_Actions()->get_Count(), 2);
    UnitAction* action = table->Get(5);
    EXPECT_EQ(action->primary->kind, 3);
    EXPECT_EQ(Utf8(action->primary->name), "Caught");
    EXPECT_EQ(action->primary->speed, 1.2f);
    ASSERT_EQ(action->entries->get_Count(), 2);
    ActionEntry* second = action->entries->get_Item(1);
    EXPECT_EQ(second->kind, 0);
    EXPECT_EQ(second->time, 0.2f);
    EXPECT_EQ(Utf8(second->name), "Effects/ActionEntry");
    EXPECT_EQ(second->speed, 1.5f);
    EXPECT_EQ(second->mode, 2);
    EXPECT_EQ(second->param, 0);
    EXPECT_FALSE(second->fired);
    // The header is written as 1 whatever was read.
    EXPECT_EQ(TableFileOf(table), ActionFile({ActionBytes(2, 0.5f, {}), ActionBytes(5, 0.6f, {sound, effect})}));
}

TEST_F(UnitActionTables, AGroupEntryReadsBackEqualWithItsChildrenInOrder)
{
    const std::string group = GroupBytes({0.3f, "Burst", 0.5f, 1, 2}, 2.5f,
                                         {ActionEntryBytes(1, {0.0f, "Sounds/Snap", 1.0f, 1, 1}),
                                          ActionEntryBytes(2, {0.4f, "Inner", 1.0f, 2, 0}),
                                          ActionEntryBytes(0, {0.8f, "Effects/Grow", 3.0f, 1, 0})});
    const std::string file = ActionFile({ActionBytes(1, 1.0f, {ActionEntryBytes(7, {0.0f, "", 1.0f, 1, 1}), group})});
    UnitActionTable* table = ReadTable<UnitActionTable>(file);
    UnitAction* action = table->Get(1);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->entries->get_Count(), 2);
    EXPECT_EQ(qorvax::ClassOf<ActionEntry>(), action->entries->get_Item(0)->GetClass()) << "kind 7 is a plain entry";
    auto* read = qorvax::DownCast<ActionEntryGroup>(action->entries->get_Item(1));
    EXPECT_EQ(read->kind, 2);
    EXPECT_EQ(Utf8(read->name), "Burst");
    EXPECT_EQ(read->param, 2);
    EXPECT_EQ(read->scale, 2.5f);
    ASSERT_EQ(read->children->get_Count(), 3);
    std::vector<std::string> names;
    for (ActionEntry* child : *read->children)
        names.push_back(Utf8(child->name));
    EXPECT_EQ(names, (std::vector<std::string>{"Sounds/Snap", "Inner", "Effects/Grow"}));
    EXPECT_EQ(qorvax::ClassOf<ActionEntry>(), read->children->get_Item(1)->GetClass())
        << "a child of kind 2 is read as a plain entry";
    EXPECT_EQ(TableFileOf(table), file);

    // A group made in memory writes what reads back as the same group.
    auto* made = qorvax::New<ActionEntryGroup>(2);
    EXPECT_EQ(made->scale, 1.0f);
    made->children->Add(qorvax::New<ActionEntry>(1));
    auto* action2 = qorvax::New<UnitAction>(4);
    action2->entries->Add(made);
    table->Set(action2);
    UnitActionTable* again = ReadTable<UnitActionTable>(TableFileOf(table));
    auto* back = qorvax::DownCast<ActionEntryGroup>(again->Get(4)->entries->get_Item(0));
    EXPECT_EQ(back->children->get_Count(), 1);
    EXPECT_EQ(TableFileOf(again), TableFileOf(table));
}

TEST_F(UnitActionTables, NewActionsAndEntriesTakeTheirDefaultsAndSetReplacesById)
{
    auto* action = qorvax::New<UnitAction>(9);
    EXPECT_EQ(action->id, 9);
    EXPECT_EQ(action->duration, 0.0f);
    ASSERT_NE(action->primary, nullptr);
    EXPECT_EQ(action->primary->kind, 3);
    EXPECT_EQ(action->primary->time, 0.0f);
    EXPECT_EQ(Utf8(action->primary->name), "");
    EXPECT_EQ(action->primary->speed, 1.0f);
    EXPECT_EQ(action->primary->mode, 1);
    EXPECT_EQ(action->primary->param, 1);
    EXPECT_EQ(action->entries->get_Count(), 0);

    auto* table = qorvax::New<UnitActionTable>();
    table->Set(action);
    auto* replacement = qorvax::New<UnitAction>(9);
    table->Set(replacement);
    table->Set(nullptr);
    EXPECT_EQ(table->Get(9), replacement);
    EXPECT_EQ(table->get_Actions()->get_Count(), 1);

    replacement->primary = nullptr;
    EXPECT_EQ(RaisedBy([&] { TableFileOf(table); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(UnitActionTables, ADamagedFileKeepsTheActionsBeforeTheDamage)
{
    std::string cut = ActionFile({ActionBytes(1, 0.5f, {}), ActionBytes(2, 0.5f, {ActionEntryBytes(1, {0, "A", 1, 1, 1})})});
    cut.resize(cut.size() - 2);
    auto* table = qorvax::New<UnitActionTable>();
    EXPECT_EQ(RaisedBy([&] { table->ReadAll(ReaderOver(cut)); }).rfind("EndOfStreamException", 0), 0u);
    EXPECT_NE(table->Get(1), nullptr);
    EXPECT_EQ(table->Get(2), nullptr);

    std::string hostile = ActionBytes(3, 0.5f, {});
    hostile.replace(hostile.size() - 4, 4, TableBytes().Int32(0x10000000).str());
    auto* damaged = qorvax::New<UnitActionTable>();
    const std::string raised = RaisedBy([&] { damaged->ReadAll(ReaderOver(ActionFile({hostile}))); });
    EXPECT_EQ(raised.rfind("EndOfStreamException: UnitAction entries: 268435456 elements need more", 0), 0u) << raised;
    EXPECT_EQ(damaged->get_Actions()->get_Count(), 0);
}
} // namespace
