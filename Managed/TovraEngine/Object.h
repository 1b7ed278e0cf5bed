#pragma once
// The managed object model: the base of every engine object (identity, liveness, equality, name,
// hide flags, cloning, destruction, lookup), game objects, components and behaviours. Nearly every
// member is one internal call; the managed side adds the default overloads, the forwarding of a
// component's operations to its game object and the typed (generic) forms with their casts.
#include <type_traits>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
// Six bits kept in the engine object's flag word and passed through unchanged.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
QORVAX_ENUM(HideFlags, "TovraEngine.dll", "TovraEngine", "HideFlags")
{
    c.Flags();
    c.Value("None", HideFlags::None);
    c.Value("HideInHierarchy", HideFlags::HideInHierarchy);
    c.Value("HideInInspector", HideFlags::HideInInspector);
    c.Value("DontSaveInEditor", HideFlags::DontSaveInEditor);
    c.Value("NotEditable", HideFlags::NotEditable);
    c.Value("DontSaveInBuild", HideFlags::DontSaveInBuild);
    c.Value("DontUnloadUnusedAsset", HideFlags::DontUnloadUnusedAsset);
    c.Value("DontSave", HideFlags::DontSave);
    c.Value("HideAndDontSave", HideFlags::HideAndDontSave);
}

enum class PrimitiveType : int32_t
{
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5,
};
QORVAX_ENUM(PrimitiveType, "TovraEngine.dll", "TovraEngine", "PrimitiveType")
{
    c.Value("Sphere", PrimitiveType::Sphere);
    c.Value("Capsule", PrimitiveType::Capsule);
    c.Value("Cylinder", PrimitiveType::Cylinder);
    c.Value("Cube", PrimitiveType::Cube);
    c.Value("Plane", PrimitiveType::Plane);
    c.Value("Quad", PrimitiveType::Quad);
}

// Handed to the engine, which does not use it: a message nobody receives is never reported.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};
QORVAX_ENUM(SendMessageOptions, "TovraEngine.dll", "TovraEngine", "SendMessageOptions")
{
    c.Value("RequireReceiver", SendMessageOptions::RequireReceiver);
    c.Value("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
}

// The typed forms' reading of an engine answer: null stays null, another class raises the runtime's
// invalid-cast error. An interface is reached through the object's C++ class.
template <class T> T* CastResult(qorvax::Object* result)
{
    return qorvax::DownCast<T>(result);
}

// A reference the engine only ever fills with a T (no class check).
template <class T> T* AssumeResult(qorvax::Object* result)
{
    if constexpr (std::is_base_of_v<qorvax::Object, T>)
        return static_cast<T*>(result);
    else
        return qorvax::detail::CrossCast<T>(result);
}

template <class T> qorvax::SystemType* TypeOfResult()
{
    return qorvax::SystemTypeOf(qorvax::ClassOf<T>());
}

// The managed base of every engine object: the instance identifier and the address of the native
// object it stands for, written by the engine only (zero address once the native object is gone).
// Equality and the boolean conversion read these fields and never cross to native code.
class Object : public qorvax::Object
{
public:
    int32_t instanceID;
    qorvax::IntPtr cachedPtr;

    void ctor() {}
    int32_t GetInstanceID() { return instanceID; }
    int32_t GetHashCode() override { return instanceID; }
    qorvax::IntPtr GetCachedPtr() { return cachedPtr; }
    // Anything that is not an engine object compares as null.
    bool Equals(qorvax::Object* other) override;
    qorvax::String* ToString() override;

    static bool CompareObjects(Object* lhs, Object* rhs);
    static bool op_Equality(Object* x, Object* y) { return CompareObjects(x, y); }
    static bool op_Inequality(Object* x, Object* y) { return !CompareObjects(x, y); }
    static bool op_Implicit(Object* exists) { return exists != nullptr && IsNativeObjectAlive(exists); }
    // A null reference raises the null-reference error.
    static bool IsNativeObjectAlive(Object* o);

    qorvax::String* get_name();
    void set_name(qorvax::String* value);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags value);

    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    template <class T> static T* Instantiate(T* original);
    static Object* Internal_CloneSingle(Object* data);
    static Object* Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot);
    static void CheckNullArgument(qorvax::Object* arg, qorvax::String* message);
    // The argument error of all three Instantiate forms.
    static constexpr const char* kNullTemplateMessage = "The Object you want to instantiate is null.";

    static void Destroy(Object* obj, float t);
    static void Destroy(Object* obj) { Destroy(obj, 0.0f); }
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* obj) { DestroyImmediate(obj, false); }
    static void DestroyObject(Object* obj, float t);
    static void DestroyObject(Object* obj) { DestroyObject(obj, 0.0f); }
    static void DontDestroyOnLoad(Object* target);

    static qorvax::Array<Object*>* FindObjectsOfType(qorvax::SystemType* type);
    static Object* FindObjectOfType(qorvax::SystemType* type);
    static qorvax::Array<Object*>* FindSceneObjectsOfType(qorvax::SystemType* type);
    static qorvax::Array<Object*>* FindObjectsOfTypeIncludingAssets(qorvax::SystemType* type);
    template <class T> static T* FindObjectOfType()
    {
        return CastResult<T>(FindObjectOfType(TypeOfResult<T>()));
    }
    template <class T> static qorvax::Array<T*>* FindObjectsOfType();
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);

