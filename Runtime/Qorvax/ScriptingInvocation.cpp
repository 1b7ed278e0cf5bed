#include "Runtime/Qorvax/ScriptingInvocation.h"

#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

using namespace scripting_detail;

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethodHandle m) : method(m) {}

__attribute__((noinline, cold)) ScriptingObjectPtr
ScriptingInvocationLogCaught(ScriptingExceptionPtr raised, int logContext, ScriptingExceptionPtr* out)
{
    *out = raised;
    LogScriptingException(raised, logContext, "");
    return nullptr;
}

// Kept out of line, so the call that raises nothing stays short.
__attribute__((noinline, cold)) ScriptingObjectPtr
ScriptingInvocationNoArgs::Caught(ScriptingExceptionPtr raised, ScriptingExceptionPtr* out)
{
    exception = raised;
    *out = raised;
    if (logException) LogScriptingException(raised, logContext, "");
    return nullptr;
}

bool ScriptingInvocationNoArgs::Check()
{
    return true;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeDefault()
{
    ScriptingExceptionPtr discarded = nullptr;
    return Invoke(&discarded);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeIfValid()
{
    return Check() ? InvokeDefault() : nullptr;
}

ScriptingInvocation::ScriptingInvocation(ScriptingMethodHandle m) : ScriptingInvocationNoArgs(m) {}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* namespaceName,
                                         const char* className, const char* methodName)
{
    method = ScriptingFindMethodByNames(assemblyName, namespaceName, className, methodName);
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
{
    if (klass != nullptr) method = ScriptingFindMethod(klass, methodName, -1);
}

int ScriptingInvocation::InvokeInt(ScriptingExceptionPtr* out)
{
    ScriptingObjectPtr result = Invoke(out);
    if (*out != nullptr || result == nullptr) return 0;
    return *static_cast<const int32_t*>(ScriptingObjectUnbox(result));
}

bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && method.IsValid() &&
           arguments.count == ScriptingMethodParameterCount(method.method);
}

void ScriptingInvocation::AdjustArgumentsToMatchMethod()
{
    if (method.IsNull()) return;
    const int parameters = ScriptingMethodParameterCount(method.method);
    if (parameters < arguments.count) arguments.count = parameters;
}

ScriptingObjectPtr ScriptingInvokeWithEngineObject(ScriptingMethodHandle method, Object* engineObject)
{
    ScriptingInvocation invocation(method);
    ScriptingObjectInterface* objects = GetScriptingObjectInterface();
    invocation.AddObject(
        engineObject != nullptr && objects != nullptr ? objects->GetOrCreateWrapper(engineObject) : nullptr);
    return invocation.InvokeDefault();
}
