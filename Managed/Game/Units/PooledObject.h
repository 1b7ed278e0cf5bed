#pragma once
// A component that an object pool hands out and takes back: released objects are switched off,
// not destroyed. Poolable components derive from it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class PooledObject : public TovraEngine::QorvaxBehaviour
{
public:
    bool inUse;
    int32_t poolKey;

    void ctor() { inUse = true; }
    // False for an absent or destroyed object.
    static bool IsInUse(PooledObject* pooled)
    {
        return !TovraEngine::Object::op_Equality(pooled, nullptr) && pooled->inUse;
    }
    bool get_InUse() { return inUse; }
    // The game object follows the flag; it is only touched when its own flag differs.
    void SetInUse(bool value)
    {
        inUse = value;
        TovraEngine::GameObject* owner = get_gameObject();
        if (owner->get_activeSelf() != value)
            owner->SetActive(value);
    }
    int32_t get_PoolKey() { return poolKey; }
    void set_PoolKey(int32_t value) { poolKey = value; }

    QORVAX_CLASS(PooledObject, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PooledObject")
    {
        c.Field("inUse", &PooledObject::inUse);
        c.Field("poolKey", &PooledObject::poolKey);
        c.Constructor(&PooledObject::ctor);
        c.Method("IsInUse", &PooledObject::IsInUse);
        c.Property("InUse", &PooledObject::get_InUse);
        c.Method("SetInUse", &PooledObject::SetInUse);
        c.Property("PoolKey", &PooledObject::get_PoolKey, &PooledObject::set_PoolKey);
    }
};
} // namespace Game
