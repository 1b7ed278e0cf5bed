#pragma once
// LazySingleton<T>: a plain object made on first access, without a lock (main thread only).
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
template <class T> class LazySingleton : public qorvax::Object
{
public:
    void ctor() {}

    static T* get_Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = qorvax::New<T>();
        return s_Instance;
    }

    QORVAX_GENERIC_CLASS(LazySingleton, qorvax::Object, "Game.dll", "Game", "LazySingleton`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Constructor(&LazySingleton::ctor);
        c.Property("Instance", &LazySingleton::get_Instance);
    }

private:
    static inline T* s_Instance = nullptr;
};
} // namespace Game
