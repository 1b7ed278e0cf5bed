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

// SendMessageOptions.RequireReceiver (0) reports a message that no script took; 1 drops it silently.
constexpr int kRequireReceiver = 0;

void Send(Tovra::GameObject& gameObject, const std::string& name, ScriptingObjectPtr value, int options, MessageSender send)
{
    if (!send(gameObject, name.c_str(), value) && options == kRequireReceiver)
        ErrorStringWithInstanceID("SendMessage " + name + " has no receiver!", gameObject.GetInstanceID());
}

void SendFromComponent(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options,
                       MessageSender send)
{
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::Component>(self)->GetGameObjectPtr();
    if (gameObject != nullptr) Send(*gameObject, methodName.ToUTF8(), value, options, send);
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
    Tovra::GameObject* gameObject = ScriptingObjectToNativeOrRaise<Tovra::GameObject>(self);
    Send(*gameObject, methodName.ToUTF8(), value, options, &SendScriptingMessage);
}

// internal call: TovraEngine.Component::SendMessage
void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    SendFromComponent(self, methodName, value, options, &SendScriptingMessage);
}

// internal call: TovraEngine.Component::SendMessageUpwards
void Component_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    SendFromComponent(self, methodName, value, options, &SendScriptingMessageUpwards);
}

// internal call: TovraEngine.Component::BroadcastMessage
void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value, int options)
{
    SendFromComponent(self, methodName, value, options, &BroadcastScriptingMessage);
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
