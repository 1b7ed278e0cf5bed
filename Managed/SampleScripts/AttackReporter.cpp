#include "Managed/SampleScripts/AttackReporter.h"

#include <cstdarg>
#include <cstdio>

#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Screens/EffectSpawner.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/UnitLayer.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

namespace
{
void AttackLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AttackLine(const char* format, ...)
{
    std::printf("AttackReporter: ");
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf("\n");
    std::fflush(stdout);
}

// The object as a registered unit of kind T on the layer of the family, with a kinematic body so
// triggers see its collider.
template <class T> T* MakeUnit(te::GameObject* gameObject, Game::UnitLayer layer)
{
    Game::UnitSpawner::SetLayerAndName(gameObject, int32_t(layer));
    gameObject->AddComponent<te::Rigidbody>()->set_isKinematic(true);
    T* unit = gameObject->AddComponent<T>();
    const te::Vector3 at = gameObject->get_transform()->get_position();
    unit->Init(qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>()), nullptr, at.x, at.y, at.z, 0.0f, 0.0f,
               0.0f, 1.0f);
    Game::UnitSpawner::get_Instance()->Register(gameObject->GetInstanceID(), unit);
    return unit;
}

bool SoundPlaying(qorvax::String* path)
{
    auto* pool = Game::SoundPlayer::get_Instance()->pool;
    for (int32_t i = 0; pool != nullptr && i < pool->get_Count(); ++i)
    {
        Game::SoundSource* source = pool->get_Item(i);
        if (qorvax::StringCompareOrdinal(source->clipName, path) == 0 &&
            !te::Object::op_Equality(source->audioSource, nullptr) && source->audioSource->get_isPlaying())
            return true;
    }
    return false;
}
} // namespace

void AttackReporter::Start()
{
    preyId = prey->GetInstanceID();
    // The zone removes only actor units from the actor layer.
    MakeUnit<SampleActor>(prey, Game::UnitLayer::Actor);
    hunterUnit = MakeUnit<SampleUnit>(hunter, Game::UnitLayer::Actor);
    hunterUnit->get_Targeting()->SetTarget(MakeUnit<SampleCreature>(creature, Game::UnitLayer::Creature));
}

void AttackReporter::FixedUpdate()
{
    ++fixedSteps;
    if (fixedSteps == pushStep)
    {
        prey->get_transform()->set_position(pushTo);
        AttackLine("prey pushed into the zone at fixed step %d", fixedSteps);
    }
    if (!preyReported && Game::UnitSpawner::get_Instance()->GetUnit(preyId) == nullptr)
    {
        preyReported = true;
        AttackLine("prey removed at fixed step %d", fixedSteps);
    }
}

void AttackReporter::Update()
{
    ++frames;
    // A hit plays its sound in a fixed step of this frame, before this update.
    if (shot != nullptr && !hitHeard && SoundPlaying(hitSound))
    {
        hitHeard = true;
        AttackLine("hit sound starts in frame %d", frames);
    }
    if (frames != fireFrame)
        return;
    auto* attack = qorvax::New<Game::AttackDescription>();
    attack->prefabName = projectilePrefab;
    attack->pointName = pointName;
    attack->speed = attackSpeed;
    attack->hitEffects->Add(qorvax::New<Game::HitEffect>(Game::HitEffect::kKindSound, hitSound, 1));
    const te::Vector3 to = creature->get_transform()->get_position();
    shot = Game::EffectSpawner::get_Instance()->SpawnProjectile(hunterUnit, attack, to.x, to.y, to.z);
    if (shot == nullptr)
    {
        AttackLine("nothing fired at frame %d", frames);
        return;
    }
    const te::Vector3 from = shot->get_transform()->get_position();
    AttackLine("fired at frame %d from (%.4f, %.4f, %.4f)", frames, from.x, from.y, from.z);
}

void AttackReporter::LateUpdate()
{
    if (shot == nullptr || shotReported || frames <= fireFrame)
        return;
    if (te::Object::op_Equality(shot, nullptr))
    {
        shotReported = true;
        AttackLine("shot gone at frame %d; hit sound %s", frames, SoundPlaying(hitSound) ? "playing" : "silent");
        return;
    }
    te::Transform* transform = shot->get_transform();
    const te::Vector3 at = transform->get_position();
    AttackLine("shot at frame %d: (%.4f, %.4f, %.4f) yaw %.2f", frames, at.x, at.y, at.z, transform->get_eulerAngles().y);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::AttackReporter);
