// Internal calls of TovraEngine.Object: cloning, the name, the hide flags, the text form, keeping an
// object across scene loads, and whether an instance identifier still names an object.
#include <string>

#include "Runtime/Loading/SceneScriptCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

// internal call: TovraEngine.Object::Internal_CloneSingle
ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr data)
{
    return GetOrCreateScriptingWrapper(CloneObject(*ScriptingObjectToNativeOrRaise<Object>(data)));
}

// internal call: TovraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle
ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* pos, const Quaternionf* rot)
{
    Object* original = ScriptingObjectToNativeOrRaise<Object>(data);
    return GetOrCreateScriptingWrapper(InstantiateObject(*original, *pos, *rot));
}

// internal call: TovraEngine.Object::get_name
ScriptingStringPtr Object_Get_Custom_PropName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ScriptingObjectToNativeOrRaise<Object>(self)->GetName());
}

// internal call: TovraEngine.Object::set_name
void Object_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringArg value)
{
    Object* object = ScriptingObjectToNativeOrRaise<Object>(self);
    object->SetName(value.ToUTF8().c_str());
}

// internal call: TovraEngine.Object::get_hideFlags
int Object_Get_Custom_PropHideFlags(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Object>(self)->GetHideFlags();
}

// internal call: TovraEngine.Object::set_hideFlags
void Object_Set_Custom_PropHideFlags(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<Object>(self)->SetHideFlags(value);
}

// internal call: TovraEngine.Object::ToString
ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self)
{
    return ScriptingStringNew(GetObjectDescription(ScriptingObjectGetCachedPtr(self)).c_str());
}

// internal call: TovraEngine.Object::DontDestroyOnLoad
void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    DontDestroyOnLoadFromScript(ScriptingObjectGetCachedPtr(target));
}

// internal call: TovraEngine.Object::DoesObjectWithInstanceIDExist
bool Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID)
{
    // A live object, or one its serialized file can still supply.
    return instanceID != 0 && IsObjectAvailable(instanceID);
}
