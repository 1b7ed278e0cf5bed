// The item table and its records: first of an id wins, ascending saves, the row form with its
// required columns and the kind enumerations (a number outside them fails the row), and the
// record's file form with the roles its fields play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"

namespace
{
using namespace game_tests;
using Game::ItemKind;
using Game::ItemRecord;
using Game::ItemTable;

std::string ItemBytes(int32_t id, int32_t nameTextId, int32_t kind = 0, int32_t kindValue = 1)
{
    TableBytes b;
    b.Int32(id).Int32(nameTextId).Int32(611).Int32(kind).Int32(kindValue);
    b.Text("Items/Icon" + std::to_string(id)).Text("Items/Model").Text("Items/Texture");
    b.Int32(3).Int32(id).Single(0.25f).Int32(2).Int32(10 * id);
    return b.str();
}

class ItemTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(ItemTables, TheFirstRecordOfAnIdWinsAndSavesGoAscending)
{
    ItemTable* table = ReadTable<ItemTable>(TableFile({ItemBytes(2, 601), ItemBytes(1, 602), ItemBytes(2, 603)}));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(table->Get(2)->nameTextId, 601);
    EXPECT_EQ(TableFileOf(table), TableFile({ItemBytes(1, 602), ItemBytes(2, 601)}));

    ItemTable* unordered = ReadTable<ItemTable>(TableFile({ItemBytes(5, 1), ItemBytes(3, 1), ItemBytes(4, 1)}));
    EXPECT_EQ(TableFileOf(unordered), TableFile({ItemBytes(3, 1), ItemBytes(4, 1), ItemBytes(5, 1)}));

