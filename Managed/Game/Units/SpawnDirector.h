#pragma once
// The level scene's spawn gate, a scene singleton: while it is paused, or while the play area, the
// run controller or its player is missing, nothing spawns. Every frame it removes the actors that
// have fallen far behind the player; a slot whose actor went that way stays empty. Woken in the
// level state without a slot spawner, it adds one to its object.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Units/CreatureSpawner.h"
#include "Managed/Game/Units/SlotSpawner.h"

namespace Game
{
class SpawnDirector : public SceneSingleton<SpawnDirector>
{
public:
    // Actors farther than this many times the player's size (at least 1) are removed.
    static constexpr float kCullFactor = 18.0f;

    bool paused;
    CreatureSpawner* creatureSpawner;
    SlotSpawner* slotSpawner;

    void SetPaused(bool value) { paused = value; }
    bool get_Paused() { return paused; }
    CreatureSpawner* get_CreatureSpawner() { return creatureSpawner; }
    SlotSpawner* get_SlotSpawner() { return slotSpawner; }
    bool CanSpawn();

    void Awake();
    void Update() { CullFarActors(); }
    void CullFarActors();

    QORVAX_CLASS(SpawnDirector, SceneSingleton<SpawnDirector>, "Game.dll", "Game", "SpawnDirector")
    {
        c.Field("paused", &SpawnDirector::paused);
        c.Field("creatureSpawner", &SpawnDirector::creatureSpawner);
        c.Field("slotSpawner", &SpawnDirector::slotSpawner);
        c.Method("SetPaused", &SpawnDirector::SetPaused);
        c.Property("Paused", &SpawnDirector::get_Paused);
        c.Property("CreatureSpawner", &SpawnDirector::get_CreatureSpawner);
        c.Property("SlotSpawner", &SpawnDirector::get_SlotSpawner);
        c.Method("CanSpawn", &SpawnDirector::CanSpawn);
        c.Method("Awake", &SpawnDirector::Awake);
        c.Method("Update", &SpawnDirector::Update);
        c.Method("CullFarActors", &SpawnDirector::CullFarActors);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnDirector);
