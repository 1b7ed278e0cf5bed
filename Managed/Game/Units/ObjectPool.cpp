#include "Managed/Game/Units/ObjectPool.h"

#include "Managed/Game/Screens/ResourceUtil.h"

namespace Game
{
namespace te = TovraEngine;

PooledObject* ObjectPool::Get(int32_t key, qorvax::String* path, te::Transform* parent)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        PooledObject* item = items->get_Item(i);
        // A destroyed item is not in use, yet it cannot be handed out.
        if (!PooledObject::IsInUse(item) && !te::Object::op_Equality(item, nullptr) && item->poolKey == key)
        {
            item->SetInUse(true);
            return item;
        }
    }
    te::GameObject* clone = te::Object::op_Equality(parent, nullptr) ? ResourceUtil::LoadAndInstantiate(path)
                                                                      : ResourceUtil::InstantiateUnder(path, parent);
    if (clone == nullptr)
        return nullptr;
    PooledObject* pooled = clone->GetComponent<PooledObject>();
    if (pooled == nullptr)
    {
        te::Object::DestroyImmediate(clone);
        return nullptr;
    }
    pooled->poolKey = key;
    items->Add(pooled);
    return pooled;
}

void ObjectPool::Release(int32_t instanceId)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        PooledObject* item = items->get_Item(i);
        if (PooledObject::IsInUse(item) && item->get_gameObject()->GetInstanceID() == instanceId)
        {
            item->SetInUse(false);
            return;
        }
    }
}

void ObjectPool::Release(te::Component* component)
{
    if (te::Object::op_Equality(component, nullptr))
        return;
    Release(component->get_gameObject()->GetInstanceID());
}

void ObjectPool::ReleaseAll()
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        PooledObject* item = items->get_Item(i);
        if (!te::Object::op_Equality(item, nullptr))
            item->SetInUse(false);
    }
}

void ObjectPool::DestroyAll()
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        PooledObject* item = items->get_Item(i);
        if (!te::Object::op_Equality(item, nullptr))
            te::Object::Destroy(item->get_gameObject());
    }
    items->Clear();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ObjectPool);
