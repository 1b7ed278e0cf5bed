#include "Managed/Game/Screens/Projectile.h"

#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/TriggerRelay.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void Projectile::SetSideFlag(int32_t index)
{
    (*sideFlags)[index] = true;
}

bool Projectile::GetSideFlag(int32_t index)
{
    return index >= 0 && index < sideFlags->Length() && (*sideFlags)[index];
}

void Projectile::AttachRelays()
{
    // Inactive ones too: a spawned effect switches its prefab on only at its next frame.
    qorvax::Array<te::Collider*>* colliders = GetComponentsInChildren<te::Collider>(true);
    const qorvax::Method* handler = qorvax::ClassOf<Projectile>()->GetMethod("OnHit", 2);
    for (int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        te::Collider* collider = (*colliders)[i];
        if (te::Object::op_Equality(collider, nullptr))
            continue;
        TriggerRelay* relay = collider->get_gameObject()->AddComponent<TriggerRelay>();
        relay->set_Callback(qorvax::NewAction<te::Collider*, int32_t>(this, handler));
    }
}

void Projectile::Update()
{
    if (motion == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("Projectile: no flight motion; the projectile is removed"));
        DestroySelf();
        return;
    }
    if (motion->get_IsIdle())
    {
        DestroySelf();
        return;
    }
    te::Transform* transform = get_transform();
    const te::Vector3 from = transform->get_position();
    motion->SetPosition(from.x, from.y, from.z);
    motion->Step();
    const te::Vector3 to = motion->GetPosition();
    transform->set_rotation(UnitMotion::TurnToward(transform->get_rotation(), to - from, motion->get_Rate()));
    transform->set_position(to);
}

void Projectile::DestroySelf()
{
    te::Object::Destroy(get_gameObject());
}

void Projectile::OnHit(te::Collider*, int32_t) {}

void Projectile::PlayHitEffects(AttackDescription::HitEffectList* entries, te::Transform* at)
{
    if (entries == nullptr)
        qorvax::RaiseNullReference("Projectile.PlayHitEffects: no hit-effect list");
    const te::Vector3 position = at->get_position();
    const float scale = at->get_localScale().x;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        HitEffect* entry = entries->get_Item(i);
        if (entry == nullptr)
            continue;
        if (entry->kind == HitEffect::kKindEffect)
            NamedObjectSpawner::get_Instance()->Spawn(position.x, position.y, position.z, 0.0f, 0.0f, 0.0f, 1.0f,
                                                      entry->name, scale, 1);
        else if (entry->kind == HitEffect::kKindSound)
            SoundPlayer::get_Instance()->PlaySound(entry->name, {0.0f, 0.0f, 0.0f}, entry->soundFlag);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::Projectile);
