// Internal calls of TovraEngine.GameObject, TovraEngine.Component and TovraEngine.Behaviour that
// create game objects and primitives, add components, and read and set the transform, the layer,
// the activity, the tag and the enabled state.
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/CreatePrimitive.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
// A null or undefined name raises in the calling script; -1 only where no bridge could raise.
int TagFromScripting(ScriptingStringArg tag)
{
    const std::string name = tag.ToUTF8();
    return TagNameToValue(tag.IsNull() ? nullptr : name.c_str());
}

ScriptingObjectPtr TransformOf(Tovra::GameObject& gameObject)
{
    return GetOrCreateScriptingWrapper(gameObject.QueryTransform());
}
} // namespace

// internal call: TovraEngine.GameObject::Internal_CreateGameObject
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr mono, ScriptingStringArg name)
{
    const std::string text = name.ToUTF8();
    if (Tovra::GameObject* gameObject = CreateGameObjectForScript(name.IsNull() ? nullptr : text.c_str()))
        BindScriptingWrapper(mono, gameObject);
}

// internal call: TovraEngine.GameObject::CreatePrimitive
ScriptingObjectPtr GameObject_CUSTOM_CreatePrimitive(int type)
{
    return GetOrCreateScriptingWrapper(CreatePrimitive(type));
}

// internal call: TovraEngine.GameObject::Internal_AddComponentWithType
ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr componentType)
{
    return AddComponentWithType(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self), componentType);
}

// internal call: TovraEngine.GameObject::get_transform
ScriptingObjectPtr GameObject_Get_Custom_PropTransform(ScriptingObjectPtr self)
{
    return TransformOf(*ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self));
}

// internal call: TovraEngine.GameObject::get_layer
int GameObject_Get_Custom_PropLayer(ScriptingObjectPtr self)
{
    return int(ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->GetLayer());
}

// internal call: TovraEngine.GameObject::set_layer
void GameObject_Set_Custom_PropLayer(ScriptingObjectPtr self, int value)
{
    // A negative layer wraps above 31 and is refused like any other out of range.
    ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->SetLayer(uint32_t(value));
}

// internal call: TovraEngine.GameObject::SetActive
void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->SetActive(value);
}

// internal call: TovraEngine.GameObject::get_activeSelf
bool GameObject_Get_Custom_PropActiveSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->IsActive();
}

// internal call: TovraEngine.GameObject::get_activeInHierarchy
bool GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->IsActiveInHierarchy();
}

// internal call: TovraEngine.GameObject::get_tag
ScriptingStringPtr GameObject_Get_Custom_PropTag(ScriptingObjectPtr self)
{
    const uint16_t tag = ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self)->GetTag();
    TagManager* tags = GetTagManager();
    const std::string* name = tags != nullptr ? &tags->TagToString(tag) : nullptr;
    if (name == nullptr || name->empty())
        RaiseTovraException("GameObject has undefined tag!");
    return ScriptingStringNew(name->c_str());
}

// internal call: TovraEngine.GameObject::set_tag
void GameObject_Set_Custom_PropTag(ScriptingObjectPtr self, ScriptingStringArg value)
{
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self);
    const int tag = TagFromScripting(value);
    if (tag >= 0)
        gameObject->SetTag(uint16_t(tag));
}

// internal call: TovraEngine.GameObject::FindGameObjectWithTag
ScriptingObjectPtr GameObject_CUSTOM_FindGameObjectWithTag(ScriptingStringArg tag)
{
    const int value = TagFromScripting(tag);
    return value >= 0 ? GetOrCreateScriptingWrapper(FindGameObjectWithTag(uint16_t(value))) : nullptr;
}

// internal call: TovraEngine.Component::get_transform
ScriptingObjectPtr Component_Get_Custom_PropTransform(ScriptingObjectPtr self)
{
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseTovraException("The component is not attached to any game object!");
    return TransformOf(*gameObject);
}

// internal call: TovraEngine.Component::get_gameObject
ScriptingObjectPtr Component_Get_Custom_PropGameObject(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr());
}

// internal call: TovraEngine.Component::CompareTag
bool Component_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringArg tag)
{
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr();
    const int value = TagFromScripting(tag);
    // An unattached component carries no tag, so it matches none.
    return gameObject != nullptr && value >= 0 && gameObject->GetTag() == value;
}

// internal call: TovraEngine.Behaviour::get_enabled
bool Behaviour_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Behaviour>(self)->GetEnabled();
}

// internal call: TovraEngine.Behaviour::set_enabled
void Behaviour_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Behaviour>(self)->SetEnabled(value);
}

// internal call: TovraEngine.Behaviour::get_isActiveAndEnabled
bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Behaviour>(self)->IsActiveAndEnabled();
}
