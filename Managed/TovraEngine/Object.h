#pragma once
// The managed base of every engine object: the instance identifier and the address of the native
// object it stands for, written by the engine only (zero address once the native object is gone).
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
class Object : public qorvax::Object
{
public:
    int32_t instanceID;
    qorvax::IntPtr cachedPtr;

    void ctor() {}
    int32_t GetInstanceID() { return instanceID; }
    int32_t GetHashCode() { return instanceID; }
    qorvax::IntPtr GetCachedPtr() { return cachedPtr; }

    QORVAX_CLASS(Object, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Object")
    {
        c.Field("instanceID", &Object::instanceID, qorvax::kFieldPrivate);
        c.Field("cachedPtr", &Object::cachedPtr, qorvax::kFieldPrivate);
        c.Constructor(&Object::ctor);
        c.Method("GetInstanceID", &Object::GetInstanceID);
        c.VirtualMethod("GetHashCode", &Object::GetHashCode);
        c.Method("GetCachedPtr", &Object::GetCachedPtr);
    }
};

class Component : public Object
{
public:
    QORVAX_CLASS(Component, Object, "TovraEngine.dll", "TovraEngine", "Component") {}
};

class Behaviour : public Component
{
public:
    QORVAX_CLASS(Behaviour, Component, "TovraEngine.dll", "TovraEngine", "Behaviour") {}
};

// The base of every script component; the engine creates script components, never a plain constructor.
class QorvaxBehaviour : public Behaviour
{
public:
    Coroutine* StartCoroutine_Auto(qorvax::IEnumerator* routine);
    Coroutine* StartCoroutine(qorvax::String* methodName);
    Coroutine* StartCoroutine(qorvax::String* methodName, qorvax::Object* value);
    void StopCoroutine(qorvax::String* methodName);
    void StopCoroutineViaEnumerator_Auto(qorvax::IEnumerator* routine);
    void StopCoroutine_Auto(Coroutine* routine);
    void StopAllCoroutines();
    void Invoke(qorvax::String* methodName, float time);
    void InvokeRepeating(qorvax::String* methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(qorvax::String* methodName);
    bool IsInvoking();
    bool IsInvoking(qorvax::String* methodName);
    bool get_useGUILayout();
    void set_useGUILayout(bool value);

    QORVAX_CLASS(QorvaxBehaviour, Behaviour, "TovraEngine.dll", "TovraEngine", "QorvaxBehaviour")
    {
        c.Method("StartCoroutine_Auto", &QorvaxBehaviour::StartCoroutine_Auto);
        c.Method("StartCoroutine", static_cast<Coroutine* (QorvaxBehaviour::*)(qorvax::String*)>(&QorvaxBehaviour::StartCoroutine));
        c.Method("StartCoroutine",
                 static_cast<Coroutine* (QorvaxBehaviour::*)(qorvax::String*, qorvax::Object*)>(&QorvaxBehaviour::StartCoroutine));
        c.Method("StopCoroutine", &QorvaxBehaviour::StopCoroutine);
        c.Method("StopCoroutineViaEnumerator_Auto", &QorvaxBehaviour::StopCoroutineViaEnumerator_Auto);
        c.Method("StopCoroutine_Auto", &QorvaxBehaviour::StopCoroutine_Auto);
        c.Method("StopAllCoroutines", &QorvaxBehaviour::StopAllCoroutines);
        c.Method("Invoke", &QorvaxBehaviour::Invoke);
        c.Method("InvokeRepeating", &QorvaxBehaviour::InvokeRepeating);
        c.Method("CancelInvoke", static_cast<void (QorvaxBehaviour::*)()>(&QorvaxBehaviour::CancelInvoke));
        c.Method("CancelInvoke", static_cast<void (QorvaxBehaviour::*)(qorvax::String*)>(&QorvaxBehaviour::CancelInvoke));
        c.Method("IsInvoking", static_cast<bool (QorvaxBehaviour::*)()>(&QorvaxBehaviour::IsInvoking));
        c.Method("IsInvoking", static_cast<bool (QorvaxBehaviour::*)(qorvax::String*)>(&QorvaxBehaviour::IsInvoking));
        c.Method("get_useGUILayout", &QorvaxBehaviour::get_useGUILayout);
        c.Method("set_useGUILayout", &QorvaxBehaviour::set_useGUILayout);
    }
};

// Script objects that are assets rather than components.
class ScriptableObject : public Object
{
public:
    QORVAX_CLASS(ScriptableObject, Object, "TovraEngine.dll", "TovraEngine", "ScriptableObject") {}
};
} // namespace TovraEngine
