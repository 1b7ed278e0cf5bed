#include "Managed/Game/Screens/EffectSpawner.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/SpawnedEffect.h"

namespace Game
{
namespace te = TovraEngine;

bool EffectSpawner::EnsureRoot()
{
    if (te::Object::op_Equality(root, nullptr))
    {
        root = qorvax::New<te::GameObject>(qorvax::StringNew(Literals::kObjectProjectileRoot));
        te::Object::DontDestroyOnLoad(root);
    }
    return !te::Object::op_Equality(root, nullptr);
}

void EffectSpawner::DestroyRoot()
{
    if (!te::Object::op_Equality(root, nullptr))
        te::Object::Destroy(root);
    root = nullptr;
}

EffectFollower* EffectSpawner::SpawnFollowEffect(Unit* unit, AttackDescription* description)
{
    if (te::Object::op_Equality(unit, nullptr) || description == nullptr || !EnsureRoot())
        return nullptr;
    SpawnedEffect* spawned = NamedObjectSpawner::get_Instance()->Spawn(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                                                       description->prefabName, 1.0f, 2);
    if (te::Object::op_Equality(spawned, nullptr))
        return nullptr;
    auto* follower = spawned->get_gameObject()->AddComponent<EffectFollower>();
    follower->SetUnit(unit);
    return follower;
}

UnitProjectile* EffectSpawner::SpawnProjectile(Unit* unit, AttackDescription* description, float x, float y, float z)
{
    if (te::Object::op_Equality(unit, nullptr) || description == nullptr || !EnsureRoot())
        return nullptr;
    te::Transform* point = TransformUtil::FindDescendantByName(unit->get_transform(), description->pointName);
    if (te::Object::op_Equality(point, nullptr))
        return nullptr;
    const te::Vector3 from = point->get_position();
    SpawnedEffect* spawned = NamedObjectSpawner::get_Instance()->Spawn(from.x, from.y, from.z, 0.0f, 0.0f, 0.0f,
                                                                       1.0f, description->prefabName, 1.0f, 2);
    if (te::Object::op_Equality(spawned, nullptr))
        return nullptr;
    auto* projectile = spawned->get_gameObject()->AddComponent<UnitProjectile>();
    projectile->SetOwner(unit);
    UnitDataRecord* data = unit->get_Data();
    projectile->SetSideFlag(data != nullptr && data->value2 != 0 ? 0 : 1);
    projectile->SetAttack(description);
    auto* arc = qorvax::New<ArcMotion>();
    arc->SetPosition(from.x, from.y, from.z);
    arc->SetTarget(x, y, z);
    arc->SetSpeed(description->speed);
    arc->Resume();
    projectile->motion = arc;
    return projectile;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::EffectSpawner);
