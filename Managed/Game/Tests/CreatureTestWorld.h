#pragma once
// The actor world with the real player creature: the registry's value, level, action and unit
// kind tables of a few records (60 s of starvation, 3 experience per level, three levels, one
// eat action of 1.2 s), a creature of the test's record and profile set up through its own Init
// with the real creature states and every clip they play, logging every state it is asked for,
// and a main camera looking down at the ground.
#include <vector>

#include "Kits/Qorvax/Heap.h"
#include "Managed/Game/Tests/ActorTestWorld.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/TovraEngine/Camera.h"

namespace game_tests
{
class LoggedCreature : public Game::PlayerCreature
{
public:
    qorvax::List<int32_t>* asked;

    void ChangeState(int32_t code, qorvax::Object* argument) override;

    QORVAX_CLASS(LoggedCreature, Game::PlayerCreature, "GameTests.dll", "GameTests", "LoggedCreature")
    {
        c.Field("asked", &LoggedCreature::asked);
        c.VirtualMethod("ChangeState", &LoggedCreature::ChangeState);
    }
};

// The three level records: size, camera value, speed factor, panel value and stage value by level.
struct CreatureLevelRow
{
    int32_t level;
    float size, camera, speedFactor;
    int32_t panel;
    float stage;
};
inline constexpr CreatureLevelRow kCreatureLevels[] = {
    {1, 1.0f, 6.0f, 1.0f, 11, 0.0f}, {2, 1.5f, 8.0f, 1.25f, 12, 5.0f}, {3, 2.0f, 10.0f, 1.5f, 13, 6.0f}};

class CreatureWorld : public ActorWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr int32_t kStarveSeconds = 60;
    static constexpr int32_t kExperiencePerLevel = 3;
    static constexpr int32_t kEatActionId = 50;
    static constexpr float kEatSeconds = 1.2f;
    static constexpr float kCreatureSpeed = 4.0f;
    // The scale value (global setting 1, a float) the rescale multiplies by.
    static constexpr float kScaleValue = 0.5f;

    // A creature record of speed 4, factors 1, margin 0 and one skill naming the eat action's kind.
    static Game::CreatureRecord* CreatureRecordOf(int32_t id);
    // A profile at the level.
    static Game::CreatureProfile* ProfileAt(int32_t level);
    // The creature through its own Init at the point facing +z, base size 0, its first state
    // entered; also the run controller's player.
    LoggedCreature* MakeCreature(const char* name, TovraEngine::Vector3 at, Game::CreatureProfile* profile = nullptr);
    // An orthographic main camera at the point, turned by the Euler angles.
    TovraEngine::Camera* MakeMainCamera(TovraEngine::Vector3 at, TovraEngine::Vector3 euler);
    static std::vector<int32_t> TakeAsked(LoggedCreature* creature);
    // Effect objects alive under the prefab path (the world stores the creature's visuals).
    static int Visuals(const char* path);
    using ActorWorld::TakeAsked;

private:
    qorvax::GCHandle m_SavedTables[4] = {};
};
} // namespace game_tests
