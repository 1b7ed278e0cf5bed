#pragma once
// What the internal calls of Object, GameObject, Component, QorvaxBehaviour, Resources and
// ScriptableObject share: named messages to the scripts of a game object and its relatives,
// invoking script methods later by name, destruction now or after a delay, finding loaded objects
// of a managed type and creating script objects without a game object. Main thread only.
#include <cstddef>

#include "Runtime/Qorvax/ScriptingTypes.h"

class Object;
class QorvaxBehaviour;
namespace Tovra
{
class GameObject;
}

// True when at least one script component took the message.
bool SendScriptingMessage(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value);
bool SendScriptingMessageUpwards(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value);
bool BroadcastScriptingMessage(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value);

// Repeat rate 0 runs once; a rate that is neither 0 nor above 0.00001 raises TovraException.
void ScheduleScriptInvoke(QorvaxBehaviour& behaviour, const char* methodName, float delay, float repeatRate);
void CancelScriptInvoke(QorvaxBehaviour& behaviour, const char* methodName);
void CancelAllScriptInvokes(QorvaxBehaviour& behaviour);
bool IsInvokingScriptMethod(QorvaxBehaviour& behaviour, const char* methodName);
bool IsInvokingAnyScript(QorvaxBehaviour& behaviour);
// The delayed call of an invoke: the user data is the method name.
void InvokeScriptCallback(Object* object, void* userData);

// Scheduled for the delayed-call manager's next pass even at delay 0; at delay <= 0 behaviours are
// disabled at once (a game object's own and its direct children's).
void DestroyObjectFromScripting(int instanceID, float delay);
void DestroyImmediateFromScripting(Object* object, bool allowDestroyingAssets);

// Mode 0: every loaded object; 1: scene objects that are active; 2: also hidden ones.
ScriptingArrayPtr FindObjectsOfTypeForScripting(ScriptingObjectPtr systemType, int mode);
ScriptingArrayPtr ObjectsToScriptingArray(const ScriptingObjectPtr* objects, size_t count,
                                          ScriptingClassPtr elementClass);

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake);
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
void CreateScriptableObjectForNew(ScriptingObjectPtr managed);
