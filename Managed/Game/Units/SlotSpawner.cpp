#include "Managed/Game/Units/SlotSpawner.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/RewardRandom.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

bool SlotSpawner::IsEmpty(SpawnSlotRecord* slot) { return te::Object::op_Equality(slot->unit, nullptr); }

bool SlotSpawner::IsClosed(SpawnSlotRecord* slot) { return slot->timer == std::numeric_limits<float>::max(); }

void SlotSpawner::Update()
{
    SpawnDirector* director = SpawnDirector::get_StoredInstance();
    Unit* player = spawning::Player();
    if (spawning::IsGated() || player == nullptr || !director->CanSpawn())
        return;
    if (pointSet == nullptr)
    {
        LoadPointSet();
        return;
    }
    const int32_t level = spawning::PlayerLevel();
    if (level != lastLevel)
    {
        lastLevel = level;
        ApplyLevelChances(level);
    }
    const te::Vector3 centre = bt::PositionOf(player);
    const float reach = bt::SizeOf(player) * kReachFactor;
    qorvax::List<SpawnSlotRecord*>* slots = pointSet->get_Slots();
    for (int32_t i = 0; i < slots->get_Count(); ++i)
    {
        SpawnSlotRecord* slot = slots->get_Item(i);
        if (!IsEmpty(slot) || slot->busy || (level > 1 && slot->suppressed) || IsClosed(slot) ||
            spawning::FlatDistance({slot->x, slot->y, slot->z}, centre) > reach)
            continue;
        slot->timer += bt::FrameTime();
        if (slot->timer < slot->delay)
            continue;
        slot->busy = true;
        StartCoroutine_Auto(qorvax::New<SlotSpawnRoutine>(this, slot));
    }
}

bool SlotSpawner::LoadPointSet()
{
    CompositeRecord* level = GameFlow::get_Instance()->get_LevelRecord();
    SpawnPointSetTable* table = DataTableRegistry::get_Instance()->get_SpawnPointSetTable();
    SpawnPointSet* set = level == nullptr || table == nullptr ? nullptr : table->Get(level->get_SpawnPointId());
    if (set == nullptr)
    {
        if (!setMissing)
            te::Debug::LogError(qorvax::StringNew(
                "SlotSpawner: no spawn point set " +
                (level == nullptr ? std::string("(no stage record)") : std::to_string(level->get_SpawnPointId())) +
                "; the level's slots stay empty"));
        setMissing = true;
        return false;
    }
    chanceLevel2 = spawning::Setting(kChanceLevel2Setting);
    chanceLevel3 = spawning::Setting(kChanceLevel3Setting);
    qorvax::List<SpawnSlotRecord*>* slots = set->get_Slots();
    for (int32_t i = 0; i < slots->get_Count(); ++i)
    {
        SpawnSlotRecord* slot = slots->get_Item(i);
        // Not ready: closed from the start (the largest float is the closed mark, never a delay).
        slot->timer = slot->startsReady ? 0.0f : std::numeric_limits<float>::max();
        slot->unit = nullptr;
        slot->busy = false;
        slot->suppressed = false;
    }
    pointSet = set;
    return true;
}

void SlotSpawner::ApplyLevelChances(int32_t level)
{
    qorvax::List<SpawnSlotRecord*>* slots = pointSet->get_Slots();
    for (int32_t i = 0; i < slots->get_Count(); ++i)
    {
        SpawnSlotRecord* slot = slots->get_Item(i);
        if (!IsEmpty(slot))
            continue;
        slot->suppressed = false;
        if (level == 2 || level == 3)
            slot->suppressed = (level == 2 ? chanceLevel2 : chanceLevel3) < te::Random::RangeInt(0, 100);
    }
}

void SlotSpawner::FillSlot(SpawnSlotRecord* slot)
{
    if (!spawning::IsGated())
    {
        SpawnTableRow* row = spawning::SpawnRow(slot->spawnRowId, "SlotSpawner");
        if (SpawnEntry* entry = row == nullptr ? nullptr : row->PickEntry())
        {
            if (entry->kind == 1)
                SpawnSlotActor(entry, slot);
            else if (entry->kind == 2)
                spawning::SpawnFollower(entry->recordId, kFollowerSize, {slot->x, slot->y, slot->z});
        }
    }
    slot->timer = 0.0f;
    slot->busy = false;
}

