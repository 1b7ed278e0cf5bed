#pragma once
// The actor world with what the spawners draw from: the registry's actor kind, spawn, spawn point,
// follower, unit kind, action and constant tables, fresh for every test and filled by it; one
// actor prefab (with the actor states' clips) and one follower prefab; a factory that spawns real
// actors that log their requests (and test units for followers); the spawn director with both
// spawners, the run controller's stage record and a play area. Frames move the clock, resume the
// coroutines of the frame before, then run the director's and the spawners' updates.
#include <vector>

#include "Kits/Qorvax/Heap.h"
#include "Managed/Game/Tests/ActorTestWorld.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/UnitFactory.h"

namespace game_tests
{
class LoggedActorFactory : public Game::UnitFactory
{
public:
    Game::Unit* AddActorUnit(TovraEngine::GameObject* gameObject) override;
    Game::Unit* AddFollowerUnit(TovraEngine::GameObject* gameObject) override;
    qorvax::String* ActorPrefabPath(Game::ActorKindRecord* record) override { return record->text1; }

    QORVAX_CLASS(LoggedActorFactory, Game::UnitFactory, "GameTests.dll", "GameTests", "LoggedActorFactory")
    {
        c.VirtualMethod("AddActorUnit", &LoggedActorFactory::AddActorUnit);
        c.VirtualMethod("AddFollowerUnit", &LoggedActorFactory::AddFollowerUnit);
        c.VirtualMethod("ActorPrefabPath", &LoggedActorFactory::ActorPrefabPath);
    }
};

class SpawnerWorld : public ActorWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr const char* kActorPath = "Test/SpawnActor";
    static constexpr const char* kFollowerPath = "Test/SpawnFollower";
    static constexpr int kActorLayer = 10, kFollowerLayer = 11;
    // The stage record's spawn point set and creature row.
    static constexpr int32_t kStageSet = 1, kStageRow = 1;

    struct Entry
    {
        int32_t kind, recordId, weight;
    };
    struct Slot
    {
        int32_t row;
        float x, z, delay;
        bool ready;
    };

    // An actor kind record of the id (prefab kActorPath), its size factor and spawn row.
    Game::ActorKindRecord* AddActorKind(int32_t id, int32_t actorKind, float sizeFactor = 1.0f, int32_t spawnRow = 0);
    void AddFollower(int32_t id, float sizeFactor);
    void AddRow(int32_t id, std::vector<Entry> entries);
    void AddSlotSet(int32_t id, std::vector<Slot> slots);
    static void SetSetting(int32_t id, int32_t value);
    static void SetFloatSetting(int32_t id, float value);
    // The player at the point with its total size; its creature level (1 to 3, none: no profile).
    TestPlayer* MakeLevelPlayer(TovraEngine::Vector3 at, float size, int32_t level = 0);

    // The spawners emptied (ClearSpawners), the stage record put back.
    void ClearAll();
    // One frame: the clock, the coroutines waiting since the frame before, the updates.
    void Step(double seconds = 0.1);
    // The live units the unit spawner holds in its actor and follower groups.
    static std::vector<Game::Unit*> Actors();
    static std::vector<Game::Unit*> Followers();

    Game::SpawnDirector* director = nullptr;
    Game::CreatureSpawner* creatures = nullptr;
    Game::SlotSpawner* slots = nullptr;
    Game::PlayArea* area = nullptr;

private:
    qorvax::GCHandle m_Saved[7] = {};
    qorvax::GCHandle m_SavedFactory = 0;
};
} // namespace game_tests
