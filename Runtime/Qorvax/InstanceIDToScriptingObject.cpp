#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TransferFlags.h"

ScriptingObjectPtr InstanceIDToScriptingObject(int instanceID, ScriptingClassPtr, uint32_t transferFlags)
{
    if (instanceID == 0) return nullptr;
    if ((transferFlags & kTransferLoadingThread) == 0)
        return GetOrCreateScriptingWrapper(PPtrToObject(instanceID));

    LockObjectRegistry();
    if (Object* object = FindInstanceIDInMap(instanceID))
    {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        UnlockObjectRegistry();
        return wrapper;
    }
    UnlockObjectRegistry();
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    Object* loaded = persistent != nullptr ? persistent->GetObjectForLoadingThread(instanceID) : nullptr;
    return GetOrCreateScriptingWrapper(loaded);
}
