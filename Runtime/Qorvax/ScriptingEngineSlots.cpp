#include "Runtime/Qorvax/ScriptingEngineSlots.h"

#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/ScriptingInvocationInterface.h"

namespace
{
class QorvaxScriptingInvocation : public ScriptingInvocationInterface
{
public:
    ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* namespaceName,
                                        const char* className) override
    {
        return ScriptingFindClass(assemblyName, namespaceName, className);
    }
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* methodName,
                                  int parameterCount) override
    {
        return klass != nullptr ? ScriptingFindMethod(klass, methodName, parameterCount).method : nullptr;
    }
    bool IsStaticMethod(ScriptingMethodPtr method) override { return !ScriptingMethodIsInstance(method); }
    int GetParameterCount(ScriptingMethodPtr method) override
    {
        return ScriptingMethodParameterCount(method);
    }
    void InvokeStatic(ScriptingMethodPtr method) override
    {
        ScriptingInvocation invocation{ScriptingMethodHandle(method)};
        invocation.InvokeDefault();
    }
};

QorvaxScriptingInvocation gInvocation;

void* RootDomain()
{
    return ScriptingGetRootDomain();
}

void AttachThread(void* domain)
{
    ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(domain));
}

void DetachCurrentThread()
{
    if (ScriptingThreadPtr thread = ScriptingThreadCurrent()) ScriptingThreadDetach(thread);
}

void SetLoadingEntries(void* (*rootDomain)(), void (*attach)(void*), void (*detach)())
{
    LoadingServices services = GetLoadingServices();
    services.scriptingGetRootDomain = rootDomain;
    services.scriptingAttachThread = attach;
    services.scriptingDetachCurrentThread = detach;
    SetLoadingServices(&services);
}
} // namespace

void InstallScriptingEngineSlots()
{
    SetScriptingInvocationInterface(&gInvocation);
    SetLoadingEntries(&RootDomain, &AttachThread, &DetachCurrentThread);
    GetSceneLoadServices().collectManagedHeap = &ScriptingGCCollect;
}

void RemoveScriptingEngineSlots()
{
    if (GetScriptingInvocationInterface() == &gInvocation) SetScriptingInvocationInterface(nullptr);
    SetLoadingEntries(nullptr, nullptr, nullptr);
    if (GetSceneLoadServices().collectManagedHeap == &ScriptingGCCollect)
        GetSceneLoadServices().collectManagedHeap = nullptr;
}
