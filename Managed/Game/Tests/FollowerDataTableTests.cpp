// The unit data record's binary and row forms, and the follower table built on it: family 2 from
// every constructor, first of an id wins, and a save that loads back the same records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/UnitKindKey.h"

namespace
{
using namespace game_tests;
using Game::FollowerDataRecord;
using Game::FollowerDataTable;
using Game::UnitDataRecord;

std::string FollowerBytes(int32_t id, float speed)
{
    return TableBytes()
        .Int32(id).Int32(400 + id).Int32(-3).Single(0.5f).Text("Followers/Follower" + std::to_string(id))
        .Single(speed).Single(1.25f).Single(0.75f).Text("second")
        .str();
}

class UnitDataRecords : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(UnitDataRecords, AWrittenRecordReadsBackAllButItsFamilyAndExtras)
{
    auto* follower = qorvax::New<FollowerDataRecord>(ReaderOver(FollowerBytes(3, 6.5f)));
    follower->get_Extras()->Add(qorvax::New<Game::UnitKindKey>(1, 2));
    const std::string written = WrittenBy([&](qorvax::BinaryWriter* w) { follower->Write(w); });
    EXPECT_EQ(written, FollowerBytes(3, 6.5f));
    auto* back = qorvax::New<UnitDataRecord>(ReaderOver(written));
    EXPECT_EQ(back->get_Id(), 3);
    EXPECT_EQ(back->nameTextId, 403);
    EXPECT_EQ(back->value2, -3);
    EXPECT_EQ(back->value3, 0.5f);
    EXPECT_EQ(Utf8(back->text1), "Followers/Follower3");
    EXPECT_EQ(back->speed, 6.5f);
    EXPECT_EQ(back->radiusFactor, 1.25f);
    EXPECT_EQ(back->reachFactor, 0.75f);
    EXPECT_EQ(Utf8(back->text2), "second");
    EXPECT_EQ(follower->get_FamilyTag(), 2);
    EXPECT_EQ(back->get_FamilyTag(), 0);
    EXPECT_EQ(back->get_Extras()->get_Count(), 0);
}

TEST_F(UnitDataRecords, RowsStartFromTheDefaultsAndAShortStreamRaises)
{
    auto* record = qorvax::New<UnitDataRecord>(Row({{"id", "9"}, {"speed", "fast"}, {"text1", "Units/Nine"}}));
    EXPECT_EQ(record->get_Id(), 9);
    EXPECT_EQ(record->value3, 1.0f);
    EXPECT_EQ(record->radiusFactor, 1.0f);
    EXPECT_EQ(record->reachFactor, 1.0f);
    EXPECT_EQ(record->speed, 0.0f) << "a cell that does not convert is zero, whatever the default";
    EXPECT_EQ(Utf8(record->text1), "Units/Nine");
    EXPECT_EQ(record->text2, nullptr);
    EXPECT_EQ(qorvax::New<UnitDataRecord>(Row({}))->speed, 5.0f);
    // Without its second text the record cannot be written.
    EXPECT_EQ(RaisedBy([&] { WrittenBy([&](qorvax::BinaryWriter* w) { record->Write(w); }); }).rfind(
                  "ArgumentNullException", 0),
              0u);
    const std::string cut = FollowerBytes(1, 5.0f).substr(0, 30);
    EXPECT_EQ(RaisedBy([&] { qorvax::New<UnitDataRecord>(ReaderOver(cut)); }).rfind("EndOfStreamException", 0), 0u);
    EXPECT_EQ(qorvax::New<FollowerDataRecord>(Row({{"id", "1"}}))->get_FamilyTag(), 2);
}

TEST_F(UnitDataRecords, AFollowerTableKeepsTheFirstOfAnIdAndFindsNothingInAnEmptyFile)
{
    auto* table = ReadTable<FollowerDataTable>(
        TableFile({FollowerBytes(2, 5.0f), FollowerBytes(1, 4.0f), FollowerBytes(2, 9.0f)}));
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(table->GetById(2)->speed, 5.0f);
    EXPECT_EQ(table->GetById(3), nullptr);
    auto* empty = ReadTable<FollowerDataTable>(TableFile({}));
    for (int32_t id : {0, 1, -1})
        EXPECT_EQ(empty->GetById(id), nullptr) << id;
}

class FollowerTableFiles : public game_tests::GameWorld
{
};

TEST_F(FollowerTableFiles, ASavedTableLoadsBackWithItsIdsOrderAndFamily)
{
    AddTextAsset("Followers", TableFile({FollowerBytes(5, 5.0f), FollowerBytes(3, 4.0f), FollowerBytes(4, 3.0f)}));
    auto* table = qorvax::New<FollowerDataTable>(qorvax::StringNew("Followers"));
    ASSERT_TRUE(table->Save(qorvax::StringNew("FollowersOut")));
    std::ifstream written(ToolsFolder() / (std::string("FollowersOut") + Game::Literals::kDataFileExtension),
                          std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, TableFile({FollowerBytes(3, 4.0f), FollowerBytes(4, 3.0f), FollowerBytes(5, 5.0f)}));
    AddTextAsset("FollowersBack", file);
    auto* back = qorvax::New<FollowerDataTable>(qorvax::StringNew("FollowersBack"));
    EXPECT_EQ(IdsOf(back), (std::vector<int32_t>{3, 4, 5}));
    back->get_Records()->ForEach([](int32_t id, FollowerDataRecord* record) {
        EXPECT_EQ(record->get_FamilyTag(), 2) << id;
        EXPECT_EQ(record->get_Id(), id);
    });
}
} // namespace
