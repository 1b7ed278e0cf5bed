#include "Managed/Game/Tests/SpawnerTestWorld.h"

#include <type_traits>

#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/SpawnTable.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TagManager.h"

namespace game_tests
{
namespace te = TovraEngine;

namespace
{
const DeclareForTests<LoggedActorFactory> kDeclaredSpawnerTestWorld;

template <class Table> Table*& RegistrySlotOf(Game::DataTableRegistry* registry)
{
    if constexpr (std::is_same_v<Table, Game::ActorKindTable>)
        return registry->actorKindTable;
    else if constexpr (std::is_same_v<Table, Game::SpawnTable>)
        return registry->spawnTable;
    else if constexpr (std::is_same_v<Table, Game::SpawnPointSetTable>)
        return registry->spawnPointSetTable;
    else if constexpr (std::is_same_v<Table, Game::FollowerDataTable>)
        return registry->followerDataTable;
    else if constexpr (std::is_same_v<Table, Game::UnitKindTable>)
        return registry->unitKindTable;
    else if constexpr (std::is_same_v<Table, Game::UnitActionTable>)
        return registry->unitActionTable;
    else
        return registry->constantTable;
}

template <class Table> void SwapRegistryTable(qorvax::GCHandle& saved, bool save)
{
    Table*& slot = RegistrySlotOf<Table>(Game::DataTableRegistry::get_Instance());
    if (save)
    {
        saved = qorvax::GCHandleNew(slot);
        slot = qorvax::New<Table>();
        return;
    }
    slot = static_cast<Table*>(qorvax::GCHandleGetTarget(saved));
    qorvax::GCHandleFree(saved);
}

// Saves the tables and puts fresh ones in, or puts the saved ones back.
void SwapSpawnerTables(qorvax::GCHandle (&saved)[7], bool save)
{
    SwapRegistryTable<Game::ActorKindTable>(saved[0], save);
    SwapRegistryTable<Game::SpawnTable>(saved[1], save);
    SwapRegistryTable<Game::SpawnPointSetTable>(saved[2], save);
    SwapRegistryTable<Game::FollowerDataTable>(saved[3], save);
    SwapRegistryTable<Game::UnitKindTable>(saved[4], save);
    SwapRegistryTable<Game::UnitActionTable>(saved[5], save);
    SwapRegistryTable<Game::ConstantTable>(saved[6], save);
}

std::vector<Game::Unit*> LiveUnitsIn(Game::UnitSpawner::UnitMap* group)
{
    std::vector<Game::Unit*> units;
    group->ForEach([&](int32_t, Game::Unit* unit) {
        if (!te::Object::op_Equality(unit, nullptr))
            units.push_back(unit);
    });
    return units;
}
} // namespace

Game::Unit* LoggedActorFactory::AddActorUnit(te::GameObject* gameObject)
{
    return gameObject->AddComponent<LoggedActor>();
}

Game::Unit* LoggedActorFactory::AddFollowerUnit(te::GameObject* gameObject)
{
    return gameObject->AddComponent<TestUnit>();
}

void SpawnerWorld::SetUp()
{
    ActorWorld::SetUp();
    OwnScriptOf<TestUnit>();
    OwnScriptOf<Game::SpawnedEffect>();
    OwnScriptOf<Game::UnitAttachedEffect>();
    auto* tags = static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager));
    tags->RegisterDefaultLayer(kActorLayer, Game::Literals::kLayerActor);
    tags->RegisterDefaultLayer(kFollowerLayer, Game::Literals::kLayerFollower);
    SwapSpawnerTables(m_Saved, true);
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    m_SavedFactory = qorvax::GCHandleNew(spawner->factory);
    spawner->factory = qorvax::New<LoggedActorFactory>();

    Tovra::GameObject& actorPrefab = NewGameObject("Actor Prefab");
    AddActorClips(actorPrefab);
    AddResource(kActorPath, actorPrefab);
    AddResource(kFollowerPath, NewGameObject("Follower Prefab"));

    ClearAll();

    area = MakePlayArea({0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f});
    Tovra::GameObject& holder = NewGameObject("Spawn Director");
    creatures = AddScript<Game::CreatureSpawner>(holder);
    slots = AddScript<Game::SlotSpawner>(holder);
    director = AddScript<Game::SpawnDirector>(holder);
    director->creatureSpawner = creatures;
    director->slotSpawner = slots;
}

