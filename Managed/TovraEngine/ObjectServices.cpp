#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
void Object::Destroy(Object* object, float delay)
{
    static qorvax::InternalCall<void(Object*, float)> s_Call("TovraEngine.Object::Destroy(TovraEngine.Object,System.Single)");
    s_Call(object, delay);
}

void Object::DestroyObject(Object* object, float delay)
{
    static qorvax::InternalCall<void(Object*, float)> s_Call(
        "TovraEngine.Object::DestroyObject(TovraEngine.Object,System.Single)");
    s_Call(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    static qorvax::InternalCall<void(Object*, bool)> s_Call(
        "TovraEngine.Object::DestroyImmediate(TovraEngine.Object,System.Boolean)");
    s_Call(object, allowDestroyingAssets);
}

void GameObject::SendMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options)
{
    static qorvax::InternalCall<void(GameObject*, qorvax::String*, qorvax::Object*, int32_t)> s_Call(
        "TovraEngine.GameObject::SendMessage(System.String,System.Object,TovraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

void Component::SendMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, int32_t)> s_Call(
        "TovraEngine.Component::SendMessage(System.String,System.Object,TovraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

void Component::SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value, int32_t options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, int32_t)> s_Call(
        "TovraEngine.Component::SendMessageUpwards(System.String,System.Object,TovraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, options);
}

void Component::BroadcastMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options)
{
    static qorvax::InternalCall<void(Component*, qorvax::String*, qorvax::Object*, int32_t)> s_Call(
        "TovraEngine.Component::BroadcastMessage(System.String,System.Object,TovraEngine.SendMessageOptions)");
    s_Call(this, methodName, value, options);
}
} // namespace TovraEngine
