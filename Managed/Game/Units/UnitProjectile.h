#pragma once
// The hit side of a unit's projectile: it hits only its owner's current target (passing through
// every other unit), plays the attack's hit effects there and goes. It also goes at its next step
// once its owner or the owner's target is gone, even in flight.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/Projectile.h"

namespace Game
{
class UnitProjectile : public Projectile
{
public:
    void SetOwner(Unit* unit) { owner = unit; }
    void SetAttack(AttackDescription* attack) { effect = attack; }
    Unit* get_Owner() { return owner; }
    AttackDescription* get_Attack() { return effect; }

    void Start() { InvokeHookA(); }
    void Update() override;
    void OnHit(TovraEngine::Collider* other, int32_t phase) override;

    QORVAX_CLASS(UnitProjectile, Projectile, "Game.dll", "Game", "UnitProjectile")
    {
        c.Method("SetOwner", &UnitProjectile::SetOwner);
        c.Method("SetAttack", &UnitProjectile::SetAttack);
        c.Property("Owner", &UnitProjectile::get_Owner);
        c.Property("Attack", &UnitProjectile::get_Attack);
        c.Method("Start", &UnitProjectile::Start);
        c.VirtualMethod("Update", &UnitProjectile::Update);
        c.VirtualMethod("OnHit", &UnitProjectile::OnHit);
    }

private:
    // The owner's current target; null when the owner or its target is gone.
    TovraEngine::Object* LiveTarget();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitProjectile);
