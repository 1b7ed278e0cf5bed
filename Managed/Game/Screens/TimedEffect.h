#pragma once
// An effect area that lives for `lifetime` seconds and learns of contacts through trigger relays.
// Its end waits while no main camera exists or its owner's data flag is set, but never beyond a
// second lifetime, so an effect can never outlive its scene's camera or a flag left set.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/Projectile.h"

namespace Game
{
class TimedEffect : public Projectile
{
public:
    float lifetime;
    float elapsed;
    bool stopped;

    void ctor()
    {
        Projectile::ctor();
        lifetime = 3.0f;
    }
    void Start() { AttachRelays(); }
    void Update() override;
    // Plays the entries at this effect's position and local x scale.
    void PlayEffects(AttackDescription::HitEffectList* entries) { PlayHitEffects(entries, get_transform()); }

    QORVAX_CLASS(TimedEffect, Projectile, "Game.dll", "Game", "TimedEffect")
    {
        c.Field("lifetime", &TimedEffect::lifetime);
        c.Field("elapsed", &TimedEffect::elapsed, qorvax::kFieldPrivate);
        c.Field("stopped", &TimedEffect::stopped, qorvax::kFieldPrivate);
        c.Constructor(&TimedEffect::ctor);
        c.Method("Start", &TimedEffect::Start);
        c.VirtualMethod("Update", &TimedEffect::Update);
        c.Method("PlayEffects", &TimedEffect::PlayEffects);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TimedEffect);
