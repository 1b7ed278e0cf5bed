#pragma once
// The scene-wide keeper of visual effect objects: each made under a root that survives scene
// loads, kept by its object's instance id until it has finished or is removed.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Units/SpawnedEffect.h"

namespace Game
{
class NamedObjectSpawner : public Singleton<NamedObjectSpawner>
{
public:
    using EffectMap = qorvax::Dictionary<int32_t, SpawnedEffect*>;

    EffectMap* effects;
    TovraEngine::GameObject* root;
    bool paused;

    void ctor()
    {
        effects = qorvax::New<EffectMap>();
        Singleton::ctor();
    }

    bool EnsureRoot();
    // An effect at the point, its prefab scaled and switched on at the next frame; mode 2 loops,
    // any other mode is removed once finished. Null when no root can be made.
    SpawnedEffect* Spawn(float px, float py, float pz, float rx, float ry, float rz, float rw,
                         qorvax::String* prefabPath, float scale, int32_t mode);
    // The same on the unit's attachment point; null for a null or destroyed unit.
    UnitAttachedEffect* SpawnAttached(Unit* unit, qorvax::String* prefabPath, float scale, int32_t mode,
                                      int32_t attachmentIndex);
    void Remove(int32_t id);
    void ClearAll();
    // Effects are not paused: their particles run on while the game is.
    void SetPaused(bool) {}
    bool get_Paused() { return paused; }
    EffectMap* get_Effects() { return effects; }

    QORVAX_CLASS(NamedObjectSpawner, Singleton<NamedObjectSpawner>, "Game.dll", "Game", "NamedObjectSpawner")
    {
        c.Field("effects", &NamedObjectSpawner::effects, qorvax::kFieldPrivate);
        c.Field("root", &NamedObjectSpawner::root, qorvax::kFieldPrivate);
        c.Field("paused", &NamedObjectSpawner::paused, qorvax::kFieldPrivate);
        c.Constructor(&NamedObjectSpawner::ctor);
        c.Method("EnsureRoot", &NamedObjectSpawner::EnsureRoot);
        c.Method("Spawn", &NamedObjectSpawner::Spawn);
        c.Method("SpawnAttached", &NamedObjectSpawner::SpawnAttached);
        c.Method("Remove", &NamedObjectSpawner::Remove);
        c.Method("ClearAll", &NamedObjectSpawner::ClearAll);
        c.Method("SetPaused", &NamedObjectSpawner::SetPaused);
        c.Property("Paused", &NamedObjectSpawner::get_Paused);
        c.Property("Effects", &NamedObjectSpawner::get_Effects);
    }

private:
    // A new effect object of class T under the root, or null when its id is taken.
    template <class T> T* MakeEffect(qorvax::String* prefabPath);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::NamedObjectSpawner);
