#include "Managed/Game/Units/UnitProjectile.h"

#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;

te::Object* UnitProjectile::LiveTarget()
{
    if (te::Object::op_Equality(owner, nullptr) || owner->get_Targeting() == nullptr)
        return nullptr;
    te::Object* target = owner->get_Targeting()->get_Target();
    return te::Object::op_Equality(target, nullptr) ? nullptr : target;
}

void UnitProjectile::Update()
{
    if (LiveTarget() == nullptr)
    {
        DestroySelf();
        return;
    }
    Projectile::Update();
}

void UnitProjectile::OnHit(te::Collider* other, int32_t)
{
    if (te::Object::op_Equality(owner, nullptr) || te::Object::op_Equality(other, nullptr))
        return;
    Unit* touched = UnitSpawner::get_Instance()->GetUnit(other->get_gameObject()->GetInstanceID());
    if (touched == nullptr || static_cast<te::Object*>(touched) != LiveTarget())
        return;
    PlayHitEffects(effect != nullptr ? effect->hitEffects : nullptr, get_transform());
    DestroySelf();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitProjectile);
