#include "Managed/Game/Units/UnitSpawner.h"

#include <string>

#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/UnitLayer.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
namespace te = TovraEngine;

Unit* UnitSpawner::GetUnit(int32_t id)
{
    Unit* unit = nullptr;
    allUnits->TryGetValue(id, unit);
    return unit;
}

bool UnitSpawner::EnsureRoot()
{
    if (te::Object::op_Equality(root, nullptr))
    {
        root = qorvax::New<te::GameObject>(qorvax::StringNew(Literals::kObjectUnitRoot));
        te::Object::DontDestroyOnLoad(root);
    }
    return !te::Object::op_Equality(root, nullptr);
}

Unit* UnitSpawner::Create(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry, float rz,
                          float rw)
{
    if (!EnsureRoot())
        return nullptr;
    return factory->CreateMain(settings, px, py, pz, rx, ry, rz, rw, root->get_transform());
}

Unit* UnitSpawner::Spawn(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry, float rz,
                         float rw)
{
    const te::Vector3 at = {px, py, pz};
    return Keep(Create(settings, px, py, pz, rx, ry, rz, rw), mainGroup, &at);
}

Unit* UnitSpawner::CreatePlayer(CreatureProfile* profile, float px, float py, float pz, float rx, float ry, float rz,
                                float rw)
{
    if (!EnsureRoot())
        return nullptr;
    return factory->CreateGroupA(profile, px, py, pz, rx, ry, rz, rw, root->get_transform());
}

Unit* UnitSpawner::SpawnPlayer(CreatureProfile* profile, float px, float py, float pz, float rx, float ry, float rz,
                               float rw)
{
    const te::Vector3 at = {px, py, pz};
    return Keep(CreatePlayer(profile, px, py, pz, rx, ry, rz, rw), groupA, &at);
}

Unit* UnitSpawner::CreateFollower(FollowerSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                                  float rz, float rw)
{
    if (settings == nullptr)
    {
        te::Debug::LogError(qorvax::StringLiteral("UnitSpawner: no follower spawn settings"));
        return nullptr;
    }
    FollowerDataTable* table = DataTableRegistry::get_Instance()->get_FollowerDataTable();
    FollowerDataRecord* record = table != nullptr ? table->GetById(settings->dataId) : nullptr;
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("UnitSpawner: no follower record " + std::to_string(settings->dataId)));
        return nullptr;
    }
    if (!EnsureRoot())
        return nullptr;
    return factory->Build(record, record->text1, settings, px, py, pz, rx, ry, rz, rw, root->get_transform(),
                          &UnitFactory::AddFollowerUnit);
}

Unit* UnitSpawner::SpawnFollower(FollowerSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                                 float rz, float rw)
{
    Unit* unit = Keep(CreateFollower(settings, px, py, pz, rx, ry, rz, rw), groupB, nullptr);
    // A follower placed in the level rises out of the ground before it follows.
    if (unit != nullptr)
        unit->ChangeState(UnitState::Rising, nullptr);
    return unit;
}

Unit* UnitSpawner::Keep(Unit* unit, UnitMap* group, const te::Vector3* anchor)
{
    if (te::Object::op_Equality(unit, nullptr))
        return nullptr;
    if (anchor != nullptr)
        unit->SetAnchor(anchor->x, anchor->y, anchor->z);
    const int32_t id = unit->get_gameObject()->GetInstanceID();
    if (!Register(id, unit))
    {
        te::Debug::LogError(qorvax::StringNew("UnitSpawner: the id " + std::to_string(id) +
                                              " is registered already; the new unit is destroyed"));
        te::Object::Destroy(unit->get_gameObject());
        return nullptr;
    }
    group->Add(id, unit);
    return unit;
}

bool UnitSpawner::Register(int32_t id, Unit* unit)
{
    if (allUnits->ContainsKey(id))
        return false;
    allUnits->Add(id, unit);
    return true;
}

void UnitSpawner::RemoveById(int32_t id)
{
    Unit* unit = nullptr;
    if (!allUnits->TryGetValue(id, unit))
        return;
    if (!te::Object::op_Equality(unit, nullptr))
        te::Object::Destroy(unit->get_gameObject());
    // An id sits in one group at most; the entry of a unit destroyed elsewhere goes too.
    groupA->Remove(id);
    mainGroup->Remove(id);
    groupB->Remove(id);
    allUnits->Remove(id);
}

void UnitSpawner::Despawn(Unit* unit)
{
    if (te::Object::op_Equality(unit, nullptr))
        return;
    RemoveById(unit->get_gameObject()->GetInstanceID());
}

void UnitSpawner::DestroyAll()
{
    allUnits->ForEach([](int32_t, Unit* unit) {
        if (!te::Object::op_Equality(unit, nullptr))
            te::Object::Destroy(unit->get_gameObject());
    });
    allUnits->Clear();
    mainGroup->Clear();
    groupB->Clear();
}

void UnitSpawner::DestroyMainGroup()
{
    allUnits->ForEach([](int32_t, Unit* unit) {
        if (!te::Object::op_Equality(unit, nullptr) && unit->get_Data() != nullptr && unit->get_Data()->familyTag == 1)
            Unit::DestroyUnit(unit);
    });
    mainGroup->Clear();
}

void UnitSpawner::SetPaused(bool paused)
{
    allUnits->ForEach([paused](int32_t, Unit* unit) {
        if (Unit::IsAlive(unit) && unit->get_Animator() != nullptr)
            unit->get_Animator()->Pause(paused);
    });
}

bool UnitSpawner::HasLiveIn(UnitMap* group)
{
    bool found = false;
    group->ForEach([&found](int32_t, Unit* unit) { found = found || Unit::IsAlive(unit); });
    return found;
}

void UnitSpawner::SetLayerAndName(te::GameObject* gameObject, int32_t layerKind)
{
    const std::string member = qorvax::EnumToString(qorvax::ClassOf<UnitLayer>(), layerKind);
    gameObject->set_layer(te::LayerMask::NameToLayer(qorvax::StringNew(member)));
    gameObject->set_name(qorvax::StringFormat(Literals::kUnitObjectNamePattern,
                                              {qorvax::StringNew(member),
                                               qorvax::BoxValue(gameObject->GetInstanceID())}));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitSpawner);
