#pragma once
// The unit world with what the spawners stand on: the registry's actor kind, creature and
// follower tables of a few records whose prefabs the test stores (and an empty constant table),
// the unit layers, and a factory that adds test units. Each prefab holds one child named after
// its own path, so a spawned unit shows which prefab it came from. The spawners and the run
// controller are emptied before and after every test.
#include <string>

#include "Kits/Qorvax/Heap.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitFactory.h"

namespace game_tests
{
// A player creature kind for the tests: Init keeps its record and sets it up with states 1 and 2.
class TestCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;

    QORVAX_CLASS(TestCreature, Game::PlayerCreature, "GameTests.dll", "GameTests", "TestCreature")
    {
        c.VirtualMethod("Init", &TestCreature::Init);
    }
};

// Test units for actors and followers, test creatures for the player.
class TestFactory : public Game::UnitFactory
{
public:
    Game::Unit* AddActorUnit(TovraEngine::GameObject* gameObject) override;
    Game::Unit* AddPlayerCreature(TovraEngine::GameObject* gameObject) override;
    Game::Unit* AddFollowerUnit(TovraEngine::GameObject* gameObject) override;

    QORVAX_CLASS(TestFactory, Game::UnitFactory, "GameTests.dll", "GameTests", "TestFactory")
    {
        c.VirtualMethod("AddActorUnit", &TestFactory::AddActorUnit);
        c.VirtualMethod("AddPlayerCreature", &TestFactory::AddPlayerCreature);
        c.VirtualMethod("AddFollowerUnit", &TestFactory::AddFollowerUnit);
    }
};

class SpawnWorld : public UnitWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The unit layers' numbers in this world.
    static constexpr int kCreatureLayer = 9, kActorLayer = 10, kFollowerLayer = 11;
    // Records: actors 1 (value 0, kind 0: prey the alternatives replace), 2 (value 5), 3 (no
    // prefab stored); creatures 12, 13 and 1; follower 1.
    static constexpr const char* kPreyPath = "Test/Prey";
    static constexpr const char* kOtherActorPath = "Test/Other";
    static constexpr const char* kCreaturePath = "Test/Creature";
    static constexpr const char* kFollowerPath = "Test/Follower";

    // A prefab stored under the path: an object with the child named after the path, with a
    // legacy animation holding the run clip when `animated`.
    Tovra::GameObject& StorePrefab(const char* path, bool animated);
    // The path the unit's prefab was stored under (its first child's name).
    static std::string PrefabOf(Game::Unit* unit);
    Game::Unit* SpawnActor(int32_t id, TovraEngine::Vector3 at);
    Game::Unit* SpawnFollower(int32_t id, TovraEngine::Vector3 at);
    Game::Unit* SpawnCreature(int32_t id, TovraEngine::Vector3 at);
    // Destroys what the test spawned and both spawners' roots, then empties them.
    void ResetSpawners();

private:
    // What the registry and the spawner held before, kept alive by handles.
    qorvax::GCHandle m_SavedTables[4] = {};
    qorvax::GCHandle m_SavedFactory = 0;
};
} // namespace game_tests
