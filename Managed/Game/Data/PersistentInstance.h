#pragma once
// The one component of class T on an object of its own that survives scene loads: made, under the
// object name, when the stored instance is none or was destroyed. The component wakes before it
// is stored.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
template <class T> T* PersistentInstance(T*& instance, const char* objectName)
{
    if (!TovraEngine::Object::op_Implicit(instance))
    {
        auto* holder = qorvax::New<TovraEngine::GameObject>(qorvax::StringLiteral(objectName));
        TovraEngine::Object::DontDestroyOnLoad(holder);
        instance = holder->AddComponent<T>();
    }
    return instance;
}
} // namespace Game
