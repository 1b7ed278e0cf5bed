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

    static qorvax::Array<Object*>* FindObjectsOfType(qorvax::SystemType* type);
    static qorvax::Array<Object*>* FindSceneObjectsOfType(qorvax::SystemType* type);
    static qorvax::Array<Object*>* FindObjectsOfTypeIncludingAssets(qorvax::SystemType* type);
    static void Destroy(Object* object, float delay);
    static void DestroyObject(Object* object, float delay);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);

    QORVAX_CLASS(Object, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Object")
    {
        c.Method("Destroy", &Object::Destroy);
        c.Method("DestroyObject", &Object::DestroyObject);
        c.Method("DestroyImmediate", &Object::DestroyImmediate);
        c.Method("FindObjectsOfType", &Object::FindObjectsOfType);
        c.Method("FindSceneObjectsOfType", &Object::FindSceneObjectsOfType);
        c.Method("FindObjectsOfTypeIncludingAssets", &Object::FindObjectsOfTypeIncludingAssets);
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
    // Writes the component into the pointer-sized slot just before the address.
    void GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue);
    Component* GetComponent(qorvax::String* type);
    void GetComponentsForListInternal(qorvax::SystemType* searchType, qorvax::Object* resultList);
    void SendMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options);
    void SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value, int32_t options);
    void BroadcastMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options);

    QORVAX_CLASS(Component, Object, "TovraEngine.dll", "TovraEngine", "Component")
    {
        c.Method("SendMessage", &Component::SendMessage);
        c.Method("SendMessageUpwards", &Component::SendMessageUpwards);
        c.Method("BroadcastMessage", &Component::BroadcastMessage);
        c.Method("GetComponentFastPath", &Component::GetComponentFastPath);
        c.Method("GetComponent", &Component::GetComponent);
        c.Method("GetComponentsForListInternal", &Component::GetComponentsForListInternal);
    }
};

class GameObject : public Object
{
public:
    Component* GetComponent(qorvax::SystemType* type);
    void GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue);
    Component* GetComponentInChildren(qorvax::SystemType* type, bool includeInactive);
    Component* GetComponentInParent(qorvax::SystemType* type);
    qorvax::Object* GetComponentsInternal(qorvax::SystemType* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                          bool includeInactive, bool reverse, qorvax::Object* resultList);
    void SendMessage(qorvax::String* methodName, qorvax::Object* value, int32_t options);

    QORVAX_CLASS(GameObject, Object, "TovraEngine.dll", "TovraEngine", "GameObject")
    {
        c.Method("SendMessage", &GameObject::SendMessage);
        c.Method("GetComponent", &GameObject::GetComponent);
        c.Method("GetComponentFastPath", &GameObject::GetComponentFastPath);
        c.Method("GetComponentInChildren", &GameObject::GetComponentInChildren);
        c.Method("GetComponentInParent", &GameObject::GetComponentInParent);
        c.Method("GetComponentsInternal", &GameObject::GetComponentsInternal);
    }
};

class Resources : public qorvax::Object
{
public:
    static qorvax::Array<TovraEngine::Object*>* FindObjectsOfTypeAll(qorvax::SystemType* type);

    QORVAX_CLASS(Resources, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Resources")
    {
        c.Method("FindObjectsOfTypeAll", &Resources::FindObjectsOfTypeAll);
    }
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