private:
    // The engine's array for a type argument is of that type's array class, whose C++ class may
    // never have been named: it is read through the array base.
    static qorvax::ArrayBase* FindObjectsOfTypeArray(qorvax::SystemType* type);

public:
    QORVAX_CLASS(Object, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Object")
    {
        c.Field("instanceID", &Object::instanceID, qorvax::kFieldPrivate);
        c.Field("cachedPtr", &Object::cachedPtr, qorvax::kFieldPrivate);
        c.Constructor(&Object::ctor);
        c.Method("GetInstanceID", &Object::GetInstanceID);
        c.VirtualMethod("GetHashCode", &Object::GetHashCode);
        c.Method("GetCachedPtr", &Object::GetCachedPtr);
        c.VirtualMethod("Equals", &Object::Equals);
        c.VirtualMethod("ToString", &Object::ToString);
        c.Method("CompareObjects", &Object::CompareObjects);
        c.Method("op_Equality", &Object::op_Equality);
        c.Method("op_Inequality", &Object::op_Inequality);
        c.Method("op_Implicit", &Object::op_Implicit);
        c.Method("IsNativeObjectAlive", &Object::IsNativeObjectAlive);
        c.Property("name", &Object::get_name, &Object::set_name);
        c.Property("hideFlags", &Object::get_hideFlags, &Object::set_hideFlags);
        c.Method("Instantiate", static_cast<Object* (*)(Object*)>(&Object::Instantiate));
        c.Method("Instantiate", static_cast<Object* (*)(Object*, Vector3, Quaternion)>(&Object::Instantiate));
        c.GenericMethod("Instantiate", &Object::Instantiate<Object>);
        c.Method("Internal_CloneSingle", &Object::Internal_CloneSingle);
        c.Method("Internal_InstantiateSingle", &Object::Internal_InstantiateSingle);
        c.Method("CheckNullArgument", &Object::CheckNullArgument);
        c.Method("Destroy", static_cast<void (*)(Object*, float)>(&Object::Destroy));
        c.Method("Destroy", static_cast<void (*)(Object*)>(&Object::Destroy));
        c.Method("DestroyImmediate", static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate));
        c.Method("DestroyImmediate", static_cast<void (*)(Object*)>(&Object::DestroyImmediate));
        c.Method("DestroyObject", static_cast<void (*)(Object*, float)>(&Object::DestroyObject));
        c.Method("DestroyObject", static_cast<void (*)(Object*)>(&Object::DestroyObject));
        c.Method("DontDestroyOnLoad", &Object::DontDestroyOnLoad);
        c.Method("FindObjectsOfType",
                 static_cast<qorvax::Array<Object*>* (*)(qorvax::SystemType*)>(&Object::FindObjectsOfType));
        c.GenericMethod("FindObjectsOfType", &Object::FindObjectsOfType<Object>);
        c.Method("FindObjectOfType",
                 static_cast<Object* (*)(qorvax::SystemType*)>(&Object::FindObjectOfType));
        c.GenericMethod("FindObjectOfType", &Object::FindObjectOfType<Object>);
        c.Method("FindSceneObjectsOfType", &Object::FindSceneObjectsOfType);
        c.Method("FindObjectsOfTypeIncludingAssets", &Object::FindObjectsOfTypeIncludingAssets);
        c.Method("DoesObjectWithInstanceIDExist", &Object::DoesObjectWithInstanceIDExist);
    }
};

template <class T> T* Object::Instantiate(T* original)
{
    CheckNullArgument(original, qorvax::StringNew(kNullTemplateMessage));
    return CastResult<T>(Internal_CloneSingle(original));
}

