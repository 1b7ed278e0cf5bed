#include "Managed/Game/Units/CreatureSpawner.h"

#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

Unit* CreatureSpawner::SpawnAt(int32_t rowId, float x, float y, float z, float size)
{
    if (spawning::IsGated())
        return nullptr;
    SpawnTableRow* row = spawning::SpawnRow(rowId, "CreatureSpawner");
    SpawnEntry* entry = row == nullptr ? nullptr : row->PickEntry();
    if (entry == nullptr)
        return nullptr;
    if (entry->kind == 1)
    {
        Unit* actor = spawning::SpawnActor(entry->recordId, size, 0.0f, {x, y, z}, te::Quaternion::get_identity());
        if (actor != nullptr)
            spawned->Add(actor);
        return actor;
    }
    if (Unit* follower = spawning::SpawnFollower(entry->recordId, 1.0f, {x, y, z}))
        spawned->Add(follower);
    return nullptr;
}

void CreatureSpawner::Update()
{
    SpawnDirector* director = SpawnDirector::get_StoredInstance();
    if (te::Object::op_Equality(director, nullptr) || !director->CanSpawn() ||
        GameFlow::get_Instance()->IsLevelGoalNearlyReached())
        return;
    timer += bt::FrameTime();
    if (timer < interval)
        return;
    timer = 0.0f;
    Count();
    StartCoroutine_Auto(qorvax::New<CreatureSpawnRoutine>(this));
}

void CreatureSpawner::Count()
{
    biggerCount = 0;
    followerCount = 0;
    const float playerSize = spawning::PlayerSize();
    for (int32_t i = spawned->get_Count() - 1; i >= 0; --i)
        if (!Unit::IsAlive(spawned->get_Item(i)))
            spawned->RemoveAt(i);
    for (int32_t i = 0; i < spawned->get_Count(); ++i)
    {
        Unit* unit = spawned->get_Item(i);
        if (bt::As<ActorUnit>(unit) == nullptr)
            ++followerCount;
        else if (bt::SizeOf(unit) > playerSize)
            ++biggerCount;
    }
}

void CreatureSpawner::Attempt()
{
    Unit* player = spawning::Player();
    CompositeRecord* level = GameFlow::get_Instance()->get_LevelRecord();
    if (player == nullptr || level == nullptr)
        return;
    const float playerSize = bt::SizeOf(player);
    const float angle = te::Random::Range(0.0f, 360.0f);
    distance = playerSize * kRingFactor;
    te::Vector3 point = spawning::PointAround(bt::PositionOf(player), angle, distance);
    point.y = kSpawnHeight;
    const int32_t most = spawning::Setting(kMostSetting);
    PlayArea* area = PlayArea::get_StoredInstance();
    if (spawning::IsGated() || spawned->get_Count() >= most || te::Object::op_Equality(area, nullptr) ||
        !area->IsInside(point.x, point.z))
        return;
    SpawnTableRow* row = spawning::SpawnRow(level->get_SpawnTableId(), "CreatureSpawner");
    SpawnEntry* entry = row == nullptr ? nullptr : row->PickEntry();
    if (entry == nullptr || entry->kind != 1)
        return;
    const float spread = float(spawning::Setting(kSpreadSetting)) * (playerSize / 100.0f);
    float low = playerSize - spread - 0.1f, high = playerSize;
    if (biggerCount < most / 3 && te::Random::RangeInt(0, 2) == 0)
    {
        low = playerSize + 0.1f;
        high = playerSize + spread + 0.1f;
    }
    const float size = spawning::RoundToTenth(te::Random::Range(low, high));
    if (Unit* actor = spawning::SpawnActor(entry->recordId, size, 0.0f, point, te::Quaternion::get_identity()))
        spawned->Add(actor);
}

void CreatureSpawnRoutine::Run()
{
    if (!te::Object::op_Equality(spawner, nullptr))
        spawner->Attempt();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CreatureSpawner);
QORVAX_DESCRIBE_CLASS(Game::CreatureSpawnRoutine);
