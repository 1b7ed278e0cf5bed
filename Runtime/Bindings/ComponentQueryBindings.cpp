// Internal calls of TovraEngine.GameObject and TovraEngine.Component that look components up, and
// the finding calls of TovraEngine.Object and TovraEngine.Resources.
#include <string>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/ComponentQueries.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
ScriptingObjectPtr RunQuery(Tovra::GameObject& gameObject, ScriptingObjectPtr type, ScriptingObjectPtr list,
                            bool recursive, bool single, bool includeInactive, int direction, bool typedArray)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.systemType = type;
    query.resultList = list;
    query.recursive = recursive;
    query.singleResult = single;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedResultArray = typedArray;
    return GetComponentsForScripting(query);
}

// The result slot lies just before the address the managed caller passes.
ScriptingObjectPtr& ResultSlot(void* oneFurtherThanResult)
{
    return *(static_cast<ScriptingObjectPtr*>(oneFurtherThanResult) - 1);
}

// A component that is not attached answers nothing rather than reading a missing game object.
Tovra::GameObject* OwnerOf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr();
}
} // namespace

// internal call: TovraEngine.GameObject::GetComponent
ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return RunQuery(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self), type, nullptr, false, true, true, 0, true);
}

// internal call: TovraEngine.GameObject::GetComponentInChildren
ScriptingObjectPtr GameObject_CUSTOM_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive)
{
    return RunQuery(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self), type, nullptr, true, true, includeInactive, 0, true);
}

// internal call: TovraEngine.GameObject::GetComponentInParent
ScriptingObjectPtr GameObject_CUSTOM_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return RunQuery(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self), type, nullptr, true, true, false, 1, true);
}

// internal call: TovraEngine.GameObject::GetComponentsInternal
ScriptingObjectPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, bool typedArray, bool recursive, bool includeInactive, bool reverse, ScriptingObjectPtr resultList)
{
    return RunQuery(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self), type, resultList, recursive, false, includeInactive, reverse ? 1 : 0, typedArray);
}

// internal call: TovraEngine.GameObject::GetComponentFastPath
void GameObject_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* oneFurtherThanResult)
{
    ResultSlot(oneFurtherThanResult) = nullptr;
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self);
    ResultSlot(oneFurtherThanResult) = GetComponentFastPathForScripting(*gameObject, type);
}

// internal call: TovraEngine.Component::GetComponentFastPath
void Component_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* oneFurtherThanResult)
{
    ResultSlot(oneFurtherThanResult) = nullptr;
    Tovra::GameObject* gameObject = OwnerOf(self);
    if (gameObject != nullptr) ResultSlot(oneFurtherThanResult) = GetComponentFastPathForScripting(*gameObject, type);
}

// internal call: TovraEngine.Component::GetComponent
ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingStringArg type)
{
    Tovra::GameObject* gameObject = OwnerOf(self);
    const std::string name = type.ToUTF8();
    return gameObject != nullptr ? GetComponentByNameForScripting(*gameObject, name.c_str()) : nullptr;
}

// internal call: TovraEngine.Component::GetComponentsForListInternal
void Component_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr resultList)
{
    Tovra::GameObject* gameObject = OwnerOf(self);
    if (gameObject != nullptr) RunQuery(*gameObject, type, resultList, false, false, true, 0, false);
}

// internal call: TovraEngine.Object::FindObjectsOfType
ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScripting(type, 1);
}

// internal call: TovraEngine.Object::FindSceneObjectsOfType
ScriptingArrayPtr Object_CUSTOM_FindSceneObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScripting(type, 1);
}

// internal call: TovraEngine.Object::FindObjectsOfTypeIncludingAssets
ScriptingArrayPtr Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScripting(type, 0);
}

// internal call: TovraEngine.Resources::FindObjectsOfTypeAll
ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScripting(type, 2);
}
