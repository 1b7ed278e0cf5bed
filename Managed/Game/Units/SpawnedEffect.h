#pragma once
// A short-lived visual effect: its prefab instantiated as an inactive child, switched on at the
// first frame, and replayed (mode 2) or removed through the named object spawner once none of its
// particle systems, animations and legacy emitters runs any more. UnitAttachedEffect sits on a
// unit's attachment point, goes with the unit and tells the unit's state when it has finished.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ParticleEmitter.h"
#include "Managed/TovraEngine/ParticleSystem.h"

namespace Game
{
class Unit;

class SpawnedEffect : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kModeLoop = 2;

    qorvax::Array<TovraEngine::ParticleSystem*>* particleSystems;
    qorvax::Array<TovraEngine::Animation*>* animations;
    qorvax::Array<TovraEngine::ParticleEmitter*>* emitters;
    TovraEngine::GameObject* instance;
    int32_t id;
    bool playing;
    int32_t mode;

    void ctor() { mode = 1; }

    virtual void SetPaused(bool paused);
    // False for a missing parent or prefab (logged); true at once when the instance exists.
    virtual bool Load(qorvax::String* prefabPath, float scale, TovraEngine::Transform* parent);
    virtual void Init(int32_t effectId, float px, float py, float pz, float rx, float ry, float rz, float rw,
                      qorvax::String* prefabPath, float scale, int32_t effectMode);
    virtual void Play();
    virtual void Stop();
    // An effect whose prefab never loaded removes itself: it could never finish.
    virtual void Tick();
    virtual void CheckFinished();
    // Once false it stays false until the next Play.
    virtual bool RefreshPlaying();
    // Nothing unless s > 0: the particles' start size times s, the effect object's scale s.
    virtual void SetScale(float s);
    // SetScale, with the particles' emission rate divided by s.
    virtual void SetScaleAndRate(float s);
    virtual void Attach(int32_t, qorvax::String*, float, int32_t, Unit*, int32_t) {}

    void Update() { Tick(); }
    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z, float w);
    void DestroyInstance();
    bool get_Playing() { return playing; }
    int32_t get_Id() { return id; }
    int32_t get_Mode() { return mode; }
    TovraEngine::GameObject* get_Instance() { return instance; }

    QORVAX_CLASS(SpawnedEffect, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SpawnedEffect")
    {
        c.Field("particleSystems", &SpawnedEffect::particleSystems, qorvax::kFieldPrivate);
        c.Field("animations", &SpawnedEffect::animations, qorvax::kFieldPrivate);
        c.Field("emitters", &SpawnedEffect::emitters, qorvax::kFieldPrivate);
        c.Field("instance", &SpawnedEffect::instance, qorvax::kFieldPrivate);
        c.Field("id", &SpawnedEffect::id, qorvax::kFieldPrivate);
        c.Field("playing", &SpawnedEffect::playing, qorvax::kFieldPrivate);
        c.Field("mode", &SpawnedEffect::mode, qorvax::kFieldPrivate);
        c.Constructor(&SpawnedEffect::ctor);
        c.VirtualMethod("SetPaused", &SpawnedEffect::SetPaused);
        c.VirtualMethod("Load", &SpawnedEffect::Load);
        c.VirtualMethod("Init", &SpawnedEffect::Init);
        c.VirtualMethod("Play", &SpawnedEffect::Play);
        c.VirtualMethod("Stop", &SpawnedEffect::Stop);
        c.VirtualMethod("Tick", &SpawnedEffect::Tick);
        c.VirtualMethod("CheckFinished", &SpawnedEffect::CheckFinished);
        c.VirtualMethod("RefreshPlaying", &SpawnedEffect::RefreshPlaying);
        c.VirtualMethod("SetScale", &SpawnedEffect::SetScale);
        c.VirtualMethod("SetScaleAndRate", &SpawnedEffect::SetScaleAndRate);
        c.VirtualMethod("Attach", &SpawnedEffect::Attach);
        c.Method("Update", &SpawnedEffect::Update);
        c.Method("SetPosition", &SpawnedEffect::SetPosition);
        c.Method("SetRotation", &SpawnedEffect::SetRotation);
        c.Method("DestroyInstance", &SpawnedEffect::DestroyInstance);
        c.Property("Playing", &SpawnedEffect::get_Playing);
        c.Property("Id", &SpawnedEffect::get_Id);
        c.Property("Mode", &SpawnedEffect::get_Mode);
        c.Property("Instance", &SpawnedEffect::get_Instance);
    }
};

class UnitAttachedEffect : public SpawnedEffect
{
public:
    Unit* unit;

    // Loads the prefab under the unit's attachment point of that index.
    void Attach(int32_t effectId, qorvax::String* prefabPath, float scale, int32_t effectMode, Unit* owner,
                int32_t attachmentIndex) override;
    // Removed as soon as its unit is gone.
    void Tick() override;
    // Once finished outside mode 2, the unit's state hears the effect-finished message.
    void CheckFinished() override;
    Unit* get_Unit() { return unit; }

    QORVAX_CLASS(UnitAttachedEffect, SpawnedEffect, "Game.dll", "Game", "UnitAttachedEffect")
    {
        c.Field("unit", &UnitAttachedEffect::unit, qorvax::kFieldPrivate);
        c.Constructor(&UnitAttachedEffect::ctor);
        c.VirtualMethod("Attach", &UnitAttachedEffect::Attach);
        c.VirtualMethod("Tick", &UnitAttachedEffect::Tick);
        c.VirtualMethod("CheckFinished", &UnitAttachedEffect::CheckFinished);
        c.Property("Unit", &UnitAttachedEffect::get_Unit);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnedEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::UnitAttachedEffect);
