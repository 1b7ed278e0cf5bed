#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
GameObject* Component::ForwardTarget()
{
    GameObject* owner = get_gameObject();
    if (owner == nullptr) qorvax::RaiseNullReference("");
    return owner;
}

Transform* Component::get_transform()
{
    static qorvax::InternalCall<Transform*(Component*)> s_Call("TovraEngine.Component::get_transform()");
    return s_Call(this);
}

GameObject* Component::get_gameObject()
{
    static qorvax::InternalCall<GameObject*(Component*)> s_Call("TovraEngine.Component::get_gameObject()");
    return s_Call(this);
}

Component* Component::GetComponent(qorvax::SystemType* type)
{
    return ForwardTarget()->GetComponent(type);
}

Component* Component::GetComponent(qorvax::String* type)
{
    static qorvax::InternalCall<Component*(Component*, qorvax::String*)> s_Call(
        "TovraEngine.Component::GetComponent(System.String)");
    return s_Call(this, type);
}

Component* Component::GetComponentInChildren(qorvax::SystemType* t, bool includeInactive)
{
    return ForwardTarget()->GetComponentInChildren(t, includeInactive);
}

qorvax::Array<Component*>* Component::GetComponentsInChildren(qorvax::SystemType* t, bool includeInactive)
{
    return ForwardTarget()->GetComponentsInChildren(t, includeInactive);
}

Component* Component::GetComponentInParent(qorvax::SystemType* t)
{
    return ForwardTarget()->GetComponentInParent(t);
}

qorvax::Array<Component*>* Component::GetComponentsInParent(qorvax::SystemType* t, bool includeInactive)
{
    return ForwardTarget()->GetComponentsInParent(t, includeInactive);
}

qorvax::Array<Component*>* Component::GetComponents(qorvax::SystemType* type)
{
    return ForwardTarget()->GetComponents(type);
}

void Component::GetComponents(qorvax::SystemType* type, qorvax::List<Component*>* results)
{
    GetComponentsForListInternal(type, results);
}

qorvax::String* Component::get_tag()
{
    return ForwardTarget()->get_tag();
}

void Component::set_tag(qorvax::String* value)
{
    ForwardTarget()->set_tag(value);
}

bool Component::CompareTag(qorvax::String* tag)
{
    static qorvax::InternalCall<bool(Component*, qorvax::String*)> s_Call(
        "TovraEngine.Component::CompareTag(System.String)");
    return s_Call(this, tag);
}

void Component::SendMessage(qorvax::String* methodName, qorvax::Object* value, SendMessageOptions options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, SendMessageOptions)>
        s_Call(
            "TovraEngine.Component::SendMessage(System.String,System.Object,TovraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

void Component::SendMessage(qorvax::String* methodName, qorvax::Object* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(qorvax::String* methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(qorvax::String* methodName, SendMessageOptions options)
{
    SendMessage(methodName, nullptr, options);
}

void Component::SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value,
                                   SendMessageOptions options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, SendMessageOptions)>
        s_Call("TovraEngine.Component::SendMessageUpwards(System.String,System.Object,TovraEngine."
               "SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

void Component::SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value)
{
    SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwards(qorvax::String* methodName)
{
    SendMessageUpwards(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwards(qorvax::String* methodName, SendMessageOptions options)
{
    SendMessageUpwards(methodName, nullptr, options);
}

void Component::BroadcastMessage(qorvax::String* methodName, qorvax::Object* parameter,
                                 SendMessageOptions options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, SendMessageOptions)>
        s_Call("TovraEngine.Component::BroadcastMessage(System.String,System.Object,TovraEngine."
               "SendMessageOptions)");
    s_Call(this, methodName, parameter, options);
}

void Component::BroadcastMessage(qorvax::String* methodName, qorvax::Object* parameter)
{
    BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessage(qorvax::String* methodName)
{
    BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessage(qorvax::String* methodName, SendMessageOptions options)
{
    BroadcastMessage(methodName, nullptr, options);
}

void Component::GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue)
{
    static qorvax::InternalCall<void(Component*, qorvax::SystemType*, void*)> s_Call(
        "TovraEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call(this, type, reinterpret_cast<void*>(oneFurtherThanResultValue.value));
}

void Component::GetComponentsForListInternal(qorvax::SystemType* searchType, qorvax::Object* resultList)
{
    static qorvax::InternalCall<void(Component*, qorvax::SystemType*, qorvax::Object*)> s_Call(
        "TovraEngine.Component::GetComponentsForListInternal(System.Type,System.Object)");
    s_Call(this, searchType, resultList);
}

bool Behaviour::get_enabled()
{
    static qorvax::InternalCall<bool(Behaviour*)> s_Call("TovraEngine.Behaviour::get_enabled()");
    return s_Call(this);
}

void Behaviour::set_enabled(bool value)
{
    static qorvax::InternalCall<void(Behaviour*, bool)> s_Call(
        "TovraEngine.Behaviour::set_enabled(System.Boolean)");
    s_Call(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    static qorvax::InternalCall<bool(Behaviour*)> s_Call("TovraEngine.Behaviour::get_isActiveAndEnabled()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Component);