void SpawnerWorld::TearDown()
{
    ClearSpawners();
    Game::GameFlow::get_Instance()->set_LevelRecord(nullptr);
    Game::GameFlow::get_Instance()->PlayerUnit = nullptr;
    Game::UnitSpawner::get_Instance()->factory =
        static_cast<Game::UnitFactory*>(qorvax::GCHandleGetTarget(m_SavedFactory));
    qorvax::GCHandleFree(m_SavedFactory);
    SwapSpawnerTables(m_Saved, false);
    ActorWorld::TearDown();
}

void SpawnerWorld::ClearAll()
{
    ClearSpawners();
    auto* stage = qorvax::New<Game::CompositeRecord>(Row({{"id", "1"}}));
    stage->valueA = kStageSet;
    stage->valueB = 100;
    stage->valueC = kStageRow;
    Game::GameFlow::get_Instance()->set_LevelRecord(stage);
}

Game::ActorKindRecord* SpawnerWorld::AddActorKind(int32_t id, int32_t actorKind, float sizeFactor, int32_t spawnRow)
{
    Game::ActorKindRecord* record = KindRecord(actorKind);
    record->id = id;
    record->text1 = qorvax::StringNew(kActorPath);
    record->value3 = sizeFactor;
    record->spawnTableId = spawnRow;
    Game::DataTableRegistry::get_Instance()->get_ActorKindTable()->Add(record);
    return record;
}

void SpawnerWorld::AddFollower(int32_t id, float sizeFactor)
{
    auto* record = qorvax::New<Game::FollowerDataRecord>(qorvax::New<Game::TextMap>());
    record->id = id;
    record->text1 = qorvax::StringNew(kFollowerPath);
    record->value3 = sizeFactor;
    Game::DataTableRegistry::get_Instance()->get_FollowerDataTable()->Add(record);
}

void SpawnerWorld::AddRow(int32_t id, std::vector<Entry> entries)
{
    TableBytes bytes;
    bytes.Int32(id).Int32(int32_t(entries.size()));
    for (const Entry& entry : entries)
        bytes.Int32(entry.kind).Int32(entry.recordId).Int32(entry.weight);
    Game::DataTableRegistry::get_Instance()->get_SpawnTable()->Add(
        qorvax::New<Game::SpawnTableRow>(ReaderOver(bytes.str())));
}

void SpawnerWorld::AddSlotSet(int32_t id, std::vector<Slot> list)
{
    TableBytes bytes;
    bytes.Int32(id).Single(0.0f).Single(0.0f).Single(0.0f).Int32(int32_t(list.size()));
    int32_t slotId = 1;
    for (const Slot& slot : list)
        bytes.Int32(slotId++).Int32(slot.row).Single(slot.x).Single(0.0f).Single(slot.z).Single(slot.delay).Bool(slot.ready);
    Game::DataTableRegistry::get_Instance()->get_SpawnPointSetTable()->Add(
        qorvax::New<Game::SpawnPointSet>(ReaderOver(bytes.str())));
}

void SpawnerWorld::SetSetting(int32_t id, int32_t value)
{
    auto* entry = qorvax::New<Game::TypedValue<int32_t>>(9, ReaderOver(TableBytes().Int32(id).Int32(value).str()));
    Game::DataTableRegistry::get_Instance()->get_ConstantTable()->integerValues->set_Item(id, entry);
}

void SpawnerWorld::SetFloatSetting(int32_t id, float value)
{
    auto* entry = qorvax::New<Game::TypedValue<float>>(13, ReaderOver(TableBytes().Int32(id).Single(value).str()));
    Game::DataTableRegistry::get_Instance()->get_ConstantTable()->floatValues->set_Item(id, entry);
}

TestPlayer* SpawnerWorld::MakeLevelPlayer(te::Vector3 at, float size, int32_t level)
{
    TestPlayer* player = MakePlayer("Player", at, size, 0.0f);
    if (level > 0)
    {
        player->profile = qorvax::New<Game::CreatureProfile>();
        player->profile->levelState->level = level;
    }
    return player;
}

void SpawnerWorld::Step(double seconds)
{
    Frame(seconds);
    GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
    GetDelayedCallManager().Update(DelayedCallModeFrame);
    director->Update();
    creatures->Update();
    slots->Update();
    EndFrame();
}

std::vector<Game::Unit*> SpawnerWorld::Actors() { return LiveUnitsIn(Game::UnitSpawner::get_Instance()->get_MainGroup()); }

std::vector<Game::Unit*> SpawnerWorld::Followers() { return LiveUnitsIn(Game::UnitSpawner::get_Instance()->get_GroupB()); }
} // namespace game_tests
