#pragma once
// The managed base of every engine object: the instance identifier and the address of the native
// object it stands for, written by the engine only (zero address once the native object is gone).
#include "Kits/Qorvax/Qorvax.h"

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
    QORVAX_CLASS(QorvaxBehaviour, Behaviour, "TovraEngine.dll", "TovraEngine", "QorvaxBehaviour") {}
};

// Script objects that are assets rather than components.
class ScriptableObject : public Object
{
public:
    QORVAX_CLASS(ScriptableObject, Object, "TovraEngine.dll", "TovraEngine", "ScriptableObject") {}
};
} // namespace TovraEngine