float SlotSpawner::SlotActorSize(int32_t actorKind, float sizeFactor, float& speedBonus)
{
    speedBonus = 0.0f;
    switch (actorKind)
    {
    case 1:
    case 4:
    case 5:
        return 0.65f;
    case 3:
        return sizeFactor;
    case 8:
        return 0.7f;
    default:
        break;
    }
    auto* weights = qorvax::New<qorvax::List<int32_t>>();
    weights->Add(spawning::Setting(kSmallWeightSetting));
    weights->Add(spawning::Setting(kLargeWeightSetting));
    const int32_t index = RewardRandom::PickWeighted(weights) == 1 ? 1 : 0;
    static constexpr float kSizes[2][3] = {{0.7f, 1.3f, 2.2f}, {1.3f, 2.2f, 3.71f}};
    const int32_t level = spawning::PlayerLevel();
    float size = level >= 1 && level <= 3 ? kSizes[index][level - 1] : 1.0f;
    const int32_t divisor = spawning::Setting(kBonusDivisorSetting);
    if (divisor == 0)
    {
        te::Debug::LogError(qorvax::StringLiteral("SlotSpawner: the speed bonus's divisor (setting 21) is 0; no bonus"));
    }
    else
    {
        const int64_t earned = GameDataHub::get_Instance()->get_PlayerData()->GetCounterE();
        speedBonus = std::min(float(earned / divisor * spawning::Setting(kBonusFactorSetting)),
                              float(spawning::Setting(kBonusMostSetting)));
    }
    if (actorKind == 6)
        size = 0.7f;
    else if (actorKind == 7)
        size = sizeFactor;
    return size;
}

Unit* SlotSpawner::SpawnSlotActor(SpawnEntry* entry, SpawnSlotRecord* slot)
{
    ActorKindTable* table = DataTableRegistry::get_Instance()->get_ActorKindTable();
    ActorKindRecord* record = table == nullptr ? nullptr : table->Get(entry->recordId);
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("SlotSpawner: no actor kind record " + std::to_string(entry->recordId)));
        return nullptr;
    }
    float speedBonus = 0.0f;
    const float size = SlotActorSize(record->actorKind, record->value3, speedBonus);
    Unit* unit = spawning::SpawnActor(entry->recordId, size, speedBonus, {slot->x, slot->y, slot->z},
                                      te::Quaternion::get_identity());
    if (unit == nullptr)
        return nullptr;
    slot->unit = unit;
    if (auto* actor = bt::As<ActorUnit>(unit))
        actor->set_Slot(slot);
    return unit;
}

Unit* SlotSpawner::SpawnBoss()
{
    if (pointSet == nullptr)
        return nullptr;
    qorvax::List<SpawnSlotRecord*>* slots = pointSet->get_Slots();
    for (int32_t i = 0; i < slots->get_Count(); ++i)
    {
        SpawnSlotRecord* slot = slots->get_Item(i);
        if (!IsEmpty(slot) || !slot->startsReady || slot->busy)
            continue;
        slot->busy = true;
        SpawnTableRow* row = spawning::SpawnRow(slot->spawnRowId, "SlotSpawner");
        SpawnEntry* entry = row == nullptr ? nullptr : row->PickEntry();
        return entry == nullptr ? nullptr : SpawnSlotActor(entry, slot);
    }
    return nullptr;
}

void SlotSpawner::StartDelayedSpawn(int32_t rowId, float x, float y, float z)
{
    if (!spawning::IsGated())
        StartCoroutine_Auto(qorvax::New<DelayedSpawnRoutine>(this, rowId, x, y, z));
}

void SlotSpawner::SpawnAtPoint(int32_t rowId, te::Vector3 at)
{
    Unit* player = spawning::Player();
    if (spawning::IsGated() || player == nullptr)
        return;
    SpawnTableRow* row = spawning::SpawnRow(rowId, "SlotSpawner");
    SpawnEntry* entry = row == nullptr ? nullptr : row->PickEntry();
    if (entry == nullptr)
        return;
    if (entry->kind == 1)
    {
        const float playerSize = bt::SizeOf(player);
        const float spread = float(spawning::Setting(kSpreadSetting)) * playerSize / 100.0f;
        const float size = spawning::RoundToTenth(te::Random::Range(playerSize - spread, playerSize + spread));
        spawning::SpawnActor(entry->recordId, size, 0.0f, at, te::Quaternion::AngleAxis(180.0f, {0.0f, 1.0f, 0.0f}));
        return;
    }
    FollowerDataTable* followers = DataTableRegistry::get_Instance()->get_FollowerDataTable();
    FollowerDataRecord* record = followers == nullptr ? nullptr : followers->GetById(entry->recordId);
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("SlotSpawner: no follower record " + std::to_string(entry->recordId)));
        return;
    }
    const int32_t levelIndex = GameFlow::get_Instance()->get_LevelIndex();
    const float scale = levelIndex <= 0 ? 1.0f : float(levelIndex) * spawning::FloatSetting(kScaleSetting);
    const float ratio = record->value3 / scale;
    if (ratio > 0.2f && ratio < 3.0f)
        spawning::SpawnFollower(entry->recordId, 1.0f, at);
}

void SlotSpawnRoutine::Run()
{
    if (!te::Object::op_Equality(spawner, nullptr))
        spawner->FillSlot(slot);
}

void DelayedSpawnRoutine::Run()
{
    if (!te::Object::op_Equality(spawner, nullptr))
        spawner->SpawnAtPoint(rowId, point);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SlotSpawner);
QORVAX_DESCRIBE_CLASS(Game::SlotSpawnRoutine);
QORVAX_DESCRIBE_CLASS(Game::DelayedSpawnRoutine);
