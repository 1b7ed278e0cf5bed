#include "Managed/Game/Units/SpawnedEffect.h"

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool LiveObject(te::Object* object) { return !te::Object::op_Equality(object, nullptr); }

template <class T, class F> void Each(qorvax::Array<T*>* items, F&& f)
{
    if (items == nullptr)
        return;
    for (int32_t i = 0; i < items->Length(); ++i)
        f((*items)[i]);
}
} // namespace

void SpawnedEffect::Init(int32_t effectId, float px, float py, float pz, float rx, float ry, float rz, float rw,
                         qorvax::String* prefabPath, float scale, int32_t effectMode)
{
    id = effectId;
    mode = effectMode;
    te::Transform* own = get_transform();
    own->set_position({px, py, pz});
    own->set_rotation({rx, ry, rz, rw});
    Load(prefabPath, scale, own);
}

bool SpawnedEffect::Load(qorvax::String* prefabPath, float scale, te::Transform* parent)
{
    if (!LiveObject(parent))
        return false;
    if (LiveObject(instance))
        return true;
    playing = true;
    instance = ResourceUtil::InstantiateUnder(prefabPath, parent);
    if (!LiveObject(instance))
    {
        te::Debug::LogError(qorvax::StringNew("SpawnedEffect: no effect prefab '" +
                                              (prefabPath != nullptr ? prefabPath->ToUTF8() : std::string()) + "'"));
        return false;
    }
    particleSystems = instance->GetComponentsInChildren<te::ParticleSystem>(true);
    animations = instance->GetComponentsInChildren<te::Animation>(true);
    emitters = instance->GetComponentsInChildren<te::ParticleEmitter>(true);
    SetScale(scale);
    instance->SetActive(false);
    return true;
}

void SpawnedEffect::Play()
{
    if (!LiveObject(instance))
        return;
    Each(particleSystems, [](te::ParticleSystem* system) { system->Play(); });
    Each(animations, [](te::Animation* animation) {
        if (LiveObject(animation) && !animation->get_isPlaying())
            animation->Play();
    });
    Each(emitters, [](te::ParticleEmitter* emitter) { emitter->Emit(); });
    playing = true;
}

void SpawnedEffect::Stop()
{
    if (!LiveObject(instance))
        return;
    Each(particleSystems, [](te::ParticleSystem* system) { system->Stop(); });
    Each(animations, [](te::Animation* animation) {
        if (!LiveObject(animation))
            return;
        animation->Stop();
        animation->Rewind();
    });
    Each(emitters, [](te::ParticleEmitter* emitter) {
        emitter->ClearParticles();
        emitter->set_emit(false);
    });
    playing = false;
}

void SpawnedEffect::SetPaused(bool paused)
{
    if (!LiveObject(instance))
        return;
    Each(particleSystems, [](te::ParticleSystem* system) { system->Pause(); });
    Each(emitters, [paused](te::ParticleEmitter* emitter) { emitter->set_emit(!paused); });
}

bool SpawnedEffect::RefreshPlaying()
{
    if (!LiveObject(instance) || !playing)
        return false;
    bool running = false;
    Each(particleSystems, [&running](te::ParticleSystem* system) { running = running || system->get_isPlaying(); });
    Each(animations, [&running](te::Animation* animation) { running = running || animation->get_isPlaying(); });
    Each(emitters, [&running](te::ParticleEmitter* emitter) { running = running || emitter->get_particleCount() > 0; });
    playing = running;
    return playing;
}

void SpawnedEffect::CheckFinished()
{
    if (!LiveObject(instance) || playing)
        return;
    if (mode == kModeLoop)
        Play();
    else
        NamedObjectSpawner::get_Instance()->Remove(id);
}

void SpawnedEffect::Tick()
{
    if (!LiveObject(instance))
    {
        NamedObjectSpawner::get_Instance()->Remove(id);
        return;
    }
    if (!instance->get_activeSelf())
        instance->SetActive(true);
    RefreshPlaying();
    CheckFinished();
}

void SpawnedEffect::SetScale(float s)
{
    if (!(s > 0.0f) || !LiveObject(instance))
        return;
    Each(particleSystems, [s](te::ParticleSystem* system) { system->set_startSize(system->get_startSize() * s); });
    get_transform()->set_localScale({s, s, s});
}

void SpawnedEffect::SetScaleAndRate(float s)
{
    if (!(s > 0.0f) || !LiveObject(instance))
        return;
    SetScale(s);
    Each(particleSystems, [s](te::ParticleSystem* system) { system->set_emissionRate(system->get_emissionRate() / s); });
}

void SpawnedEffect::SetPosition(float x, float y, float z)
{
    if (LiveObject(instance))
        instance->get_transform()->set_position({x, y, z});
}

void SpawnedEffect::SetRotation(float x, float y, float z, float w)
{
    if (LiveObject(instance))
        instance->get_transform()->set_rotation({x, y, z, w});
}

void SpawnedEffect::DestroyInstance()
{
    if (!LiveObject(instance))
        return;
    te::Object::Destroy(instance);
    instance = nullptr;
}

void UnitAttachedEffect::Attach(int32_t effectId, qorvax::String* prefabPath, float scale, int32_t effectMode,
                                Unit* owner, int32_t attachmentIndex)
{
    if (owner == nullptr)
        return;
    id = effectId;
    mode = effectMode;
    unit = owner;
    Load(prefabPath, scale, owner->get_View()->GetAttachment(attachmentIndex));
}

void UnitAttachedEffect::Tick()
{
    if (!LiveObject(unit))
    {
        NamedObjectSpawner::get_Instance()->Remove(id);
        return;
    }
    SpawnedEffect::Tick();
}

void UnitAttachedEffect::CheckFinished()
{
    if (playing)
        return;
    if (mode == kModeLoop)
    {
        Play();
        return;
    }
    unit->SendToState(EffectFinishedMessage::get_Instance());
    NamedObjectSpawner::get_Instance()->Remove(id);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnedEffect);
QORVAX_DESCRIBE_CLASS(Game::UnitAttachedEffect);
