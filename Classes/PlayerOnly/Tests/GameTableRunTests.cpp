// The game's tables end to end: in the started player on the sample game's bundle, every table
// loads its built-in asset through its resource constructor and, saved into the tools output
// folder, writes the asset's very bytes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Managed/Game/Data/CompositeRecordTable.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/ItemListTable.h"
#include "Managed/Game/Data/LabelledValueTable.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/SpawnTable.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "tools/sample_bundle_writer/GameTables.h"

namespace
{
namespace lit = Game::Literals;
namespace te = TovraEngine;

// The tables as the registry loads them, each by its own class.
struct TableRun
{
    const char* resource;
    bool (*loadAndSave)(qorvax::String* resource);
};

template <class Table> bool LoadAndSave(qorvax::String* resource)
{
    return qorvax::New<Table>(resource)->Save(resource);
}

const TableRun kTableRuns[] = {
    {lit::kTableCreature, &LoadAndSave<Game::CreatureTable>},
    {lit::kTableAction, &LoadAndSave<Game::UnitActionTable>},
    {lit::kTableActorKind, &LoadAndSave<Game::ActorKindTable>},
    {lit::kTableText, &LoadAndSave<Game::TextTable>},
    {lit::kTableSpawn, &LoadAndSave<Game::SpawnTable>},
    {lit::kTableFollower, &LoadAndSave<Game::FollowerDataTable>},
    {lit::kTableStage, &LoadAndSave<Game::CompositeRecordTable>},
    {lit::kTableSpawnPoint, &LoadAndSave<Game::SpawnPointSetTable>},
    {lit::kTableItem, &LoadAndSave<Game::ItemTable>},
    {lit::kTableConstant, &LoadAndSave<Game::ConstantTable>},
    {lit::kTableLevel, &LoadAndSave<Game::LevelTable>},
    {lit::kTableUnitKind, &LoadAndSave<Game::UnitKindTable>},
    {lit::kTableItemList, &LoadAndSave<Game::ItemListTable>},
    {lit::kTableLabelledValue, &LoadAndSave<Game::LabelledValueTable>},
};

std::string AssetBytes(const char* resource)
{
    auto* asset = qorvax::DownCast<te::TextAsset>(
        te::Resources::Load(qorvax::StringNew(resource), te::TypeOfResult<te::TextAsset>()));
    if (asset == nullptr) return "(no asset)";
    qorvax::Array<uint8_t>* bytes = asset->get_bytes();
    return std::string(bytes->begin(), bytes->end());
}

std::string SavedBytes(const char* resource)
{
    const char* folder = std::getenv(lit::kToolsOutputSetting);
    std::ifstream file(std::filesystem::path(folder != nullptr ? folder : "") /
                           (std::string(resource) + lit::kDataFileExtension),
                       std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool TablesSaveBackAfterFrame(int frame)
{
    if (frame < 2) return false;
    for (const TableRun& table : kTableRuns)
    {
        const std::string asset = AssetBytes(table.resource);
        const bool saved = table.loadAndSave(qorvax::StringNew(table.resource));
        const std::string written = SavedBytes(table.resource);
        size_t differs = 0;
        while (differs < asset.size() && differs < written.size() && asset[differs] == written[differs]) ++differs;
        if (saved && written == asset)
            CheckLine("%s saves back its %zu bytes", table.resource, asset.size());
        else
            CheckLine("%s %s: %zu bytes written, %zu in the asset, the first difference at %zu", table.resource,
                      saved ? "saved" : "not saved", written.size(), asset.size(), differs);
    }
    return true;
}
const PlayerCheckRegistrar gTablesSaveBack({"game-tables-save-back", nullptr, &TablesSaveBackAfterFrame});
} // namespace

TEST(GameTableRun, EveryTableLoadsItsAssetAndSavesBackItsBytes)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle("", false, error)) << error;
    const std::string tools = folder.Path() + "/tools";
    std::filesystem::create_directories(tools);
    ::setenv(lit::kToolsOutputSetting, tools.c_str(), 1);
    const PlayerRunResult run = folder.Run("game-tables-save-back");
    ::unsetenv(lit::kToolsOutputSetting);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The sizes of the tables as the bundle writer wrote them.
    std::vector<std::string> expected;
    for (const TableRun& table : kTableRuns)
        for (const GameTable& written : GameTables())
            if (std::strcmp(written.resourceName, table.resource) == 0)
                expected.push_back(std::string(table.resource) + " saves back its " +
                                   std::to_string(written.bytes.size()) + " bytes");
    EXPECT_EQ(run.checks, expected) << run.output;
    EXPECT_EQ(run.output.find("BinaryTableIO"), std::string::npos) << run.output;
}
