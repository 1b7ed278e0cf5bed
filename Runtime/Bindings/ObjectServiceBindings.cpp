// Internal calls of TovraEngine.Object, TovraEngine.GameObject and TovraEngine.Component that send
// messages by name and destroy objects.
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
typedef bool (*MessageSender)(Tovra::GameObject&, const char*, ScriptingObjectPtr);

// The options argument asks for a receiver; a message nobody takes is dropped silently all the same.
void SendFromComponent(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value,
                       MessageSender send)
{
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr();
    const std::string name = methodName.ToUTF8();
    if (gameObject != nullptr) send(*gameObject, name.c_str(), value);
}

void DestroyWithDelay(ScriptingObjectPtr object, float delay)
{
    if (!IsApplicationPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    DestroyObjectFromScripting(ScriptingObjectGetInstanceID(object), delay);
}
} // namespace

// internal call: TovraEngine.GameObject::SendMessage
void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    (void)options;
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self);
    const std::string name = methodName.ToUTF8();
    SendScriptingMessage(*gameObject, name.c_str(), value);
}

// internal call: TovraEngine.Component::SendMessage
void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    (void)options;
    SendFromComponent(self, methodName, value, &SendScriptingMessage);
}

// internal call: TovraEngine.Component::SendMessageUpwards
void Component_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    (void)options;
    SendFromComponent(self, methodName, value, &SendScriptingMessageUpwards);
}

// internal call: TovraEngine.Component::BroadcastMessage
void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    (void)options;
    SendFromComponent(self, methodName, value, &BroadcastScriptingMessage);
}

// internal call: TovraEngine.Object::Destroy
void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyWithDelay(object, delay);
}

// internal call: TovraEngine.Object::DestroyObject
void Object_CUSTOM_DestroyObject(ScriptingObjectPtr object, float delay)
{
    DestroyWithDelay(object, delay);
}

// internal call: TovraEngine.Object::DestroyImmediate
void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    if (Object* native = ScriptingObjectGetCachedPtr(object)) DestroyImmediateFromScripting(native, allowDestroyingAssets);
}
