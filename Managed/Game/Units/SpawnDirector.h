#pragma once
// The level scene's spawn gate, a scene singleton. Its stored fields so far; its behaviour comes
// with the spawning. The two spawners hold the script base until their classes land.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"

namespace Game
{
class SpawnDirector : public SceneSingleton<SpawnDirector>
{
public:
    bool paused;
    TovraEngine::QorvaxBehaviour* creatureSpawner; // CreatureSpawner
    TovraEngine::QorvaxBehaviour* slotSpawner;     // SlotSpawner

    QORVAX_CLASS(SpawnDirector, SceneSingleton<SpawnDirector>, "Game.dll", "Game", "SpawnDirector")
    {
        c.Field("paused", &SpawnDirector::paused);
        c.Field("creatureSpawner", &SpawnDirector::creatureSpawner);
        c.Field("slotSpawner", &SpawnDirector::slotSpawner);
    }
};
} // namespace Game
