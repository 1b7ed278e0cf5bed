#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
void ScriptableObject::ctor()
{
    Object::ctor();
    Internal_CreateScriptableObject(this);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    static qorvax::InternalCall<void(ScriptableObject*)> s_Call(
        "TovraEngine.ScriptableObject::Internal_CreateScriptableObject(TovraEngine.ScriptableObject)");
    s_Call(self);
}

ScriptableObject* ScriptableObject::CreateInstance(qorvax::String* className)
{
    static qorvax::InternalCall<ScriptableObject*(qorvax::String*)> s_Call(
        "TovraEngine.ScriptableObject::CreateInstance(System.String)");
    return s_Call(className);
}

ScriptableObject* ScriptableObject::CreateInstance(qorvax::SystemType* type)
{
    return CreateInstanceFromType(type);
}

ScriptableObject* ScriptableObject::CreateInstanceFromType(qorvax::SystemType* type)
{
    static qorvax::InternalCall<ScriptableObject*(qorvax::SystemType*)> s_Call(
        "TovraEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    return s_Call(type);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::ScriptableObject);
