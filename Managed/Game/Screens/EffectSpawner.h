#pragma once
// The visual side of attacks: effects that follow a unit and projectiles that leave a named point
// of a unit's model along an arc, made through the named-object spawner while its own root (kept
// across scene loads) exists.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Screens/AttackDescription.h"
#include "Managed/Game/Screens/EffectFollower.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitProjectile.h"

namespace Game
{
class EffectSpawner : public Singleton<EffectSpawner>
{
public:
    TovraEngine::GameObject* root;

    // Whether the root exists, made first when it does not.
    bool EnsureRoot();
    void DestroyRoot();
    // The description's prefab at the origin (looping) with a follower of the unit; null when the
    // unit is gone, the description missing or nothing could be spawned.
    EffectFollower* SpawnFollowEffect(Unit* unit, AttackDescription* description);
    // The description's prefab at the unit's point of the description's name (looping), flying an
    // arc to the launch target at the description's speed, its side flag from the owner's data
    // flag (0 set, 1 clear); null when the unit is gone, the description or the point is missing or
    // nothing could be spawned.
    UnitProjectile* SpawnProjectile(Unit* unit, AttackDescription* description, float x, float y, float z);

    QORVAX_CLASS(EffectSpawner, Singleton<EffectSpawner>, "Game.dll", "Game", "EffectSpawner")
    {
        c.Field("root", &EffectSpawner::root, qorvax::kFieldPrivate);
        c.Method("EnsureRoot", &EffectSpawner::EnsureRoot);
        c.Method("DestroyRoot", &EffectSpawner::DestroyRoot);
        c.Method("SpawnFollowEffect", &EffectSpawner::SpawnFollowEffect);
        c.Method("SpawnProjectile", &EffectSpawner::SpawnProjectile);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::EffectSpawner);
