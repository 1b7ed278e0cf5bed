// Internal calls of TovraEngine.QorvaxBehaviour and TovraEngine.Coroutine.
#include <string>

#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
QorvaxBehaviour* CoroutineReceiverOrRaise(ScriptingObjectPtr self, const char* refusal)
{
    Object* native = ScriptingObjectToNativeOrRaise<Object>(self);
    if (!Object::IsDerivedFrom(native->GetClassID(), QorvaxBehaviour::kClassID))
        RaiseArgumentException("%s", refusal);
    return static_cast<QorvaxBehaviour*>(native);
}

const char kStartRefusal[] = "Coroutines can only be started from a QorvaxBehaviour";
const char kStopRefusal[] = "Coroutines can only be stopped on a QorvaxBehaviour";
} // namespace

// internal call: TovraEngine.QorvaxBehaviour::StartCoroutine_Auto
ScriptingObjectPtr QorvaxBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    RaiseIfNull(routine);
    return CoroutineReceiverOrRaise(self, kStartRefusal)->StartCoroutine_Auto(routine);
}

// internal call: TovraEngine.QorvaxBehaviour::StartCoroutine
ScriptingObjectPtr QorvaxBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringArg methodName, ScriptingObjectPtr value)
{
    RaiseIfNull(methodName.str);
    QorvaxBehaviour* behaviour = CoroutineReceiverOrRaise(self, kStartRefusal);
    const std::string name = methodName.ToUTF8();
    return behaviour->StartCoroutine(name.c_str(), value);
}

// internal call: TovraEngine.QorvaxBehaviour::StopCoroutine
void QorvaxBehaviour_CUSTOM_StopCoroutine(ScriptingObjectPtr self, ScriptingStringArg methodName)
{
    QorvaxBehaviour* behaviour = ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self);
    const std::string name = methodName.ToUTF8();
    behaviour->StopCoroutineByName(name.c_str());
}

// internal call: TovraEngine.QorvaxBehaviour::StopCoroutineViaEnumerator_Auto
void QorvaxBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    RaiseIfNull(routine);
    CoroutineReceiverOrRaise(self, kStopRefusal)->StopCoroutineByEnumerator(routine);
}

// internal call: TovraEngine.QorvaxBehaviour::StopCoroutine_Auto
void QorvaxBehaviour_CUSTOM_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    if (ScriptingObjectGetNativeRecord(RaiseIfNull(routine)) == nullptr) RaiseIfNull(nullptr);
    QorvaxBehaviour* behaviour = CoroutineReceiverOrRaise(self, kStopRefusal);
    behaviour->StopCoroutine(static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(routine)));
}

// internal call: TovraEngine.QorvaxBehaviour::StopAllCoroutines
void QorvaxBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self)->StopAllCoroutines();
}

// internal call: TovraEngine.QorvaxBehaviour::Invoke
void QorvaxBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringArg methodName, float time)
{
    QorvaxBehaviour* behaviour = ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self);
    const std::string name = methodName.ToUTF8();
    ScheduleScriptInvoke(*behaviour, name.c_str(), time, 0.0f);
}

// internal call: TovraEngine.QorvaxBehaviour::InvokeRepeating
void QorvaxBehaviour_CUSTOM_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringArg methodName, float time, float repeatRate)
{
    QorvaxBehaviour* behaviour = ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self);
    const std::string name = methodName.ToUTF8();
    ScheduleScriptInvoke(*behaviour, name.c_str(), time, repeatRate);
}

// internal call: TovraEngine.QorvaxBehaviour::CancelInvoke
void QorvaxBehaviour_CUSTOM_CancelInvoke(ScriptingObjectPtr self, ScriptingStringArg methodName)
{
    QorvaxBehaviour* behaviour = ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self);
    const std::string name = methodName.ToUTF8();
    CancelScriptInvoke(*behaviour, name.c_str());
}

// internal call: TovraEngine.QorvaxBehaviour::Internal_CancelInvokeAll
void QorvaxBehaviour_CUSTOM_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    CancelAllScriptInvokes(*ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self));
}

// internal call: TovraEngine.QorvaxBehaviour::IsInvoking
bool QorvaxBehaviour_CUSTOM_IsInvoking(ScriptingObjectPtr self, ScriptingStringArg methodName)
{
    QorvaxBehaviour* behaviour = ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self);
    const std::string name = methodName.ToUTF8();
    return IsInvokingScriptMethod(*behaviour, name.c_str());
}

// internal call: TovraEngine.QorvaxBehaviour::Internal_IsInvokingAll
bool QorvaxBehaviour_CUSTOM_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    return IsInvokingAnyScript(*ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self));
}

// internal call: TovraEngine.QorvaxBehaviour::get_useGUILayout
bool QorvaxBehaviour_Get_Custom_PropUseGUILayout(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self)->GetUseGUILayout();
}

// internal call: TovraEngine.QorvaxBehaviour::set_useGUILayout
void QorvaxBehaviour_Set_Custom_PropUseGUILayout(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<QorvaxBehaviour>(self)->SetUseGUILayout(value);
}

// internal call: TovraEngine.Coroutine::ReleaseCoroutine
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self)
{
    Coroutine::ReleaseFromManaged(static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(self)));
}
