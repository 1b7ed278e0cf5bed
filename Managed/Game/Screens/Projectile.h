#pragma once
// A fired object flying along its motion: each frame it steps the motion, turns toward its travel
// about the vertical axis and moves to the motion's new point; it destroys itself in the frame it
// finds the flight ended. Trigger relays on its colliders report contacts to OnHit, which kinds of
// projectile override. Three side flags say whose side fired it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"
#include "Managed/Game/Screens/AttackDescription.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{

class Projectile : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kSideFlagCount = 3;

    UnitMotion* motion;
    qorvax::Array<bool>* sideFlags;
    Unit* owner;
    AttackDescription* effect;

    void ctor() { sideFlags = qorvax::NewArray<bool>(kSideFlagCount); }

    // An index outside the flags raises the index error.
    void SetSideFlag(int32_t index);
    // False for any index outside the flags.
    bool GetSideFlag(int32_t index);

    // A trigger relay on every collider of the hierarchy, reporting to OnHit.
    virtual void AttachRelays();
    // The flight step; without a motion the projectile has nothing to follow and goes.
    virtual void Update();
    virtual void DestroySelf();
    // The trigger handler the relays call, with the phase of the contact (0, 1, 2).
    virtual void OnHit(TovraEngine::Collider* other, int32_t phase);

    // The entries in order: kind 0 spawns the named effect at the transform's position with its
    // local x scale (removed once it has played), kind 1 plays the named sound with the entry's
    // flag, other kinds are skipped. A null list raises the null-reference error before anything
    // plays.
    static void PlayHitEffects(AttackDescription::HitEffectList* entries, TovraEngine::Transform* at);

    void InvokeHookA() { AttachRelays(); }
    void InvokeHookB() { Update(); }
    void InvokeHookC() { DestroySelf(); }

    QORVAX_CLASS(Projectile, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "Projectile")
    {
        c.Field("motion", &Projectile::motion, qorvax::kFieldPrivate);
        c.Field("sideFlags", &Projectile::sideFlags, qorvax::kFieldPrivate);
        c.Field("owner", &Projectile::owner, qorvax::kFieldPrivate);
        c.Field("effect", &Projectile::effect, qorvax::kFieldPrivate);
        c.Constructor(&Projectile::ctor);
        c.Method("SetSideFlag", &Projectile::SetSideFlag);
        c.Method("GetSideFlag", &Projectile::GetSideFlag);
        c.VirtualMethod("AttachRelays", &Projectile::AttachRelays);
        c.VirtualMethod("Update", &Projectile::Update);
        c.VirtualMethod("DestroySelf", &Projectile::DestroySelf);
        c.VirtualMethod("OnHit", &Projectile::OnHit);
        c.Method("InvokeHookA", &Projectile::InvokeHookA);
        c.Method("InvokeHookB", &Projectile::InvokeHookB);
        c.Method("InvokeHookC", &Projectile::InvokeHookC);
        c.Method("PlayHitEffects", &Projectile::PlayHitEffects);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::Projectile);
