#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
bool Object::CompareObjects(Object* lhs, Object* rhs)
{
    if (lhs == nullptr && rhs == nullptr) return true;
    // Identity is the instance identifier: two managed objects of one native object are equal, and
    // a destroyed object still equals itself.
    if (lhs != nullptr && rhs != nullptr) return lhs->instanceID == rhs->instanceID;
    // Against null the question is whether the native object is still there.
    const Object* one = lhs != nullptr ? lhs : rhs;
    return one->cachedPtr.value == 0;
}

bool Object::IsNativeObjectAlive(Object* o)
{
    if (o == nullptr) qorvax::RaiseNullReference("");
    return o->cachedPtr.value != 0;
}

bool Object::Equals(qorvax::Object* other)
{
    Object* engineObject = other != nullptr && other->GetClass()->IsSubclassOf(qorvax::ClassOf<Object>())
                               ? static_cast<Object*>(other)
                               : nullptr;
    return CompareObjects(this, engineObject);
}

qorvax::String* Object::ToString()
{
    static qorvax::InternalCall<qorvax::String*(Object*)> s_Call("TovraEngine.Object::ToString()");
    return s_Call(this);
}

qorvax::String* Object::get_name()
{
    static qorvax::InternalCall<qorvax::String*(Object*)> s_Call("TovraEngine.Object::get_name()");
    return s_Call(this);
}

void Object::set_name(qorvax::String* value)
{
    static qorvax::InternalCall<void(Object*, qorvax::String*)> s_Call(
        "TovraEngine.Object::set_name(System.String)");
    s_Call(this, value);
}

HideFlags Object::get_hideFlags()
{
    static qorvax::InternalCall<HideFlags(Object*)> s_Call("TovraEngine.Object::get_hideFlags()");
    return s_Call(this);
}

void Object::set_hideFlags(HideFlags value)
{
    static qorvax::InternalCall<void(Object*, HideFlags)> s_Call(
        "TovraEngine.Object::set_hideFlags(TovraEngine.HideFlags)");
    s_Call(this, value);
}

Object* Object::Instantiate(Object* original)
{
    CheckNullArgument(original, qorvax::StringNew(kNullTemplateMessage));
    return Internal_CloneSingle(original);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, qorvax::StringNew(kNullTemplateMessage));
    return Internal_InstantiateSingle(original, position, rotation);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static qorvax::InternalCall<Object*(Object*)> s_Call(
        "TovraEngine.Object::Internal_CloneSingle(TovraEngine.Object)");
    return s_Call(data);
}

Object* Object::Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot)
{
    static qorvax::InternalCall<Object*(Object*, Vector3*, Quaternion*)> s_Call(
        "TovraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle("
        "TovraEngine.Object,TovraEngine.Vector3&,TovraEngine.Quaternion&)");
    return s_Call(data, &pos, &rot);
}

void Object::CheckNullArgument(qorvax::Object* arg, qorvax::String* message)
{
    if (arg == nullptr) qorvax::RaiseArgument(qorvax::StringToUTF8(message));
}

void Object::Destroy(Object* obj, float t)
{
    static qorvax::InternalCall<void(Object*, float)> s_Call(
        "TovraEngine.Object::Destroy(TovraEngine.Object,System.Single)");
    s_Call(obj, t);
}

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    static qorvax::InternalCall<void(Object*, bool)> s_Call(
        "TovraEngine.Object::DestroyImmediate(TovraEngine.Object,System.Boolean)");
    s_Call(obj, allowDestroyingAssets);
}

void Object::DestroyObject(Object* obj, float t)
{
    static qorvax::InternalCall<void(Object*, float)> s_Call(
        "TovraEngine.Object::DestroyObject(TovraEngine.Object,System.Single)");
    s_Call(obj, t);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static qorvax::InternalCall<void(Object*)> s_Call(
        "TovraEngine.Object::DontDestroyOnLoad(TovraEngine.Object)");
    s_Call(target);
}

qorvax::ArrayBase* Object::FindObjectsOfTypeArray(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Object*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindObjectsOfType(System.Type)");
    return static_cast<qorvax::ArrayBase*>(s_Call(type));
}

qorvax::Array<Object*>* Object::FindObjectsOfType(qorvax::SystemType* type)
{
    return reinterpret_cast<qorvax::Array<Object*>*>(FindObjectsOfTypeArray(type));
}

Object* Object::FindObjectOfType(qorvax::SystemType* type)
{
    qorvax::ArrayBase* objects = FindObjectsOfTypeArray(type);
    return qorvax::ArrayLength(objects) > 0 ? static_cast<Object**>(objects->GetData())[0] : nullptr;
}

qorvax::Array<Object*>* Object::FindSceneObjectsOfType(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindSceneObjectsOfType(System.Type)");
    return s_Call(type);
}

qorvax::Array<Object*>* Object::FindObjectsOfTypeIncludingAssets(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)");
    return s_Call(type);
}

bool Object::DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    static qorvax::InternalCall<bool(int32_t)> s_Call(
        "TovraEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)");
    return s_Call(instanceID);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Object);
QORVAX_DESCRIBE_CLASS(TovraEngine::Behaviour);
