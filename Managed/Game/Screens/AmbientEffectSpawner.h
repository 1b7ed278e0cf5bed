#pragma once
// Spawns ambient particle effects from scene templates at a random interval, one more every frame
// the touch is held, at most 21 alive; a finished effect is destroyed, one a frame.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class AmbientEffectSpawner : public TovraEngine::QorvaxBehaviour
{
public:
    // Spawning stops while more than this many effects exist.
    static constexpr int32_t kSpawnLimit = 20;

    qorvax::List<TovraEngine::Transform*>* templates;
    float shortestInterval;
    float longestInterval;
    qorvax::List<TovraEngine::Transform*>* spawned;
    float timer;
    float nextInterval;
    int32_t nextTemplateIndex;

    void ctor();
    void Start();
    void Update();
    // Resets the timer and makes one effect of the chosen template, unless the limit is reached
    // or there is no template.
    void Spawn();
    int32_t get_SpawnedCount() { return spawned->get_Count(); }

    QORVAX_CLASS(AmbientEffectSpawner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "AmbientEffectSpawner")
    {
        c.Field("templates", &AmbientEffectSpawner::templates);
        c.Field("shortestInterval", &AmbientEffectSpawner::shortestInterval);
        c.Field("longestInterval", &AmbientEffectSpawner::longestInterval);
        c.Field("spawned", &AmbientEffectSpawner::spawned, qorvax::kFieldPrivate);
        c.Field("timer", &AmbientEffectSpawner::timer, qorvax::kFieldPrivate);
        c.Field("nextInterval", &AmbientEffectSpawner::nextInterval, qorvax::kFieldPrivate);
        c.Field("nextTemplateIndex", &AmbientEffectSpawner::nextTemplateIndex, qorvax::kFieldPrivate);
        c.Constructor(&AmbientEffectSpawner::ctor);
        c.Method("Start", &AmbientEffectSpawner::Start);
        c.Method("Update", &AmbientEffectSpawner::Update);
        c.Method("Spawn", &AmbientEffectSpawner::Spawn);
        c.Property("SpawnedCount", &AmbientEffectSpawner::get_SpawnedCount);
    }

private:
    void ChooseNext();
    void RemoveOneFinished();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::AmbientEffectSpawner);