template <class T> qorvax::Array<T*>* Object::FindObjectsOfType()
{
    qorvax::ArrayBase* found = FindObjectsOfTypeArray(TypeOfResult<T>());
    if (found == nullptr) return nullptr;
    const size_t length = found->GetLength();
    qorvax::Array<T*>* typed = qorvax::NewArray<T*>(intptr_t(length));
    for (size_t i = 0; i < length; ++i)
        typed->Data()[i] = CastResult<T>(static_cast<Object**>(found->GetData())[i]);
    return typed;
}

class GameObject;
class Transform;

// Anything attached to a game object; made by AddComponent or by the engine, never by its
// constructor. Most operations forward to the game object.
class Component : public Object
{
public:
    Transform* get_transform();
    GameObject* get_gameObject();

    Component* GetComponent(qorvax::SystemType* type);
    Component* GetComponent(qorvax::String* type);
    template <class T> T* GetComponent();
    Component* GetComponentInChildren(qorvax::SystemType* t, bool includeInactive);
    Component* GetComponentInChildren(qorvax::SystemType* t) { return GetComponentInChildren(t, false); }
    template <class T> T* GetComponentInChildren(bool includeInactive);
    template <class T> T* GetComponentInChildren() { return GetComponentInChildren<T>(false); }
    qorvax::Array<Component*>* GetComponentsInChildren(qorvax::SystemType* t, bool includeInactive);
    qorvax::Array<Component*>* GetComponentsInChildren(qorvax::SystemType* t)
    {
        return GetComponentsInChildren(t, false);
    }
    template <class T> qorvax::Array<T*>* GetComponentsInChildren(bool includeInactive);
    template <class T> qorvax::Array<T*>* GetComponentsInChildren()
    {
        return GetComponentsInChildren<T>(false);
    }
    template <class T> void GetComponentsInChildren(bool includeInactive, qorvax::List<T*>* result);
    template <class T> void GetComponentsInChildren(qorvax::List<T*>* results)
    {
        GetComponentsInChildren<T>(false, results);
    }
    Component* GetComponentInParent(qorvax::SystemType* t);
    template <class T> T* GetComponentInParent()
    {
        return CastResult<T>(GetComponentInParent(TypeOfResult<T>()));
    }
    qorvax::Array<Component*>* GetComponentsInParent(qorvax::SystemType* t, bool includeInactive);
    qorvax::Array<Component*>* GetComponentsInParent(qorvax::SystemType* t)
    {
        return GetComponentsInParent(t, false);
    }
    template <class T> qorvax::Array<T*>* GetComponentsInParent(bool includeInactive);
    template <class T> qorvax::Array<T*>* GetComponentsInParent() { return GetComponentsInParent<T>(false); }
    template <class T> void GetComponentsInParent(bool includeInactive, qorvax::List<T*>* results);
    qorvax::Array<Component*>* GetComponents(qorvax::SystemType* type);
    void GetComponents(qorvax::SystemType* type, qorvax::List<Component*>* results);
    template <class T> qorvax::Array<T*>* GetComponents();
    template <class T> void GetComponents(qorvax::List<T*>* results);

    qorvax::String* get_tag();
    void set_tag(qorvax::String* value);
    bool CompareTag(qorvax::String* tag);

