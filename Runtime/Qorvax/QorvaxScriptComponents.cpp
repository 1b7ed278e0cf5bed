#include "Runtime/Qorvax/QorvaxScriptComponents.h"

#include "Kits/Qorvax/HeldFrame.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
QorvaxBehaviour* AsBehaviour(Tovra::Component& component)
{
    return dynamic_cast<QorvaxBehaviour*>(&component);
}

// A managed method of AttributeHelperEngine taking the class's System.Type.
ScriptingObjectPtr CallWithSystemType(const ScriptingMethodHandle& method, ScriptingClassPtr klass)
{
    if (method.IsNull() || klass == nullptr) return nullptr;
    ScriptingInvocation invocation(method);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    ScriptingExceptionPtr exception = nullptr;
    return invocation.Invoke(&exception);
}

class QorvaxScriptComponents : public ScriptComponentInterface
{
public:
    Object* FindScriptByClass(ScriptingClassPtr klass) override
    {
        ScriptingManager* manager = GetScriptingManager();
        return manager != nullptr ? FindQorvaxScriptByClass(manager->m_Scripts, klass) : nullptr;
    }
    Object* FindScriptByClassName(const char* className) override
    {
        ScriptingManager* manager = GetScriptingManager();
        return manager != nullptr && className != nullptr
                   ? FindQorvaxScriptByClassName(manager->m_Scripts, className)
                   : nullptr;
    }
    ScriptingClassPtr GetScriptAssetClass(Object& script) override
    {
        QorvaxScript* asset = dynamic_cast<QorvaxScript*>(&script);
        return asset != nullptr ? asset->GetClass() : nullptr;
    }
    int GetScriptKind(Object& script) override
    {
        QorvaxScript* asset = dynamic_cast<QorvaxScript*>(&script);
        return asset != nullptr ? asset->GetScriptKind() : kScriptKindNotInitialized;
    }
    bool IsEditorScript(Object& script) override
    {
        QorvaxScript* asset = dynamic_cast<QorvaxScript*>(&script);
        return asset != nullptr && asset->IsEditorScript();
    }

    ScriptingClassPtr GetScriptClass(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    }
    EngineString GetScriptFullClassName(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? EngineString(behaviour->GetFullScriptClassName().c_str())
                                    : EngineString();
    }
    EngineString GetScriptClassName(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? EngineString(behaviour->GetDisplayClassName().c_str()) : EngineString();
    }
    void SetScript(Tovra::Component& component, Object* script) override
    {
        if (QorvaxBehaviour* behaviour = AsBehaviour(component))
            behaviour->SetScript(PPtr<QorvaxScript>(dynamic_cast<QorvaxScript*>(script)));
    }
    void SetClass(Tovra::Component& component, ScriptingClassPtr klass) override
    {
        if (QorvaxBehaviour* behaviour = AsBehaviour(component)) behaviour->SetClass(klass);
    }
    void CopyScriptFrom(Tovra::Component& copy, Tovra::Component& source) override
    {
        QorvaxBehaviour* to = AsBehaviour(copy);
        QorvaxBehaviour* from = AsBehaviour(source);
        if (to != nullptr && from != nullptr) to->CopyScriptFrom(*from);
    }
    bool PrepareForUnload(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour == nullptr || behaviour->PrepareForUnload();
    }
    bool IsDestructionUnderway(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr && behaviour->IsDestroying();
    }
    int GetScriptInstanceID(Tovra::Component& component) override
    {
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0;
    }
    void CollectManagedRoots(Tovra::Component& component, dynamic_array<ScriptingObjectPtr>& out) override
    {
        if (ScriptingObjectPtr managed = component.GetCachedManagedObject()) out.push_back(managed);
        QorvaxBehaviour* behaviour = AsBehaviour(component);
        if (behaviour == nullptr) return;
        const CoroutineLink& coroutines = behaviour->GetCoroutines();
        for (const CoroutineLink* link = coroutines.next; link != &coroutines; link = link->next)
            if (ScriptingObjectPtr enumerator = static_cast<const Coroutine*>(link)->m_CoroutineEnumerator)
                out.push_back(enumerator);
    }

