#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
void GameObject::Internal_CreateGameObject(GameObject* mono, qorvax::String* name)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::String*)> s_Call(
        "TovraEngine.GameObject::Internal_CreateGameObject(TovraEngine.GameObject,System.String)");
    s_Call(mono, name);
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type)
{
    static qorvax::InternalCall<GameObject*(PrimitiveType)> s_Call(
        "TovraEngine.GameObject::CreatePrimitive(TovraEngine.PrimitiveType)");
    return s_Call(type);
}

Component* GameObject::GetComponent(qorvax::SystemType* type)
{
    static qorvax::InternalCall<Component*(GameObject*, qorvax::SystemType*)> s_Call(
        "TovraEngine.GameObject::GetComponent(System.Type)");
    return s_Call(this, type);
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

qorvax::Array<Component*>* GameObject::GetComponents(qorvax::SystemType* type)
{
    return CastResult<qorvax::Array<Component*>>(
        GetComponentsInternal(type, false, false, true, false, nullptr));
}

qorvax::Array<Component*>* GameObject::GetComponentsInChildren(qorvax::SystemType* type, bool includeInactive)
{
    return CastResult<qorvax::Array<Component*>>(
        GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

qorvax::Array<Component*>* GameObject::GetComponentsInParent(qorvax::SystemType* type, bool includeInactive)
{
    return CastResult<qorvax::Array<Component*>>(
        GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
}

Transform* GameObject::get_transform()
{
    static qorvax::InternalCall<Transform*(GameObject*)> s_Call("TovraEngine.GameObject::get_transform()");
    return s_Call(this);
}

int32_t GameObject::get_layer()
{
    static qorvax::InternalCall<int32_t(GameObject*)> s_Call("TovraEngine.GameObject::get_layer()");
    return s_Call(this);
}

void GameObject::set_layer(int32_t value)
{
    static qorvax::InternalCall<void(GameObject*, int32_t)> s_Call(
        "TovraEngine.GameObject::set_layer(System.Int32)");
    s_Call(this, value);
}

void GameObject::SetActive(bool value)
{
    static qorvax::InternalCall<void(GameObject*, bool)> s_Call(
        "TovraEngine.GameObject::SetActive(System.Boolean)");
    s_Call(this, value);
}

bool GameObject::get_activeSelf()
{
    static qorvax::InternalCall<bool(GameObject*)> s_Call("TovraEngine.GameObject::get_activeSelf()");
    return s_Call(this);
}

bool GameObject::get_activeInHierarchy()
{
    static qorvax::InternalCall<bool(GameObject*)> s_Call("TovraEngine.GameObject::get_activeInHierarchy()");
    return s_Call(this);
}

qorvax::String* GameObject::get_tag()
{
    static qorvax::InternalCall<qorvax::String*(GameObject*)> s_Call("TovraEngine.GameObject::get_tag()");
    return s_Call(this);
}

void GameObject::set_tag(qorvax::String* value)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::String*)> s_Call(
        "TovraEngine.GameObject::set_tag(System.String)");
    s_Call(this, value);
}

GameObject* GameObject::FindGameObjectWithTag(qorvax::String* tag)
{
    static qorvax::InternalCall<GameObject*(qorvax::String*)> s_Call(
        "TovraEngine.GameObject::FindGameObjectWithTag(System.String)");
    return s_Call(tag);
}

void GameObject::SendMessage(qorvax::String* methodName, qorvax::Object* value, SendMessageOptions options)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::String*, qorvax::Object*, SendMessageOptions)>
        s_Call("TovraEngine.GameObject::SendMessage(System.String,System.Object,TovraEngine."
               "SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

Component* GameObject::Internal_AddComponentWithType(qorvax::SystemType* componentType)
{
    static qorvax::InternalCall<Component*(GameObject*, qorvax::SystemType*)> s_Call(
        "TovraEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return s_Call(this, componentType);
}

void GameObject::GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::SystemType*, void*)> s_Call(
        "TovraEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call(this, type, reinterpret_cast<void*>(oneFurtherThanResultValue.value));
}

qorvax::Object* GameObject::GetComponentsInternal(qorvax::SystemType* type,
                                                  bool useSearchTypeAsArrayReturnType, bool recursive,
                                                  bool includeInactive, bool reverse,
                                                  qorvax::Object* resultList)
{
    static qorvax::InternalCall<qorvax::Object*(GameObject*, qorvax::SystemType*, bool, bool, bool, bool,
                                                qorvax::Object*)>
        s_Call("TovraEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,"
               "System.Boolean,"
               "System.Boolean,System.Object)");
    return s_Call(this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse,
                  resultList);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GameObject);
