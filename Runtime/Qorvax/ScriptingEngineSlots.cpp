#include "Runtime/Qorvax/ScriptingEngineSlots.h"

#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/ResourceScriptingInterface.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingLivenessInterface.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScriptComponents.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/ScriptingInvocationInterface.h"
#include "Runtime/Transform/RectTransform.h"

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

class QorvaxScriptingObjects : public ScriptingObjectInterface
{
public:
    int32_t GCHandleNew(ScriptingObjectPtr object) override { return int32_t(ScriptingGCHandleNew(object)); }
    void GCHandleFree(int32_t handle) override { ScriptingGCHandleFree(ScriptingGCHandle(handle)); }
    void SetCachedPtr(ScriptingObjectPtr object, Object* native) override { ScriptingObjectSetCachedPtr(object, native); }
    void SetInstanceID(ScriptingObjectPtr object, int instanceID) override
    {
        ScriptingObjectSetInstanceID(object, instanceID);
    }
    ScriptingObjectPtr GetOrCreateWrapper(Object* object) override { return GetOrCreateScriptingWrapper(object); }
    ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr systemType) override
    {
        return ScriptingClassFromSystemType(systemType);
    }
    const char* ClassGetName(ScriptingClassPtr klass) override
    {
        return klass != nullptr ? ScriptingClassGetName(klass) : "";
    }
    bool IsScriptBehaviourClass(ScriptingClassPtr klass) override
    {
        ScriptingClassPtr behaviour = GetCoreScriptingClasses().qorvaxBehaviour;
        return klass != nullptr && behaviour != nullptr && ScriptingClassIsSubclassOf(klass, behaviour);
    }
    void EnsureScriptForClass(ScriptingClassPtr klass) override
    {
        ScriptingManager* manager = GetScriptingManager();
        if (klass != nullptr && manager != nullptr && FindQorvaxScriptByClass(manager->m_Scripts, klass) == nullptr)
            CreateQorvaxScriptForClass(klass);
    }
};

QorvaxScriptingObjects gObjects;

// The collection's hooks take no part in the runtime's own world stop; one pass runs at a time.
ScriptingLivenessEndHook gLivenessEndHook = nullptr;

class QorvaxScriptingLiveness : public ScriptingLivenessInterface
{
public:
    ScriptingClassPtr GetEngineObjectClass() override { return GetCoreScriptingClasses().object; }
    ScriptingLivenessState* LivenessBegin(ScriptingClassPtr filter, int capacityHint,
                                          ScriptingLivenessReportFunction report, void* userData,
                                          ScriptingLivenessEndHook endHook, ScriptingLivenessBeginHook beginHook) override
    {
        gLivenessEndHook = endHook;
        return ScriptingLivenessBegin(filter, capacityHint, report, userData, beginHook, &EndWorld);
    }
    void LivenessFromStatics(ScriptingLivenessState* state) override { ScriptingLivenessFromStatics(state); }
    void LivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state) override
    {
        ScriptingLivenessFromRoot(root, state);
    }
    void LivenessEnd(ScriptingLivenessState* state) override { ScriptingLivenessEnd(state); }
    int ObjectGetInstanceID(ScriptingObjectPtr object) override { return ScriptingObjectGetInstanceID(object); }

private:
    static void EndWorld()
    {
        if (gLivenessEndHook != nullptr)
            gLivenessEndHook(0);
    }
};

QorvaxScriptingLiveness gLiveness;

class QorvaxResourceScripting : public ResourceScriptingInterface
{
public:
    ScriptingObjectPtr GetOrCreateScriptingWrapper(Object& object) override
    {
        return ::GetOrCreateScriptingWrapper(&object);
    }
    ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) override
    {
        return ::ScriptingObjectGetClass(object);
    }
    bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent) override
    {
        return ::ScriptingClassIsSubclassOf(klass, parent);
    }
    ScriptingObjectPtr GetComponentOfType(Tovra::GameObject& gameObject, ScriptingClassPtr type) override
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            ScriptingObjectPtr managed = ::GetOrCreateScriptingWrapper(&gameObject.GetComponentAtIndex(i));
            if (managed != nullptr && ::ScriptingClassIsSubclassOf(::ScriptingObjectGetClass(managed), type))
                return managed;
        }
        return nullptr;
    }
    void RaiseNullReferenceException(const char* message) override { ::RaiseNullReferenceException("%s", message); }
};

QorvaxResourceScripting gResources;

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

// Layout scripts recompute what they drive when a rectangle was loaded, animated or deactivated.
void ReapplyDrivenProperties(UI::RectTransform& rectTransform)
{
    ScriptingInvokeWithEngineObject(GetCoreScriptingClasses().rectTransformSendReapplyDrivenProperties, &rectTransform);
}

void SetLoadingEntries(void* (*rootDomain)(), void (*attach)(void*), void (*detach)(),
                       void (*runBlocking)(void (*)(void*), void*))
{
    LoadingServices services = GetLoadingServices();
    services.scriptingRunBlocking = runBlocking;
    services.scriptingGetRootDomain = rootDomain;
    services.scriptingAttachThread = attach;
    services.scriptingDetachCurrentThread = detach;
    SetLoadingServices(&services);
}
} // namespace

void InstallScriptingEngineSlots()
{
    SetScriptingObjectInterface(&gObjects);
    SetScriptingLivenessInterface(&gLiveness);
    SetResourceScriptingInterface(&gResources);
    SetScriptingInvocationInterface(&gInvocation);
    InstallScriptComponentInterface();
    SetLoadingEntries(&RootDomain, &AttachThread, &DetachCurrentThread, &ScriptingRunBlocking);
    GetSceneLoadServices().collectManagedHeap = &ScriptingGCCollect;
    SetReapplyDrivenPropertiesFunction(&ReapplyDrivenProperties);
}

void RemoveScriptingEngineSlots()
{
    if (GetScriptingObjectInterface() == &gObjects) SetScriptingObjectInterface(nullptr);
    if (GetScriptingLivenessInterface() == &gLiveness) SetScriptingLivenessInterface(nullptr);
    if (GetResourceScriptingInterface() == &gResources) SetResourceScriptingInterface(nullptr);
    if (GetScriptingInvocationInterface() == &gInvocation) SetScriptingInvocationInterface(nullptr);
    RemoveScriptComponentInterface();
    SetLoadingEntries(nullptr, nullptr, nullptr, nullptr);
    if (GetSceneLoadServices().collectManagedHeap == &ScriptingGCCollect)
        GetSceneLoadServices().collectManagedHeap = nullptr;
    SetReapplyDrivenPropertiesFunction(nullptr);
}