    ItemTable* none = ItemTable::FromRows(Rows({}));
    EXPECT_EQ(none->get_Records()->get_Count(), 0);
    EXPECT_EQ(TableFileOf(none), std::string(4, '\0'));
    none->Add(table->Get(1));
    none->Add(nullptr);
    EXPECT_EQ(IdsOf(none), (std::vector<int32_t>{1}));
}

TEST_F(ItemTables, ARecordReadsItsThirteenFieldsAndTheirRoles)
{
    const std::string bytes = ItemBytes(4, 604, 0, 6);
    auto* record = qorvax::New<ItemRecord>(ReaderOver(bytes));
    EXPECT_EQ(record->get_Id(), 4);
    EXPECT_EQ(record->get_Kind(), ItemKind::Wearable);
    EXPECT_EQ(record->get_KindValue(), int32_t(Game::WearSlot::Feet));
    EXPECT_EQ(Utf8(record->get_IconPath()), "Items/Icon4");
    EXPECT_EQ(Utf8(record->get_ModelPrefabPath()), "Items/Model");
    EXPECT_EQ(Utf8(record->get_TexturePath()), "Items/Texture");
    EXPECT_EQ(record->valueA, 3);
    EXPECT_EQ(record->valueB, 4);
    EXPECT_EQ(record->factor, 0.25f);
    EXPECT_EQ(record->get_PriceKind(), Game::PriceKind::SecondCounter);
    EXPECT_EQ(record->get_Price(), 40);
    EXPECT_EQ(WrittenBy([&](qorvax::BinaryWriter* w) { record->Write(w); }), bytes);
}

// A row with every required column; `kind` and `kindValue` as given (null: no such column).
Game::TextMap* ItemRow(const char* id, const char* kind, const char* kindValue)
{
    Game::TextMap* row = Row({{"nameTextId", "601"}, {"secondTextId", "611"}, {"firstText", "Items/Icon1"},
                              {"secondText", "Items/Model1"}, {"thirdText", ""}, {"valueA", "3"},
                              {"valueB", "1"}, {"factor", "0.5"}, {"category", "SecondCounter"}, {"valueC", "x"}});
    if (id != nullptr)
        row->Add(qorvax::StringNew("id"), qorvax::StringNew(id));
    if (kind != nullptr)
        row->Add(qorvax::StringNew("kind"), qorvax::StringNew(kind));
    if (kindValue != nullptr)
        row->Add(qorvax::StringNew("kindValue"), qorvax::StringNew(kindValue));
    return row;
}

TEST_F(ItemTables, RowKindsAndKindValuesAreMembersByNameOrNumberInAnyCase)
{
    const struct
    {
        const char* kind;
        const char* kindValue;
        ItemKind parsedKind;
        int32_t parsedValue;
    } cases[] = {
        {"wearable", "head", ItemKind::Wearable, 1},
        {"WEARABLE", " Feet ", ItemKind::Wearable, 6},
        {"0", "7", ItemKind::Wearable, 7},
        {"Display", "pedestal", ItemKind::Display, 2},
        {"2", "RARE", ItemKind::Material, 1},
        {"material", "0", ItemKind::Material, 0},
        {"special", nullptr, ItemKind::Special, 0}, // no kind value read for other kinds
        {"3", "not read", ItemKind::Special, 0},
    };
    for (const auto& c : cases)
    {
        auto* record = qorvax::New<ItemRecord>(ItemRow("1", c.kind, c.kindValue));
        EXPECT_EQ(record->get_Kind(), c.parsedKind) << c.kind;
        EXPECT_EQ(record->get_KindValue(), c.parsedValue) << c.kind << " " << (c.kindValue ? c.kindValue : "-");
        EXPECT_EQ(record->get_PriceKind(), Game::PriceKind::SecondCounter);
        EXPECT_EQ(record->get_Price(), 0) << "a typed cell that does not convert is zero";
        EXPECT_EQ(record->factor, 0.5f);
        EXPECT_EQ(Utf8(record->get_TexturePath()), "");
    }
}

TEST_F(ItemTables, ARowWithoutARequiredColumnOrAMemberFailsTheBuild)
{
    const struct
    {
        const char* what;
        Game::TextMap* row;
        const char* raised;
    } cases[] = {
        {"a kind number outside its enumeration", ItemRow("1", "9", "1"),
         "FormatException: ItemRecord: the column \"kind\" holds \"9\", not a member of ItemKind"},
        {"a kind name outside it", ItemRow("1", "Hat", "1"),
         "FormatException: ItemRecord: the column \"kind\" holds \"Hat\", not a member of ItemKind"},
        {"no kind column", ItemRow("1", nullptr, "1"),
         "KeyNotFoundException: ItemRecord: the row has no column \"kind\""},
        {"a wear slot outside WearSlot", ItemRow("1", "Wearable", "8"),
         "FormatException: ItemRecord: the column \"kindValue\" holds \"8\", not a member of WearSlot"},
        {"another kind's member", ItemRow("1", "Wearable", "Shelf"),
         "FormatException: ItemRecord: the column \"kindValue\" holds \"Shelf\", not a member of WearSlot"},
        {"an or-ed pair that is no member", ItemRow("1", "Display", "Shelf, Pedestal"),
         "FormatException: ItemRecord: the column \"kindValue\" holds \"Shelf, Pedestal\", not a member of "
         "DisplayStand"},
        {"no kind value for a display piece", ItemRow("1", "Display", nullptr),
         "KeyNotFoundException: ItemRecord: the row has no column \"kindValue\""},
        {"no id column", ItemRow(nullptr, "0", "1"), "KeyNotFoundException: ItemRecord: the row has no column \"id\""},
        {"an id that is no decimal integer", ItemRow("0x10", "0", "1"),
         "FormatException: ItemRecord: the column \"id\" holds \"0x10\", not a decimal 32-bit integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { ItemTable::FromRows(Rows({ItemRow("2", "0", "1"), c.row})); }), c.raised) << c.what;
    for (const char* text : {"nameTextId", "firstText", "secondText", "thirdText"})
    {
        Game::TextMap* row = ItemRow("1", "0", "1");
        row->Remove(qorvax::StringNew(text));
        EXPECT_EQ(RaisedBy([&] { qorvax::New<ItemRecord>(row); }),
                  std::string("KeyNotFoundException: ItemRecord: the row has no column \"") + text + "\"");
    }
}

TEST_F(ItemTables, RowsBuildTheTableInOrderWithTheFirstOfAnIdKept)
{
    ItemTable* table =
        ItemTable::FromRows(Rows({ItemRow("3", "0", "1"), ItemRow("1", "1", "0"), ItemRow("3", "2", "1")}));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(table->Get(3)->get_Kind(), ItemKind::Wearable);
    EXPECT_EQ(table->Get(1)->get_Kind(), ItemKind::Display);
}
} // namespace
