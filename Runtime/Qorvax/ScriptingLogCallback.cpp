#include "Runtime/Qorvax/ScriptingLogCallback.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

void ScriptingLogMessageCallback(const char* message, const char* strippedStackTrace, int logType, bool isMainThread)
{
    if (ScriptingThreadCurrent() == nullptr) return;
    const ScriptingMethodHandle method = GetCoreScriptingClasses().callLogCallback;
    if (method.IsNull()) return;
    ScriptingInvocation invocation(method);
    invocation.AddString(message);
    invocation.AddString(strippedStackTrace);
    invocation.AddEnum(logType);
    invocation.AddBoolean(isMainThread);
    // A report through the log from inside the log would be dropped; the console keeps it.
    invocation.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(&raised);
    if (raised != nullptr) ConsolePrintf("A log callback raised an exception for: %s\n", message);
}

void RegisterScriptingLogMessageCallback()
{
    // The method is resolved here, on the main thread, before any other thread's entry needs it.
    GetCoreScriptingClasses();
    CallbackArray<LogMessageCallback>& callbacks = GetGlobalCallbacks().logMessage;
    if (!callbacks.IsRegistered(&ScriptingLogMessageCallback)) callbacks.Register(&ScriptingLogMessageCallback);
}

void UnregisterScriptingLogMessageCallback()
{
    GetGlobalCallbacks().logMessage.Unregister(&ScriptingLogMessageCallback);
}
