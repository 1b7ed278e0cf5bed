#pragma once
// Whether an engine object is there: not null and not destroyed, by the engine's object equality.
#include "Managed/TovraEngine/Object.h"

namespace Game
{
inline bool IsPresent(TovraEngine::Object* object)
{
    return !TovraEngine::Object::op_Equality(object, nullptr);
}

// Shows or hides an object that may be gone.
inline void SetActiveIfPresent(TovraEngine::GameObject* gameObject, bool active)
{
    if (IsPresent(gameObject)) gameObject->SetActive(active);
}

// The managed "as": the object when it is of class T, else null.
template <class T> T* AsClass(qorvax::Object* object)
{
    if (object == nullptr || !object->GetClass()->IsSubclassOf(qorvax::ClassOf<T>()))
        return nullptr;
    return static_cast<T*>(object);
}
} // namespace Game
