#pragma once
// The component through which a game object runs a managed script class: binds the script asset's
// class and its shared method cache, creates the managed instance, calls the lifecycle methods and
// sits in the behaviour managers for the per-frame methods. Also carries scriptable objects, which
// have no game object and keep their own name.
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"

class QorvaxBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(QorvaxBehaviour, Behaviour, 114, "QorvaxBehaviour")
    DECLARE_OBJECT_SERIALIZE()

    explicit QorvaxBehaviour(MemoryLabel label);
    ~QorvaxBehaviour() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptComponent() const override { return true; }
    void WillDestroyComponent() override;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ScriptingClassPtr GetScriptClass() const;
    ScriptingObjectPtr GetInstance() const { return GetCachedManagedObject(); }
    QorvaxScriptCache* GetScriptCache() const { return m_ScriptCache; }
    const ScriptingMethodHandle& GetMethod(int index) const;
    PPtr<QorvaxScript> GetScript() const { return m_Script; }

    void SetScript(PPtr<QorvaxScript> script, ScriptingObjectPtr instance = nullptr);
    void SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    void CopyScriptFrom(QorvaxBehaviour& other);
    void RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, QorvaxScript* script);
    // True when the behaviour still exists afterwards.
    bool PrepareForUnload();
    int GetScriptKind() const;
    std::string GetDisplayClassName() const;
    std::string GetFullScriptClassName() const;
    // False only when the method threw; a method that takes parameters is skipped.
    bool CallScriptMethod(const ScriptingMethodHandle& method);

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    // A state-machine behaviour used as a template for animators: it never runs.
    bool IsTemplateStateMachine() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend void QorvaxBehaviourDelayedStart(Object* object, void* userData);

    void Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void ReportMissingScript();
    // False when the behaviour was destroyed meanwhile; `this` must not be touched then.
    bool CallAwake();
    bool CallStartOnce();
    __attribute__((noinline)) bool StartBeforeFirstUpdate(ScriptingObjectPtr instance);
    void DispatchUpdate(int index);
    void UnlinkNodes();
    bool IsGameObjectActiveInHierarchy() const;

    // What the update dispatch reads sits together, next to the update node.
    const ScriptingMethodHandle* m_Methods;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_IsDestroying;
    BehaviourListNode m_UpdateNode;
    QorvaxScriptCache* m_ScriptCache;
    PPtr<QorvaxScript> m_Script;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    std::string m_Name;
};

// True while the managed instance is still bound to a native object.
bool IsScriptInstanceAlive(ScriptingObjectPtr instance);

// Object::Reset, Object::FullReset and, with awake, the after-load step of mode 4.
void ResetObjectAndAwake(Object& object, bool awake);

template <class TransferFunction> void QorvaxBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<QorvaxScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaHideInEditor);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetScript(script);
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if (transfer.GetWriteBack()) SetScript(script);
    }
}
