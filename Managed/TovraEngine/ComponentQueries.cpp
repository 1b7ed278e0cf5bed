#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
qorvax::Array<Object*>* Object::FindObjectsOfType(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindObjectsOfType(System.Type)");
    return s_Call(type);
}

qorvax::Array<Object*>* Object::FindSceneObjectsOfType(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindSceneObjectsOfType(System.Type)");
    return s_Call(type);
}

qorvax::Array<Object*>* Object::FindObjectsOfTypeIncludingAssets(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)");
    return s_Call(type);
}

qorvax::Array<Object*>* Resources::FindObjectsOfTypeAll(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<TovraEngine::Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    return s_Call(type);
}

void Component::GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue)
{
    static qorvax::InternalCall<void(Component*, qorvax::SystemType*, void*)> s_Call(
        "TovraEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call(this, type, reinterpret_cast<void*>(oneFurtherThanResultValue.value));
}

Component* Component::GetComponent(qorvax::String* type)
{
    static qorvax::InternalCall<Component*(Component*, qorvax::String*)> s_Call(
        "TovraEngine.Component::GetComponent(System.String)");
    return s_Call(this, type);
}

void Component::GetComponentsForListInternal(qorvax::SystemType* searchType, qorvax::Object* resultList)
{
    static qorvax::InternalCall<void(Component*, qorvax::SystemType*, qorvax::Object*)> s_Call(
        "TovraEngine.Component::GetComponentsForListInternal(System.Type,System.Object)");
    s_Call(this, searchType, resultList);
}

Component* GameObject::GetComponent(qorvax::SystemType* type)
{
    static qorvax::InternalCall<Component*(GameObject*, qorvax::SystemType*)> s_Call(
        "TovraEngine.GameObject::GetComponent(System.Type)");
    return s_Call(this, type);
}

void GameObject::GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::SystemType*, void*)> s_Call(
        "TovraEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call(this, type, reinterpret_cast<void*>(oneFurtherThanResultValue.value));
}

Component* GameObject::GetComponentInChildren(qorvax::SystemType* type, bool includeInactive)
{
    static qorvax::InternalCall<Component*(GameObject*, qorvax::SystemType*, bool)> s_Call(
        "TovraEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)");
    return s_Call(this, type, includeInactive);
}

Component* GameObject::GetComponentInParent(qorvax::SystemType* type)
{
    static qorvax::InternalCall<Component*(GameObject*, qorvax::SystemType*)> s_Call(
        "TovraEngine.GameObject::GetComponentInParent(System.Type)");
    return s_Call(this, type);
}

qorvax::Object* GameObject::GetComponentsInternal(qorvax::SystemType* type, bool useSearchTypeAsArrayReturnType,
                                                  bool recursive, bool includeInactive, bool reverse,
                                                  qorvax::Object* resultList)
{
    static qorvax::InternalCall<qorvax::Object*(GameObject*, qorvax::SystemType*, bool, bool, bool, bool, qorvax::Object*)>
        s_Call("TovraEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
               "System.Boolean,System.Object)");
    return s_Call(this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList);
}
} // namespace TovraEngine
