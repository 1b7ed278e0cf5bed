#pragma once
// Instantiated objects carrying a PooledObject, handed out again by key instead of instantiating
// anew. Entries stay in creation order until DestroyAll; an object destroyed elsewhere keeps its
// entry and counts as free, and Get passes over it.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/PooledObject.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ObjectPool : public qorvax::Object
{
public:
    qorvax::List<PooledObject*>* items;

    void ctor() { items = qorvax::New<qorvax::List<PooledObject*>>(); }
    // A free object of the key, switched on; else a new clone of the prefab (under a live parent
    // with a reset local transform), or none when the prefab is missing or has no PooledObject
    // (that clone is destroyed at once).
    PooledObject* Get(int32_t key, qorvax::String* path, TovraEngine::Transform* parent);
    // The first in-use item whose game object has the id goes free.
    void Release(int32_t instanceId);
    void Release(TovraEngine::Component* component);
    void ReleaseAll();
    void DestroyAll();

    QORVAX_CLASS(ObjectPool, qorvax::Object, "Game.dll", "Game", "ObjectPool")
    {
        c.Field("items", &ObjectPool::items);
        c.Constructor(&ObjectPool::ctor);
        c.Method("Get", &ObjectPool::Get);
        c.Method("Release", static_cast<void (ObjectPool::*)(int32_t)>(&ObjectPool::Release));
        c.Method("Release", static_cast<void (ObjectPool::*)(TovraEngine::Component*)>(&ObjectPool::Release));
        c.Method("ReleaseAll", &ObjectPool::ReleaseAll);
        c.Method("DestroyAll", &ObjectPool::DestroyAll);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ObjectPool);
