#include "Managed/Game/Screens/AmbientEffectSpawner.h"

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/ParticleSystem.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
int32_t TemplateCount(qorvax::List<te::Transform*>* templates)
{
    return templates == nullptr ? 0 : templates->get_Count();
}
} // namespace

void AmbientEffectSpawner::ctor()
{
    shortestInterval = 5.0f;
    longestInterval = 10.0f;
    spawned = qorvax::New<qorvax::List<te::Transform*>>();
}

void AmbientEffectSpawner::Start()
{
    ChooseNext();
}

void AmbientEffectSpawner::ChooseNext()
{
    nextInterval = te::Random::Range(shortestInterval, longestInterval);
    nextTemplateIndex = te::Random::RangeInt(0, TemplateCount(templates));
}

void AmbientEffectSpawner::Update()
{
    timer += te::Time::get_deltaTime();
    if (timer > nextInterval)
    {
        Spawn();
        ChooseNext();
    }
    if (te::Input::GetMouseButton(0))
        Spawn();
    RemoveOneFinished();
}

void AmbientEffectSpawner::Spawn()
{
    timer = 0.0f;
    const int32_t count = TemplateCount(templates);
    if (spawned->get_Count() > kSpawnLimit || count == 0)
        return;
    te::Transform* original = nextTemplateIndex >= 0 && nextTemplateIndex < count ? templates->get_Item(nextTemplateIndex) : nullptr;
    if (te::Object::op_Equality(original, nullptr))
    {
        te::Debug::LogError(qorvax::StringLiteral("AmbientEffectSpawner: the chosen template is missing; nothing is spawned"));
        return;
    }
    auto* effect = static_cast<te::Transform*>(
        te::Object::Instantiate(original, original->get_position(), te::Quaternion::get_identity()));
    if (te::ParticleSystem* system = effect->GetComponent<te::ParticleSystem>(); te::Object::op_Inequality(system, nullptr))
        system->Play(true);
    spawned->Add(effect);
}

void AmbientEffectSpawner::RemoveOneFinished()
{
    for (int32_t i = 0; i < spawned->get_Count(); ++i)
    {
        te::Transform* effect = spawned->get_Item(i);
        // An effect destroyed elsewhere, or without a system, has finished too.
        te::ParticleSystem* system =
            te::Object::op_Equality(effect, nullptr) ? nullptr : effect->GetComponent<te::ParticleSystem>();
        if (te::Object::op_Inequality(system, nullptr) && system->IsAlive(true))
            continue;
        if (te::Object::op_Inequality(effect, nullptr))
            te::Object::Destroy(effect->get_gameObject());
        spawned->RemoveAt(i);
        return;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::AmbientEffectSpawner);
