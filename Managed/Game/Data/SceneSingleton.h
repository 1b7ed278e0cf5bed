#pragma once
// SceneSingleton<T>: a script component of a scene that registers itself as the class-wide
// instance when it wakes. The last component to wake wins; nothing clears the field when it is
// destroyed, so callers test the stored instance with the engine's equality (a destroyed one
// equals null). Main thread only.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
template <class T> class SceneSingleton : public TovraEngine::QorvaxBehaviour
{
public:
    // Every derived class calls this first from its own wake handler. A component that is not a
    // T raises the runtime's invalid-cast error.
    void Awake() { s_Instance = qorvax::DownCast<T>(static_cast<qorvax::Object*>(this)); }

    // The registered instance as it stands; null before any T has woken.
    static T* get_StoredInstance() { return s_Instance; }

    QORVAX_GENERIC_CLASS(SceneSingleton, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SceneSingleton`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Method("Awake", &SceneSingleton::Awake);
        c.Property("StoredInstance", &SceneSingleton::get_StoredInstance);
    }

private:
    static inline T* s_Instance = nullptr;
};
} // namespace Game
