// Internal calls of TovraEngine.Resources that load by path.
#include "Runtime/Loading/LoadResourceOperation.h"
#include "Runtime/Loading/ResourcesLoad.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// internal call: TovraEngine.Resources::Load
ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringArg path, ScriptingObjectPtr systemTypeInstance)
{
    if (systemTypeInstance == nullptr) RaiseNullReferenceException("(null)");
    return ResourcesLoad(path.ToUTF8().c_str(), ScriptingClassFromSystemType(systemTypeInstance));
}

// The request keeps the script's own path and type after the operation's address, so that reading
// its asset loads exactly what was asked for.
// internal call: TovraEngine.Resources::LoadAsync
ScriptingObjectPtr Resources_CUSTOM_LoadAsync(ScriptingStringArg path, ScriptingObjectPtr type)
{
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreScriptingClasses().resourceRequest);
    if (managed == nullptr) return nullptr;
    LoadResourceOperation* operation = ResourcesLoadAsync(path.ToUTF8().c_str());
    ScriptingObjectSetNativeRecord(managed, static_cast<AsyncOperation*>(operation));
    auto* fields = static_cast<void**>(ScriptingObjectFirstFieldAddress(managed));
    fields[1] = path.str;
    fields[2] = type;
    return managed;
}
