#pragma once
// The level's fixed spawn slots (its spawn point set): an empty slot within eight times the
// player's size counts its delay and then, a frame later, spawns from its row; at levels 2 and 3
// each empty slot stays empty unless a draw falls within the level's chance. A slot whose actor
// was removed far away is closed (its timer the largest float) and never fills again. It also
// spawns the boss into the first free ready slot and, on request, a creature at a point a frame
// later (the roar's burst).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/SpawnPointSet.h"
#include "Managed/Game/Units/SpawnRoutine.h"
#include "Managed/Game/Units/SpawnTableRow.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class SlotSpawner : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kReachFactor = 8.0f;
    static constexpr float kFollowerSize = 0.7f;
    // Setting ids: the size spread, the speed bonus's factor, divisor and highest value, the two
    // size weights and the two level chances.
    static constexpr int32_t kSpreadSetting = 1;
    static constexpr int32_t kBonusFactorSetting = 20;
    static constexpr int32_t kBonusDivisorSetting = 21;
    static constexpr int32_t kBonusMostSetting = 22;
    static constexpr int32_t kSmallWeightSetting = 200;
    static constexpr int32_t kLargeWeightSetting = 201;
    static constexpr int32_t kChanceLevel2Setting = 202;
    static constexpr int32_t kChanceLevel3Setting = 203;
    // The float setting whose value times the level index scales a burst's follower.
    static constexpr int32_t kScaleSetting = 1;

    SpawnPointSet* pointSet;
    int32_t lastLevel;
    int32_t chanceLevel2;
    int32_t chanceLevel3;
    // The level's spawn point set was missing and logged once: the level spawns nothing.
    bool setMissing;

    void ctor() { lastLevel = 1; }

    void Update();
    // Unless paused, a creature of the row at the point a frame later.
    void StartDelayedSpawn(int32_t rowId, float x, float y, float z);
    // The boss from the first empty, ready, idle slot's row; null when no slot qualifies.
    Unit* SpawnBoss();

    // A slot's spawn a frame after its delay ran out: its row's entry, then the slot free again.
    void FillSlot(SpawnSlotRecord* slot);
    // The delayed spawn's body.
    void SpawnAtPoint(int32_t rowId, TovraEngine::Vector3 at);
    // An actor of the entry's record at the slot, sized by its kind; it becomes the slot's unit.
    Unit* SpawnSlotActor(SpawnEntry* entry, SpawnSlotRecord* slot);
    // The size of a slot's actor of that kind at the player's level, and the speed bonus it gets.
    static float SlotActorSize(int32_t actorKind, float sizeFactor, float& speedBonus);

    SpawnPointSet* get_PointSet() { return pointSet; }

    QORVAX_CLASS(SlotSpawner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SlotSpawner")
    {
        c.Field("pointSet", &SlotSpawner::pointSet, qorvax::kFieldPrivate);
        c.Field("lastLevel", &SlotSpawner::lastLevel, qorvax::kFieldPrivate);
        c.Field("chanceLevel2", &SlotSpawner::chanceLevel2);
        c.Field("chanceLevel3", &SlotSpawner::chanceLevel3);
        c.Field("setMissing", &SlotSpawner::setMissing, qorvax::kFieldPrivate);
        c.Constructor(&SlotSpawner::ctor);
        c.Method("Update", &SlotSpawner::Update);
        c.Method("StartDelayedSpawn", &SlotSpawner::StartDelayedSpawn);
        c.Method("SpawnBoss", &SlotSpawner::SpawnBoss);
        c.Method("FillSlot", &SlotSpawner::FillSlot);
        c.Method("SpawnAtPoint", &SlotSpawner::SpawnAtPoint);
        c.Method("SpawnSlotActor", &SlotSpawner::SpawnSlotActor);
        c.Property("PointSet", &SlotSpawner::get_PointSet);
    }

private:
    bool LoadPointSet();
    void ApplyLevelChances(int32_t level);
    static bool IsEmpty(SpawnSlotRecord* slot);
    static bool IsClosed(SpawnSlotRecord* slot);
};

class SlotSpawnRoutine : public SpawnRoutine
{
public:
    SlotSpawner* spawner;
    SpawnSlotRecord* slot;

    void ctor(SlotSpawner* owner, SpawnSlotRecord* target)
    {
        spawner = owner;
        slot = target;
    }
    void Run() override;

    QORVAX_CLASS(SlotSpawnRoutine, SpawnRoutine, "Game.dll", "Game", "SlotSpawnRoutine")
    {
        c.Field("spawner", &SlotSpawnRoutine::spawner, qorvax::kFieldPrivate);
        c.Field("slot", &SlotSpawnRoutine::slot, qorvax::kFieldPrivate);
        c.Constructor(&SlotSpawnRoutine::ctor);
        c.VirtualMethod("Run", &SlotSpawnRoutine::Run);
    }
};

class DelayedSpawnRoutine : public SpawnRoutine
{
public:
    SlotSpawner* spawner;
    int32_t rowId;
    TovraEngine::Vector3 point;

    void ctor(SlotSpawner* owner, int32_t row, float x, float y, float z)
    {
        spawner = owner;
        rowId = row;
        point = {x, y, z};
    }
    void Run() override;

    QORVAX_CLASS(DelayedSpawnRoutine, SpawnRoutine, "Game.dll", "Game", "DelayedSpawnRoutine")
    {
        c.Field("spawner", &DelayedSpawnRoutine::spawner, qorvax::kFieldPrivate);
        c.Field("rowId", &DelayedSpawnRoutine::rowId, qorvax::kFieldPrivate);
        c.Field("point", &DelayedSpawnRoutine::point, qorvax::kFieldPrivate);
        c.Constructor(&DelayedSpawnRoutine::ctor);
        c.VirtualMethod("Run", &DelayedSpawnRoutine::Run);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SlotSpawner);
QORVAX_DESCRIBED_IN_SOURCE(Game::SlotSpawnRoutine);
QORVAX_DESCRIBED_IN_SOURCE(Game::DelayedSpawnRoutine);