    ScriptingClassPtr ObjectGetClass(ScriptingObjectPtr object) override
    {
        return object != nullptr ? ScriptingObjectGetClass(object) : nullptr;
    }
    bool ClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override
    {
        return klass != nullptr && base != nullptr && ScriptingClassHasParent(klass, base);
    }
    const char* ClassGetNamespace(ScriptingClassPtr klass) override
    {
        return klass != nullptr ? ScriptingClassGetNamespace(klass) : "";
    }
    ScriptingClassPtr GetScriptingClassForClassID(int classID) override
    {
        return ::GetScriptingClassForClassID(classID);
    }
    void GetRequiredComponents(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out) override
    {
        ScriptingArrayPtr types = CallWithSystemType(GetCoreScriptingClasses().getRequiredComponents, klass);
        for (size_t i = 0; i < ScriptingArrayLength(types); ++i)
            out.push_back(ScriptingClassFromSystemType(ScriptingArrayGetRef(types, i)));
    }
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) override
    {
        return ScriptingClassFromSystemType(
            CallWithSystemType(GetCoreScriptingClasses().getParentTypeDisallowingMultipleInclusion, klass));
    }

    int32_t HoldManagedFrame() override { return qorvax::HoldFrame(); }
    void ReleaseManagedFrame(int32_t token) override { qorvax::ReleaseHeldFrame(token); }

    [[noreturn]] void RaiseNullReferenceException(const char* message) override
    {
        ::RaiseNullReferenceException("%s", message);
    }
    [[noreturn]] void RaiseTovraException(const char* message) override
    {
        ::RaiseTovraException("%s", message);
    }
};

QorvaxScriptComponents gScriptComponents;

std::string BehaviourScriptName(Object& object)
{
    QorvaxBehaviour* behaviour = dynamic_cast<QorvaxBehaviour*>(&object);
    return behaviour != nullptr ? behaviour->GetFullScriptClassName() : std::string();
}

// Loaded script components wake in their scripts' execution order.
int LoadedScriptExecutionOrder(int instanceID)
{
    const QorvaxBehaviour* behaviour = dynamic_cast<QorvaxBehaviour*>(PPtrToObject(instanceID));
    const QorvaxScript* script =
        behaviour != nullptr ? PPtrToQorvaxScript(behaviour->GetScript().GetInstanceID()) : nullptr;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

// Only a script already read and bound to its class; any other behaviour is bound when its own data
// is read.
bool BindLoadedBehaviourScript(Object& object, int, Object* script)
{
    QorvaxBehaviour* behaviour = dynamic_cast<QorvaxBehaviour*>(&object);
    QorvaxScript* asset = dynamic_cast<QorvaxScript*>(script);
    if (behaviour == nullptr || asset == nullptr || asset->GetClass() == nullptr) return false;
    behaviour->BindLoadedScript(*asset);
    return behaviour->GetInstance() != nullptr;
}
} // namespace

void InstallScriptComponentInterface()
{
    SetScriptComponentInterface(&gScriptComponents);
    SetBindLoadedBehaviourScriptFunction(&BindLoadedBehaviourScript);
    SetBehaviourScriptNameFunction(&BehaviourScriptName);
    SetScriptExecutionOrderFunction(&LoadedScriptExecutionOrder);
}

void RemoveScriptComponentInterface()
{
    if (GetScriptComponentInterface() == &gScriptComponents) SetScriptComponentInterface(nullptr);
    SetBehaviourScriptNameFunction(nullptr);
    SetScriptExecutionOrderFunction(nullptr);
    SetBindLoadedBehaviourScriptFunction(nullptr);
}
