#pragma once
// The stream of creatures around the player: every half second, while spawning is allowed and the
// level goal is not nearly reached, one attempt a frame later places an actor of the level's spawn
// row on a ring of five times the player's size, sized near the player (bigger ones only while
// few are), never outside the play area. It also spawns on request (the spawn-behind state).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/SpawnRoutine.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class CreatureSpawner : public TovraEngine::QorvaxBehaviour
{
public:
    using UnitList = qorvax::List<Unit*>;

    static constexpr float kRingFactor = 5.0f;
    static constexpr float kSpawnHeight = 100.0f;
    // Setting ids: the size spread in percent of the player's size, the most creatures alive.
    static constexpr int32_t kSpreadSetting = 1;
    static constexpr int32_t kMostSetting = 2;

    float interval;
    float distance;
    float timer;
    int32_t biggerCount;
    int32_t followerCount;
    UnitList* spawned;

    void ctor()
    {
        interval = 0.5f;
        distance = 6.0f;
        spawned = qorvax::New<UnitList>();
    }

    // An actor (returned) or a follower (null returned) of an entry drawn from the row at the
    // point; null while paused, for a missing row (logged) and when no entry is drawn.
    Unit* SpawnAt(int32_t rowId, float x, float y, float z, float size);
    void Update();
    // One attempt of the stream; its coroutine runs it a frame after the count.
    void Attempt();

    UnitList* get_Spawned() { return spawned; }

    QORVAX_CLASS(CreatureSpawner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "CreatureSpawner")
    {
        c.Field("interval", &CreatureSpawner::interval);
        c.Field("distance", &CreatureSpawner::distance);
        c.Field("timer", &CreatureSpawner::timer, qorvax::kFieldPrivate);
        c.Field("biggerCount", &CreatureSpawner::biggerCount, qorvax::kFieldPrivate);
        c.Field("followerCount", &CreatureSpawner::followerCount, qorvax::kFieldPrivate);
        c.Field("spawned", &CreatureSpawner::spawned, qorvax::kFieldPrivate);
        c.Constructor(&CreatureSpawner::ctor);
        c.Method("SpawnAt", &CreatureSpawner::SpawnAt);
        c.Method("Update", &CreatureSpawner::Update);
        c.Method("Attempt", &CreatureSpawner::Attempt);
        c.Property("Spawned", &CreatureSpawner::get_Spawned);
    }

private:
    void Count();
};

class CreatureSpawnRoutine : public SpawnRoutine
{
public:
    CreatureSpawner* spawner;

    void ctor(CreatureSpawner* owner) { spawner = owner; }
    void Run() override;

    QORVAX_CLASS(CreatureSpawnRoutine, SpawnRoutine, "Game.dll", "Game", "CreatureSpawnRoutine")
    {
        c.Field("spawner", &CreatureSpawnRoutine::spawner, qorvax::kFieldPrivate);
        c.Constructor(&CreatureSpawnRoutine::ctor);
        c.VirtualMethod("Run", &CreatureSpawnRoutine::Run);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureSpawner);
QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureSpawnRoutine);