    void SendMessage(qorvax::String* methodName, qorvax::Object* value, SendMessageOptions options);
    void SendMessage(qorvax::String* methodName, qorvax::Object* value);
    void SendMessage(qorvax::String* methodName);
    void SendMessage(qorvax::String* methodName, SendMessageOptions options);
    void SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value, SendMessageOptions options);
    void SendMessageUpwards(qorvax::String* methodName, qorvax::Object* value);
    void SendMessageUpwards(qorvax::String* methodName);
    void SendMessageUpwards(qorvax::String* methodName, SendMessageOptions options);
    void BroadcastMessage(qorvax::String* methodName, qorvax::Object* parameter, SendMessageOptions options);
    void BroadcastMessage(qorvax::String* methodName, qorvax::Object* parameter);
    void BroadcastMessage(qorvax::String* methodName);
    void BroadcastMessage(qorvax::String* methodName, SendMessageOptions options);

    // Writes the component into the pointer-sized slot just before the address.
    void GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue);
    void GetComponentsForListInternal(qorvax::SystemType* searchType, qorvax::Object* resultList);

    QORVAX_CLASS(Component, Object, "TovraEngine.dll", "TovraEngine", "Component")
    {
        using qorvax::Array;
        using qorvax::List;
        using qorvax::String;
        using qorvax::SystemType;
        c.Property("transform", &Component::get_transform);
        c.Property("gameObject", &Component::get_gameObject);
        c.Method("GetComponent",
                 static_cast<Component* (Component::*)(SystemType*)>(&Component::GetComponent));
        c.Method("GetComponent", static_cast<Component* (Component::*)(String*)>(&Component::GetComponent));
        c.GenericMethod("GetComponent",
                        static_cast<Component* (Component::*)()>(&Component::GetComponent<Component>));
        c.Method("GetComponentInChildren", static_cast<Component* (Component::*)(SystemType*, bool)>(
                                               &Component::GetComponentInChildren));
        c.Method("GetComponentInChildren",
                 static_cast<Component* (Component::*)(SystemType*)>(&Component::GetComponentInChildren));
        c.GenericMethod("GetComponentInChildren", static_cast<Component* (Component::*)(bool)>(
                                                      &Component::GetComponentInChildren<Component>));
        c.GenericMethod("GetComponentInChildren", static_cast<Component* (Component::*)()>(
                                                      &Component::GetComponentInChildren<Component>));
        c.Method("GetComponentsInChildren", static_cast<Array<Component*>* (Component::*)(SystemType*, bool)>(
                                                &Component::GetComponentsInChildren));
        c.Method("GetComponentsInChildren", static_cast<Array<Component*>* (Component::*)(SystemType*)>(
                                                &Component::GetComponentsInChildren));
        c.GenericMethod("GetComponentsInChildren", static_cast<Array<Component*>* (Component::*)(bool)>(
                                                       &Component::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<Array<Component*>* (Component::*)()>(
                                                       &Component::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<void (Component::*)(bool, List<Component*>*)>(
                                                       &Component::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<void (Component::*)(List<Component*>*)>(
                                                       &Component::GetComponentsInChildren<Component>));
        c.Method("GetComponentInParent",
                 static_cast<Component* (Component::*)(SystemType*)>(&Component::GetComponentInParent));
        c.GenericMethod("GetComponentInParent", &Component::GetComponentInParent<Component>);
        c.Method("GetComponentsInParent", static_cast<Array<Component*>* (Component::*)(SystemType*, bool)>(
                                              &Component::GetComponentsInParent));
        c.Method("GetComponentsInParent", static_cast<Array<Component*>* (Component::*)(SystemType*)>(
                                              &Component::GetComponentsInParent));
        c.GenericMethod("GetComponentsInParent", static_cast<Array<Component*>* (Component::*)(bool)>(
                                                     &Component::GetComponentsInParent<Component>));
        c.GenericMethod("GetComponentsInParent", static_cast<Array<Component*>* (Component::*)()>(
                                                     &Component::GetComponentsInParent<Component>));
        c.GenericMethod("GetComponentsInParent", static_cast<void (Component::*)(bool, List<Component*>*)>(
                                                     &Component::GetComponentsInParent<Component>));
        c.Method("GetComponents",
                 static_cast<Array<Component*>* (Component::*)(SystemType*)>(&Component::GetComponents));
        c.Method("GetComponents",
                 static_cast<void (Component::*)(SystemType*, List<Component*>*)>(&Component::GetComponents));
        c.GenericMethod("GetComponents", static_cast<Array<Component*>* (Component::*)()>(
                                             &Component::GetComponents<Component>));
        c.GenericMethod("GetComponents", static_cast<void (Component::*)(List<Component*>*)>(
                                             &Component::GetComponents<Component>));
        c.Property("tag", &Component::get_tag, &Component::set_tag);
        c.Method("CompareTag", &Component::CompareTag);
        c.Method("SendMessage",
                 static_cast<void (Component::*)(String*, qorvax::Object*, SendMessageOptions)>(
                     &Component::SendMessage));
        c.Method("SendMessage",
                 static_cast<void (Component::*)(String*, qorvax::Object*)>(&Component::SendMessage));
        c.Method("SendMessage", static_cast<void (Component::*)(String*)>(&Component::SendMessage));
        c.Method("SendMessage",
                 static_cast<void (Component::*)(String*, SendMessageOptions)>(&Component::SendMessage));
        c.Method("SendMessageUpwards",
                 static_cast<void (Component::*)(String*, qorvax::Object*, SendMessageOptions)>(
                     &Component::SendMessageUpwards));
        c.Method("SendMessageUpwards",
                 static_cast<void (Component::*)(String*, qorvax::Object*)>(&Component::SendMessageUpwards));
        c.Method("SendMessageUpwards",
                 static_cast<void (Component::*)(String*)>(&Component::SendMessageUpwards));
        c.Method("SendMessageUpwards", static_cast<void (Component::*)(String*, SendMessageOptions)>(
                                           &Component::SendMessageUpwards));
        c.Method("BroadcastMessage",
                 static_cast<void (Component::*)(String*, qorvax::Object*, SendMessageOptions)>(
                     &Component::BroadcastMessage));
        c.Method("BroadcastMessage",
                 static_cast<void (Component::*)(String*, qorvax::Object*)>(&Component::BroadcastMessage));
        c.Method("BroadcastMessage", static_cast<void (Component::*)(String*)>(&Component::BroadcastMessage));
        c.Method("BroadcastMessage",
                 static_cast<void (Component::*)(String*, SendMessageOptions)>(&Component::BroadcastMessage));
        c.Method("GetComponentFastPath", &Component::GetComponentFastPath);
        c.Method("GetComponentsForListInternal", &Component::GetComponentsForListInternal);
    }

private:
    // The game object an operation forwards to; an unattached component raises the null-reference
    // error, as the forwarding call on a missing game object would.
    GameObject* ForwardTarget();
};

// A component that can be enabled and disabled.
class Behaviour : public Component
{
public:
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();

    QORVAX_CLASS(Behaviour, Component, "TovraEngine.dll", "TovraEngine", "Behaviour")
    {
        c.Property("enabled", &Behaviour::get_enabled, &Behaviour::set_enabled);
        c.Property("isActiveAndEnabled", &Behaviour::get_isActiveAndEnabled);
    }
};

// A named, tagged, layered, activatable holder of components; all of that lives in the native game
// object.
class GameObject : public Object
{
public:
    void ctor(qorvax::String* name) { Internal_CreateGameObject(this, name); }
    void ctor() { Internal_CreateGameObject(this, nullptr); }
    static void Internal_CreateGameObject(GameObject* mono, qorvax::String* name);
    static GameObject* CreatePrimitive(PrimitiveType type);

    Component* GetComponent(qorvax::SystemType* type);
    template <class T> T* GetComponent();
    Component* GetComponentInChildren(qorvax::SystemType* type, bool includeInactive);
    template <class T> T* GetComponentInChildren(bool includeInactive)
    {
        return CastResult<T>(GetComponentInChildren(TypeOfResult<T>(), includeInactive));
    }
    template <class T> T* GetComponentInChildren() { return GetComponentInChildren<T>(false); }
    Component* GetComponentInParent(qorvax::SystemType* type);
    qorvax::Array<Component*>* GetComponents(qorvax::SystemType* type);
    qorvax::Array<Component*>* GetComponentsInChildren(qorvax::SystemType* type, bool includeInactive);
    qorvax::Array<Component*>* GetComponentsInParent(qorvax::SystemType* type, bool includeInactive);
    template <class T> qorvax::Array<T*>* GetComponents() { return TypedComponents<T>(false, true, false); }
    template <class T> qorvax::Array<T*>* GetComponentsInChildren(bool includeInactive)
    {
        return TypedComponents<T>(true, includeInactive, false);
    }
    template <class T> qorvax::Array<T*>* GetComponentsInChildren()
    {
        return GetComponentsInChildren<T>(false);
    }
    template <class T> qorvax::Array<T*>* GetComponentsInParent(bool includeInactive)
    {
        return TypedComponents<T>(true, includeInactive, true);
    }
    template <class T> qorvax::Array<T*>* GetComponentsInParent() { return GetComponentsInParent<T>(false); }
    template <class T> void GetComponents(qorvax::List<T*>* results)
    {
        GetComponentsInternal(TypeOfResult<T>(), false, false, true, false, results);
    }
    template <class T> void GetComponentsInChildren(bool includeInactive, qorvax::List<T*>* results)
    {
        GetComponentsInternal(TypeOfResult<T>(), true, true, includeInactive, false, results);
    }
    template <class T> void GetComponentsInParent(bool includeInactive, qorvax::List<T*>* results)
    {
        GetComponentsInternal(TypeOfResult<T>(), true, true, includeInactive, true, results);
    }

    Transform* get_transform();
    GameObject* get_gameObject() { return this; }
    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    qorvax::String* get_tag();
    void set_tag(qorvax::String* value);
    static GameObject* FindGameObjectWithTag(qorvax::String* tag);
    static GameObject* FindWithTag(qorvax::String* tag) { return FindGameObjectWithTag(tag); }

    void SendMessage(qorvax::String* methodName, qorvax::Object* value, SendMessageOptions options);
    void SendMessage(qorvax::String* methodName)
    {
        SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(qorvax::String* methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }

    Component* AddComponent(qorvax::SystemType* componentType)
    {
        return Internal_AddComponentWithType(componentType);
    }
    template <class T> T* AddComponent() { return CastResult<T>(AddComponent(TypeOfResult<T>())); }
    Component* Internal_AddComponentWithType(qorvax::SystemType* componentType);

    // Writes the component into the pointer-sized slot just before the address.
    void GetComponentFastPath(qorvax::SystemType* type, qorvax::IntPtr oneFurtherThanResultValue);
    // An array (element class the type when typed, else Component), or null after filling the list.
    qorvax::Object* GetComponentsInternal(qorvax::SystemType* type, bool useSearchTypeAsArrayReturnType,
                                          bool recursive, bool includeInactive, bool reverse,
                                          qorvax::Object* resultList);

    QORVAX_CLASS(GameObject, Object, "TovraEngine.dll", "TovraEngine", "GameObject")
    {
        using qorvax::Array;
        using qorvax::List;
        using qorvax::String;
        using qorvax::SystemType;
        c.Sealed();
        c.Constructor(static_cast<void (GameObject::*)(String*)>(&GameObject::ctor));
        c.Constructor(static_cast<void (GameObject::*)()>(&GameObject::ctor));
        c.Method("Internal_CreateGameObject", &GameObject::Internal_CreateGameObject);
        c.Method("CreatePrimitive", &GameObject::CreatePrimitive);
        c.Method("GetComponent",
                 static_cast<Component* (GameObject::*)(SystemType*)>(&GameObject::GetComponent));
        c.GenericMethod("GetComponent",
                        static_cast<Component* (GameObject::*)()>(&GameObject::GetComponent<Component>));
        c.Method("GetComponentInChildren", static_cast<Component* (GameObject::*)(SystemType*, bool)>(
                                               &GameObject::GetComponentInChildren));
        c.GenericMethod("GetComponentInChildren", static_cast<Component* (GameObject::*)(bool)>(
                                                      &GameObject::GetComponentInChildren<Component>));
        c.GenericMethod("GetComponentInChildren", static_cast<Component* (GameObject::*)()>(
                                                      &GameObject::GetComponentInChildren<Component>));
        c.Method("GetComponentInParent", &GameObject::GetComponentInParent);
        c.Method("GetComponents",
                 static_cast<Array<Component*>* (GameObject::*)(SystemType*)>(&GameObject::GetComponents));
        c.Method("GetComponentsInChildren",
                 static_cast<Array<Component*>* (GameObject::*)(SystemType*, bool)>(
                     &GameObject::GetComponentsInChildren));
        c.Method("GetComponentsInParent", static_cast<Array<Component*>* (GameObject::*)(SystemType*, bool)>(
                                              &GameObject::GetComponentsInParent));
        c.GenericMethod("GetComponents", static_cast<Array<Component*>* (GameObject::*)()>(
                                             &GameObject::GetComponents<Component>));
        c.GenericMethod("GetComponents", static_cast<void (GameObject::*)(List<Component*>*)>(
                                             &GameObject::GetComponents<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<Array<Component*>* (GameObject::*)(bool)>(
                                                       &GameObject::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<Array<Component*>* (GameObject::*)()>(
                                                       &GameObject::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInChildren", static_cast<void (GameObject::*)(bool, List<Component*>*)>(
                                                       &GameObject::GetComponentsInChildren<Component>));
        c.GenericMethod("GetComponentsInParent", static_cast<Array<Component*>* (GameObject::*)(bool)>(
                                                     &GameObject::GetComponentsInParent<Component>));
        c.GenericMethod("GetComponentsInParent", static_cast<Array<Component*>* (GameObject::*)()>(
                                                     &GameObject::GetComponentsInParent<Component>));
        c.GenericMethod("GetComponentsInParent", static_cast<void (GameObject::*)(bool, List<Component*>*)>(
                                                     &GameObject::GetComponentsInParent<Component>));
        c.Property("transform", &GameObject::get_transform);
        c.Property("gameObject", &GameObject::get_gameObject);
        c.Property("layer", &GameObject::get_layer, &GameObject::set_layer);
        c.Method("SetActive", &GameObject::SetActive);
        c.Property("activeSelf", &GameObject::get_activeSelf);
        c.Property("activeInHierarchy", &GameObject::get_activeInHierarchy);
        c.Property("tag", &GameObject::get_tag, &GameObject::set_tag);
        c.Method("FindGameObjectWithTag", &GameObject::FindGameObjectWithTag);
        c.Method("FindWithTag", &GameObject::FindWithTag);
        c.Method("SendMessage",
                 static_cast<void (GameObject::*)(String*, qorvax::Object*, SendMessageOptions)>(
                     &GameObject::SendMessage));
        c.Method("SendMessage", static_cast<void (GameObject::*)(String*)>(&GameObject::SendMessage));
        c.Method("SendMessage",
                 static_cast<void (GameObject::*)(String*, SendMessageOptions)>(&GameObject::SendMessage));
        c.Method("AddComponent",
                 static_cast<Component* (GameObject::*)(SystemType*)>(&GameObject::AddComponent));
        c.GenericMethod("AddComponent", &GameObject::AddComponent<Component>);
        c.Method("Internal_AddComponentWithType", &GameObject::Internal_AddComponentWithType);
        c.Method("GetComponentFastPath", &GameObject::GetComponentFastPath);
        c.Method("GetComponentsInternal", &GameObject::GetComponentsInternal);
    }

private:
    template <class T> qorvax::Array<T*>* TypedComponents(bool recursive, bool includeInactive, bool reverse)
    {
        // The engine makes the array of T's array class: asked for first, that class builds its
        // arrays as the C++ class the cast hands out.
        qorvax::ClassOf<qorvax::Array<T*>>();
        return CastResult<qorvax::Array<T*>>(
            GetComponentsInternal(TypeOfResult<T>(), true, recursive, includeInactive, reverse, nullptr));
    }
};

// The fast typed lookup: the native stores the found component, or null, into the reference just
// before the address it is given, and only ever stores a component of the type.
struct FastPathSlot
{
    qorvax::Object* result = nullptr;
    intptr_t oneFurtherThanResultValue = 0;
    qorvax::IntPtr End() { return {reinterpret_cast<intptr_t>(&oneFurtherThanResultValue)}; }
};

template <class T> T* GameObject::GetComponent()
{
    FastPathSlot slot;
    GetComponentFastPath(TypeOfResult<T>(), slot.End());
    return AssumeResult<T>(slot.result);
}

template <class T> T* Component::GetComponent()
{
    FastPathSlot slot;
    GetComponentFastPath(TypeOfResult<T>(), slot.End());
    return AssumeResult<T>(slot.result);
}

template <class T> T* Component::GetComponentInChildren(bool includeInactive)
{
    return CastResult<T>(GetComponentInChildren(TypeOfResult<T>(), includeInactive));
}

template <class T> qorvax::Array<T*>* Component::GetComponentsInChildren(bool includeInactive)
{
    return ForwardTarget()->GetComponentsInChildren<T>(includeInactive);
}

template <class T> void Component::GetComponentsInChildren(bool includeInactive, qorvax::List<T*>* result)
{
    ForwardTarget()->GetComponentsInChildren<T>(includeInactive, result);
}

template <class T> qorvax::Array<T*>* Component::GetComponentsInParent(bool includeInactive)
{
    return ForwardTarget()->GetComponentsInParent<T>(includeInactive);
}

template <class T> void Component::GetComponentsInParent(bool includeInactive, qorvax::List<T*>* results)
{
    ForwardTarget()->GetComponentsInParent<T>(includeInactive, results);
}

template <class T> qorvax::Array<T*>* Component::GetComponents()
{
    return ForwardTarget()->GetComponents<T>();
}

template <class T> void Component::GetComponents(qorvax::List<T*>* results)
{
    GetComponentsForListInternal(TypeOfResult<T>(), results);
}

class ResourceRequest;

// Assets of the built-in resources by path: a backslash reads as a slash and case does not matter.
class Resources : public qorvax::Object
{
public:
    static qorvax::Array<TovraEngine::Object*>* FindObjectsOfTypeAll(qorvax::SystemType* type);
    // The first asset under the path of the type, or a component of it on a game object stored
    // there; null when none. A null type raises the null-reference error.
    static TovraEngine::Object* Load(qorvax::String* path, qorvax::SystemType* systemTypeInstance);
    static TovraEngine::Object* Load(qorvax::String* path) { return Load(path, TypeOfResult<TovraEngine::Object>()); }
    template <class T> static T* Load(qorvax::String* path) { return CastResult<T>(Load(path, TypeOfResult<T>())); }
    static ResourceRequest* LoadAsync(qorvax::String* path, qorvax::SystemType* type);
    static ResourceRequest* LoadAsync(qorvax::String* path) { return LoadAsync(path, TypeOfResult<TovraEngine::Object>()); }

    QORVAX_CLASS(Resources, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Resources")
    {
        c.Method("FindObjectsOfTypeAll", &Resources::FindObjectsOfTypeAll);
        c.Method("Load", static_cast<TovraEngine::Object* (*)(qorvax::String*, qorvax::SystemType*)>(&Resources::Load));
        c.Method("Load", static_cast<TovraEngine::Object* (*)(qorvax::String*)>(&Resources::Load));
        c.GenericMethod("Load", &Resources::Load<TovraEngine::Object>);
        c.Method("LoadAsync",
                 static_cast<ResourceRequest* (*)(qorvax::String*, qorvax::SystemType*)>(&Resources::LoadAsync));
        c.Method("LoadAsync", static_cast<ResourceRequest* (*)(qorvax::String*)>(&Resources::LoadAsync));
    }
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
    // Debug.Log for scripts.
    static void print(qorvax::Object* message);

    QORVAX_CLASS(QorvaxBehaviour, Behaviour, "TovraEngine.dll", "TovraEngine", "QorvaxBehaviour")
    {
        c.Method("StartCoroutine_Auto", &QorvaxBehaviour::StartCoroutine_Auto);
        c.Method("StartCoroutine", static_cast<Coroutine* (QorvaxBehaviour::*)(qorvax::String*)>(
                                       &QorvaxBehaviour::StartCoroutine));
        c.Method("StartCoroutine",
                 static_cast<Coroutine* (QorvaxBehaviour::*)(qorvax::String*, qorvax::Object*)>(
                     &QorvaxBehaviour::StartCoroutine));
        c.Method("StopCoroutine", &QorvaxBehaviour::StopCoroutine);
        c.Method("StopCoroutineViaEnumerator_Auto", &QorvaxBehaviour::StopCoroutineViaEnumerator_Auto);
        c.Method("StopCoroutine_Auto", &QorvaxBehaviour::StopCoroutine_Auto);
        c.Method("StopAllCoroutines", &QorvaxBehaviour::StopAllCoroutines);
        c.Method("Invoke", &QorvaxBehaviour::Invoke);
        c.Method("InvokeRepeating", &QorvaxBehaviour::InvokeRepeating);
        c.Method("CancelInvoke", static_cast<void (QorvaxBehaviour::*)()>(&QorvaxBehaviour::CancelInvoke));
        c.Method("CancelInvoke",
                 static_cast<void (QorvaxBehaviour::*)(qorvax::String*)>(&QorvaxBehaviour::CancelInvoke));
        c.Method("IsInvoking", static_cast<bool (QorvaxBehaviour::*)()>(&QorvaxBehaviour::IsInvoking));
        c.Method("IsInvoking",
                 static_cast<bool (QorvaxBehaviour::*)(qorvax::String*)>(&QorvaxBehaviour::IsInvoking));
        c.Method("get_useGUILayout", &QorvaxBehaviour::get_useGUILayout);
        c.Method("set_useGUILayout", &QorvaxBehaviour::set_useGUILayout);
        c.Method("print", &QorvaxBehaviour::print);
    }
};

// Script objects that are assets rather than components. A plain constructor still makes a working
// object (the engine warns); CreateInstance is the intended way.
class ScriptableObject : public Object
{
public:
    void ctor();
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    // Null, after a logged error, for a name without a script, a script that is no scriptable
    // object or one without a compiled class.
    static ScriptableObject* CreateInstance(qorvax::String* className);
    static ScriptableObject* CreateInstance(qorvax::SystemType* type);
    static ScriptableObject* CreateInstanceFromType(qorvax::SystemType* type);
    template <class T> static T* CreateInstance() { return CastResult<T>(CreateInstance(TypeOfResult<T>())); }

    QORVAX_CLASS(ScriptableObject, Object, "TovraEngine.dll", "TovraEngine", "ScriptableObject")
    {
        c.Constructor(&ScriptableObject::ctor);
        c.Method("Internal_CreateScriptableObject", &ScriptableObject::Internal_CreateScriptableObject);
        c.Method("CreateInstance",
                 static_cast<ScriptableObject* (*)(qorvax::String*)>(&ScriptableObject::CreateInstance));
        c.Method("CreateInstance",
                 static_cast<ScriptableObject* (*)(qorvax::SystemType*)>(&ScriptableObject::CreateInstance));
        c.Method("CreateInstanceFromType", &ScriptableObject::CreateInstanceFromType);
        c.GenericMethod("CreateInstance", &ScriptableObject::CreateInstance<ScriptableObject>);
    }
};
} // namespace TovraEngine

// The object model hands out transforms; whoever uses it gets their whole class.
#include "Managed/TovraEngine/Transform.h"

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Object);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Component);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Behaviour);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GameObject);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Resources);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::QorvaxBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ScriptableObject);
