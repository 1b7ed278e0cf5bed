#include "Managed/Game/Units/SpawnRules.h"

#include <string>

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/SpawnTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace spawning
{
namespace te = TovraEngine;

int32_t Setting(int32_t id)
{
    ConstantTable* table = DataTableRegistry::get_Instance()->get_ConstantTable();
    return table == nullptr ? 0 : table->GetValue(id);
}

float FloatSetting(int32_t id)
{
    ConstantTable* table = DataTableRegistry::get_Instance()->get_ConstantTable();
    return table == nullptr ? 0.0f : table->GetSecondValue(id);
}

Unit* Player()
{
    Unit* player = GameFlow::get_Instance()->get_PlayerUnit();
    return te::Object::op_Equality(player, nullptr) ? nullptr : player;
}

float PlayerSize()
{
    Unit* player = Player();
    return player == nullptr ? 0.0f : behaviour::SizeOf(player);
}

int32_t PlayerLevel()
{
    PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
    if (te::Object::op_Equality(player, nullptr) || player->get_Profile() == nullptr ||
        player->get_Profile()->levelState == nullptr)
        return 1;
    return player->get_Profile()->levelState->get_Level();
}

float RoundToTenth(float value) { return te::Mathf::Round(value / 0.1f) * 0.1f; }

te::Vector3 PointAround(te::Vector3 centre, float degrees, float distance)
{
    const te::Vector3 side = te::Quaternion::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}) * te::Vector3{1.0f, 0.0f, 0.0f};
    return centre + side * distance;
}

float FlatDistance(te::Vector3 a, te::Vector3 b)
{
    return te::Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}

Unit* SpawnActor(int32_t recordId, float size, float speedBonus, te::Vector3 at, te::Quaternion rotation)
{
    auto* settings = qorvax::New<ActorSpawnSettings>();
    settings->id = recordId;
    settings->size = size;
    settings->speedBonus = speedBonus;
    return UnitSpawner::get_Instance()->Spawn(settings, at.x, at.y, at.z, rotation.x, rotation.y, rotation.z,
                                              rotation.w);
}

Unit* SpawnFollower(int32_t recordId, float size, te::Vector3 at)
{
    auto* settings = qorvax::New<FollowerSpawnSettings>();
    settings->dataId = recordId;
    settings->size = size;
    return UnitSpawner::get_Instance()->SpawnFollower(settings, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
}

SpawnTableRow* SpawnRow(int32_t id, const char* caller)
{
    SpawnTable* table = DataTableRegistry::get_Instance()->get_SpawnTable();
    SpawnTableRow* row = table == nullptr ? nullptr : table->Get(id);
    if (row == nullptr)
        te::Debug::LogError(qorvax::StringNew(std::string(caller) + ": no spawn row " + std::to_string(id)));
    return row;
}

bool IsGated()
{
    SpawnDirector* director = SpawnDirector::get_StoredInstance();
    return te::Object::op_Equality(director, nullptr) || director->get_Paused();
}
} // namespace spawning
} // namespace Game
