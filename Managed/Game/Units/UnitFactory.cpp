#include "Managed/Game/Units/UnitFactory.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void LogFailure(const std::string& what)
{
    te::Debug::LogError(qorvax::StringNew("UnitFactory: " + what));
}
} // namespace

Unit* UnitFactory::CreateMain(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                              float rz, float rw, te::Transform* parent)
{
    ActorKindTable* table = DataTableRegistry::get_Instance()->get_ActorKindTable();
    if (table == nullptr || settings == nullptr)
        return nullptr;
    ActorKindRecord* record = table->Get(settings->id);
    if (record == nullptr)
    {
        LogFailure("no actor kind record " + std::to_string(settings->id));
        return nullptr;
    }
    if (te::Object::op_Equality(parent, nullptr))
        return nullptr;
    return Build(record, ActorPrefabPath(record), settings, px, py, pz, rx, ry, rz, rw, parent,
                 &UnitFactory::AddActorUnit);
}

Unit* UnitFactory::CreateGroupA(CreatureProfile* settings, float px, float py, float pz, float rx, float ry,
                                float rz, float rw, te::Transform* parent)
{
    CreatureTable* table = DataTableRegistry::get_Instance()->get_CreatureTable();
    if (table == nullptr || settings == nullptr)
        return nullptr;
    CreatureRecord* record = table->Get(settings->creatureId);
    if (record == nullptr)
    {
        LogFailure("no creature record " + std::to_string(settings->creatureId));
        return nullptr;
    }
    if (te::Object::op_Equality(parent, nullptr))
        return nullptr;
    return Build(record, record->text1, settings, px, py, pz, rx, ry, rz, rw, parent,
                 &UnitFactory::AddPlayerCreature);
}

qorvax::String* UnitFactory::ActorPrefabPath(ActorKindRecord* record)
{
    if (record->value > 1 || record->actorKind != 0)
        return record->text1;
    PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
    if (te::Object::op_Equality(player, nullptr) || player->get_Record() == nullptr)
        return record->text1;
    switch (player->get_Record()->id)
    {
    case 13:
        return qorvax::StringNew(Literals::kPrefabPreyAlternativeA);
    case 12:
        return qorvax::StringNew(Literals::kPrefabPreyAlternativeB);
    default:
        return record->text1;
    }
}

Unit* UnitFactory::Build(UnitDataRecord* record, qorvax::String* prefabPath, qorvax::Object* settings, float px,
                         float py, float pz, float rx, float ry, float rz, float rw, te::Transform* parent,
                         Unit* (UnitFactory::*addUnit)(te::GameObject*))
{
    te::GameObject* made = ResourceUtil::LoadAndInstantiate(prefabPath);
    if (made == nullptr)
    {
        LogFailure("no unit prefab '" + (prefabPath != nullptr ? prefabPath->ToUTF8() : std::string()) + "'");
        return nullptr;
    }
    TransformUtil::AttachAndReset(made->get_transform(), parent);
    UnitSpawner::SetLayerAndName(made, record->familyTag);
    Unit* unit = (this->*addUnit)(made);
    if (unit != nullptr && unit->Init(record, settings, px, py, pz, rx, ry, rz, rw))
        return unit;
    te::Object::Destroy(made);
    return nullptr;
}

Unit* UnitFactory::AddActorUnit(te::GameObject* gameObject) { return gameObject->AddComponent<ActorUnit>(); }

Unit* UnitFactory::AddPlayerCreature(te::GameObject* gameObject)
{
    return gameObject->AddComponent<PlayerCreature>();
}

Unit* UnitFactory::AddFollowerUnit(te::GameObject* gameObject) { return gameObject->AddComponent<FollowerUnit>(); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitFactory);
QORVAX_DESCRIBE_CLASS(Game::PlainUnitFactory);
