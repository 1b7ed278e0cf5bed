#pragma once
// The component through which a game object runs a managed script class: binds the script asset's
// class and its shared method cache, creates the managed instance, calls the lifecycle methods and
// sits in the behaviour managers for the per-frame methods. Also carries scriptable objects, which
// have no game object and keep their own name.
#include <string>
#include <type_traits>

#include "Runtime/Objects/MessageHandler.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class QorvaxBehaviour;
// Where a behaviour with an image callback ("OnRenderImage") meets the camera of its game object;
// the rendering area fills it. Unset entries skip.
struct QorvaxImageEffectHooks
{
    void (*add)(QorvaxBehaviour& behaviour) = nullptr;
    void (*remove)(QorvaxBehaviour& behaviour) = nullptr;
};
QorvaxImageEffectHooks& GetQorvaxImageEffectHooks();

class QorvaxBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(QorvaxBehaviour, Behaviour, 114, "QorvaxBehaviour")
    DECLARE_OBJECT_SERIALIZE()

    explicit QorvaxBehaviour(MemoryLabel label);
    static void InitializeClass();
    static void CleanupClass();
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
    void Deactivate(int mode) override;
    uint32_t GetMessageMask() override;

    ScriptingClassPtr GetScriptClass() const;
    ScriptingObjectPtr GetInstance() const { return GetCachedManagedObject(); }
    QorvaxScriptCache* GetScriptCache() const { return m_ScriptCache; }
    const ScriptingMethodHandle& GetMethod(int index) const;
    PPtr<QorvaxScript> GetScript() const { return m_Script; }

    void SetScript(PPtr<QorvaxScript> script, ScriptingObjectPtr instance = nullptr);
    // The script a read found stored. On the loading thread it is resolved through the loader's
    // threaded lookup only: a stored reference to an object of the same file that is not yet
    // integrated (damaged data naming a game object, say) must not be loaded or integrated there.
    void SetStoredScript(PPtr<QorvaxScript> script, bool loadingThread);
    // A behaviour the loader produces takes its script (already read and bound to its class) before
    // its own data is read, so that references read before that data find its managed instance.
    void BindLoadedScript(QorvaxScript& script);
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

    // Coroutines. The records returned are still waiting; null when refused or already finished.
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, const ScriptingMethodHandle& method);
    // Calls a method with no argument or the one value and runs a returned enumerator as a coroutine.
    Coroutine* CallMethodOrStartCoroutine(const ScriptingMethodHandle& method, ScriptingObjectPtr value);
    Coroutine* StartCoroutineIfEnumerator(const ScriptingMethodHandle& method, ScriptingObjectPtr returned);
    // The managed Coroutine of a started coroutine, or null.
    ScriptingObjectPtr StartCoroutine_Auto(ScriptingObjectPtr enumerator);
    ScriptingObjectPtr StartCoroutine(const char* methodName, ScriptingObjectPtr value);
    void StopCoroutineByName(const char* methodName);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutine(Coroutine* coroutine);
    void StopAllCoroutines();
    // Oldest first; for tests and the managed roots.
    const CoroutineLink& GetCoroutines() const { return m_Coroutines; }

    // Calls by name: a parameterless method (static or instance), or the first instance method of
    // that name whatever its parameters.
    bool CallMethodByName(const char* methodName);
    ScriptingMethodHandle FindMethodByName(const char* methodName) const;

    // Called for each behaviour in the render-object list after a camera renders.
    void CallOnRenderObject();
    bool IsInRenderObjectList() const { return m_RenderObjectNode.IsInList(); }

    // Called by the GUI module's dispatch for each behaviour in its list; runs OnGUI through the
    // module. True when OnGUI used the event.
    bool CallOnGUI(int layoutFlag, int skinMode, int display);
    // The GUI identifier and focus record, created on first use; null without the GUI module.
    OnGUIObjectState* GetGUIState();
    int GetGUITargetDisplayMask() const { return m_GUITargetDisplayMask; }
    bool IsInGUIList() const { return m_GUINode.IsInList(); }

    // The custom audio filter of a script with OnAudioFilterRead, for the audio module's chains.
    void* GetOrCreateAudioFilterDSP();
    void* GetAudioFilterDSP() const;
    void SetAudioFilterBypass(bool bypass);

    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    // A state-machine behaviour used as a template for animators: it never runs.
    bool IsTemplateStateMachine() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend void QorvaxBehaviourDelayedStart(Object* object, void* userData);

    void Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance, QorvaxScript* script);
    void ReportMissingScript();
    // False when the behaviour was destroyed meanwhile; `this` must not be touched then.
    bool CallAwake();
    bool CallStartOnce();
    __attribute__((noinline)) bool StartBeforeFirstUpdate(ScriptingObjectPtr instance);
    void DispatchUpdate(int index);
    void UnlinkNodes();
    void ReleaseModuleRecords();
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
    BehaviourListNode m_RenderObjectNode;
    std::string m_Name;
    CoroutineLink m_Coroutines;
    uint8_t m_UseGUILayout;
    ListNode<QorvaxBehaviour> m_GUINode;
    int m_GUITargetDisplayMask;
    OnGUIObjectState* m_GUIState;
    AudioCustomFilter* m_AudioCustomFilter;
};

// The animation binding of m_Enabled: any value outside +-0.001 enables.
class QorvaxBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float ReadFloat(const BoundCurve& curve) const override;
    void WriteFloat(const BoundCurve& curve, float value) const override;
    void WriteReference(const BoundCurve&, int) const override {}
    int ReadReference(const BoundCurve&) const override { return 0; }
    bool MatchAttribute(const char* attribute, bool isReference, GenericBinding& out) const override;
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;
    const char* SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return ""; }
    const char* CurveAttributeToSerializedPath(void*, const GenericBinding&) const override { return ""; }
};
constexpr int kQorvaxBehaviourBindingKind = 24;
void RegisterQorvaxBehaviourPropertyBinding();
void UnregisterQorvaxBehaviourPropertyBinding();

// The engine messages of script components (class 114).
void HandleScriptMessage(Object* receiver, int messageID, MessageData& data);
bool CanHandleScriptMessage(Object* receiver, int messageID);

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
        SetStoredScript(script, (transfer.GetFlags() & kTransferLoadingThread) != 0);
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if (transfer.GetWriteBack()) SetScript(script);
    }
    // The script's own fields follow, in every kind.
    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr) TransferScriptData(transfer, instance, GetScriptClass(), m_ScriptCache);
}

// "OnRenderObject" of every enabled behaviour that has one, in the order they were enabled; the
// camera render calls it once per rendered camera. A behaviour disabled or destroyed by an earlier
// call in the pass is skipped.
void CallOnRenderObjectBehaviours();
BehaviourList& GetRenderObjectBehaviours();
