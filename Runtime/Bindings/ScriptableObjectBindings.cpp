// Internal calls of TovraEngine.ScriptableObject: script objects made by scripts, by name, by
// type or by a plain constructor.
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// internal call: TovraEngine.ScriptableObject::Internal_CreateScriptableObject
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectForNew(self);
}

// internal call: TovraEngine.ScriptableObject::CreateInstance
ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstance(ScriptingStringArg className)
{
    return CreateScriptableObjectByName(className.ToUTF8().c_str());
}

// internal call: TovraEngine.ScriptableObject::CreateInstanceFromType
ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type, true);
}
