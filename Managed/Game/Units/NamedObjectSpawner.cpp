#include "Managed/Game/Units/NamedObjectSpawner.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

bool NamedObjectSpawner::EnsureRoot()
{
    if (te::Object::op_Equality(root, nullptr))
    {
        root = qorvax::New<te::GameObject>(qorvax::StringNew(Literals::kObjectEffectRoot));
        te::Object::DontDestroyOnLoad(root);
    }
    return !te::Object::op_Equality(root, nullptr);
}

template <class T> T* NamedObjectSpawner::MakeEffect(qorvax::String* prefabPath)
{
    auto* holder = qorvax::New<te::GameObject>(prefabPath);
    TransformUtil::AttachAndReset(holder->get_transform(), root->get_transform());
    T* effect = holder->AddComponent<T>();
    if (effects->ContainsKey(holder->GetInstanceID()))
    {
        te::Object::Destroy(holder);
        return nullptr;
    }
    return effect;
}

SpawnedEffect* NamedObjectSpawner::Spawn(float px, float py, float pz, float rx, float ry, float rz, float rw,
                                         qorvax::String* prefabPath, float scale, int32_t mode)
{
    if (!EnsureRoot())
        return nullptr;
    SpawnedEffect* effect = MakeEffect<SpawnedEffect>(prefabPath);
    if (effect == nullptr)
        return nullptr;
    const int32_t id = effect->get_gameObject()->GetInstanceID();
    effect->Init(id, px, py, pz, rx, ry, rz, rw, prefabPath, scale, mode);
    effects->Add(id, effect);
    return effect;
}

UnitAttachedEffect* NamedObjectSpawner::SpawnAttached(Unit* unit, qorvax::String* prefabPath, float scale,
                                                      int32_t mode, int32_t attachmentIndex)
{
    if (te::Object::op_Equality(unit, nullptr) || !EnsureRoot())
        return nullptr;
    UnitAttachedEffect* effect = MakeEffect<UnitAttachedEffect>(prefabPath);
    if (effect == nullptr)
        return nullptr;
    const int32_t id = effect->get_gameObject()->GetInstanceID();
    effect->Attach(id, prefabPath, scale, mode, unit, attachmentIndex);
    effects->Add(id, effect);
    return effect;
}

void NamedObjectSpawner::Remove(int32_t id)
{
    SpawnedEffect* effect = nullptr;
    if (!effects->TryGetValue(id, effect))
        return;
    if (!te::Object::op_Equality(effect, nullptr))
    {
        effect->DestroyInstance();
        te::Object::Destroy(effect->get_gameObject());
    }
    effects->Remove(id);
}

void NamedObjectSpawner::ClearAll()
{
    effects->ForEach([](int32_t, SpawnedEffect* effect) {
        if (!te::Object::op_Equality(effect, nullptr))
            effect->DestroyInstance();
    });
    effects->Clear();
    if (!te::Object::op_Equality(root, nullptr))
        te::Object::Destroy(root);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::NamedObjectSpawner);
