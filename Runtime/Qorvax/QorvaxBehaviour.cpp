#include "Runtime/Qorvax/QorvaxBehaviour.h"

#include "Kits/Qorvax/HeldFrame.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/ModuleInterfaces.h"

IMPLEMENT_OBJECT_SERIALIZE(QorvaxBehaviour)

namespace
{
// Due at once and run by the next pass of the fixed-step, frame or start-of-frame kind.
const uint32_t kDelayedStartModes =
    DelayedCallModeFixedStep | DelayedCallModeFrame | DelayedCallModeStartOfFrame;
const float kDelayedStartDelay = -10.0f;
const int kAwakeCallsAnimationApplied = 0x10;
const int kCreatedAwakeMode = 4;

// Null in programs without the delayed-call manager (the content tools).
bool IsScriptableKind(int kind)
{
    return kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectOther;
}

// The class name "Namespace.Name" of a bound class, the name alone without a namespace.
std::string FullClassName(ScriptingClassPtr klass)
{
    if (klass == nullptr) return std::string();
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    if (nameSpace == nullptr || *nameSpace == '\0') return name ? name : "";
    return std::string(nameSpace) + "." + (name ? name : "");
}

// The script m_Script names when it is loaded; nothing is loaded here.
QorvaxScript* LoadedScript(int instanceID)
{
    if (instanceID == 0) return nullptr;
    LockObjectRegistry();
    QorvaxScript* script = dynamic_cast<QorvaxScript*>(FindInstanceIDInMap(instanceID));
    UnlockObjectRegistry();
    return script;
}
} // namespace

bool IsScriptInstanceAlive(ScriptingObjectPtr instance)
{
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) != nullptr;
}

void QorvaxBehaviourDelayedStart(Object* object, void*)
{
    if (QorvaxBehaviour* behaviour = dynamic_cast<QorvaxBehaviour*>(object))
        if (!behaviour->IsTemplateStateMachine() && behaviour->GetInstance() != nullptr)
            behaviour->CallStartOnce();
}

void QorvaxBehaviour::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(QorvaxBehaviour, Behaviour, &ProduceHelper<QorvaxBehaviour>, false);
}

QorvaxBehaviour::QorvaxBehaviour(MemoryLabel label)
    : Behaviour(label), m_Methods(nullptr), m_DidAwake(false), m_DidStart(false), m_IsDestroying(false),
      m_UpdateNode(this), m_ScriptCache(nullptr), m_FixedUpdateNode(this), m_LateUpdateNode(this),
      m_RenderObjectNode(this),
      m_UseGUILayout(1), m_GUINode(this), m_GUITargetDisplayMask(1), m_GUIState(nullptr),
      m_AudioCustomFilter(nullptr)
{
    m_Coroutines.prev = m_Coroutines.next = &m_Coroutines;
}

QorvaxBehaviour::~QorvaxBehaviour()
{
    while (m_Coroutines.next != &m_Coroutines)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(m_Coroutines.next);
        coroutine->RemoveFromList();
        coroutine->m_Behaviour = nullptr;
    }
    QorvaxScriptCache::Release(m_ScriptCache);
}

void QorvaxBehaviour::UnlinkNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    m_GUINode.RemoveFromList();
}

void QorvaxBehaviour::ReleaseModuleRecords()
{
    if (m_GUIState != nullptr)
    {
        if (IIMGUI* gui = GetIMGUIModule()) gui->DestroyGUIState(m_GUIState);
        m_GUIState = nullptr;
    }
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetAudioModule()) audio->ReleaseAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
}

void QorvaxBehaviour::CleanupBeforeDestroy()
{
    // Records that outlive their owner must not point back to it.
    StopAllCoroutines();
    UnlinkNodes();
    ReleaseModuleRecords();
    m_Methods = nullptr;
    QorvaxScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
    Super::CleanupBeforeDestroy();
}

bool QorvaxBehaviour::IsGameObjectActiveInHierarchy() const
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

bool QorvaxBehaviour::IsTemplateStateMachine() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
           !m_ScriptCache->sharedBetweenAnimators && IsPersistent();
}

const ScriptingMethodHandle& QorvaxBehaviour::GetMethod(int index) const
{
    static const ScriptingMethodHandle empty;
    if (m_Methods == nullptr || size_t(index) >= m_ScriptCache->methods.size()) return empty;
    return m_Methods[index];
}

ScriptingClassPtr QorvaxBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int QorvaxBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->kind : kScriptKindNotInitialized;
}

const char* QorvaxBehaviour::GetName() const
{
    return GetGameObjectPtr() != nullptr ? Super::GetName() : m_Name.c_str();
}

void QorvaxBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

std::string QorvaxBehaviour::GetDisplayClassName() const
{
    if (QorvaxScript* script = LoadedScript(m_Script.GetInstanceID())) return script->GetClassName();
    ScriptingClassPtr klass = GetScriptClass();
    return klass != nullptr && ScriptingClassGetName(klass) ? ScriptingClassGetName(klass) : "";
}

std::string QorvaxBehaviour::GetFullScriptClassName() const
{
    if (QorvaxScript* script = LoadedScript(m_Script.GetInstanceID())) return script->GetFullName();
    return FullClassName(GetScriptClass());
}

void QorvaxBehaviour::ReportMissingScript()
{
    if ((m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr) || !IsApplicationPlaying()) return;
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    WarningStringWithInstanceID(
        FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                     name != nullptr && *name != '\0' ? name : "<null>"),
        GetInstanceID());
}

void QorvaxBehaviour::SetScript(PPtr<QorvaxScript> script, ScriptingObjectPtr instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        ReportMissingScript();
        return;
    }
    m_Script = script;
    QorvaxScript* resolved = PPtrToQorvaxScript(script.GetInstanceID());
    Rebind(resolved != nullptr ? resolved->GetClass() : nullptr, instance);
}

void QorvaxBehaviour::BindLoadedScript(QorvaxScript& script)
{
    m_Script = PPtr<QorvaxScript>(&script);
    RebuildInstance(script.GetClass(), nullptr, &script);
}

void QorvaxBehaviour::SetStoredScript(PPtr<QorvaxScript> script, bool loadingThread)
{
    if (!loadingThread)
    {
        SetScript(script);
        return;
    }
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        ReportMissingScript();
        return;
    }
    m_Script = script;
    QorvaxScript* resolved = dynamic_cast<QorvaxScript*>(InstanceIDToObjectWhileLoading(script.GetInstanceID(), true));
    Rebind(resolved != nullptr ? resolved->GetClass() : nullptr, nullptr, resolved);
}

void QorvaxBehaviour::Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    Rebind(klass, instance, PPtrToQorvaxScript(m_Script.GetInstanceID()));
}

void QorvaxBehaviour::Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance, QorvaxScript* script)
{
    const bool registered = IsActiveAndEnabled();
    if (registered) RemoveFromManager();
    RebuildInstance(klass, instance, script);
    if (registered) AddToManager();
}

void QorvaxBehaviour::RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance,
                                      QorvaxScript* script)
{
    if (GetCachedManagedObject() != nullptr) SetCachedManagedObject(nullptr);
    m_Methods = nullptr;
    QorvaxScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;

    if (script != nullptr) klass = script->GetClass();
    m_ScriptCache = AcquireQorvaxScriptCache(klass, this);
    const int kind = m_ScriptCache->kind;
    if (IsApplicationPlaying() && !IsValidScriptKind(kind))
    {
        const std::string name = GetFullScriptClassName();
        WarningStringWithInstanceID(FormatScriptKindMessage(kind, name.c_str()), GetInstanceID());
    }
    if (!IsValidScriptKind(kind)) return;

    m_Methods = m_ScriptCache->methods.data();
    if (instance != nullptr)
    {
        BindScriptingWrapper(instance, this);
        return;
    }
    ScriptingObjectPtr created = ScriptingObjectNew(klass);
    if (created != nullptr)
    {
        BindScriptingWrapper(created, this);
        ScriptingRuntimeObjectInitLogged(created);
    }
    else if (IsApplicationPlaying())
    {
        WarningStringWithInstanceID(FormatString("The script behaviour '%s' could not be instantiated!",
                                                 GetFullScriptClassName().c_str()),
                                    GetInstanceID());
    }
}

void QorvaxBehaviour::SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    ScriptingManager* manager = GetScriptingManager();
    QorvaxScript* script = manager != nullptr ? FindQorvaxScriptByClass(manager->m_Scripts, klass) : nullptr;
    if (script == nullptr)
    {
        Rebind(klass, instance);
        return;
    }
    const char* className = ScriptingClassGetName(klass);
    if (!IsValidScriptKind(script->GetScriptKind()))
    {
        ErrorStringWithInstanceID(FormatString("Instance of %s couldn't be created. The the script class "
                                               "needs to derive from ScriptableObject.",
                                               className),
                                  GetInstanceID());
        Rebind(klass, instance);
    }
    else if (script->GetClass() != nullptr)
    {
        SetScript(PPtr<QorvaxScript>(script), instance);
    }
    else
    {
        ErrorStringWithInstanceID(
            FormatString(
                "Instance of %s couldn't be created. All script needs to successfully compile first!",
                className),
            GetInstanceID());
        Rebind(klass, instance);
    }
}

void QorvaxBehaviour::CopyScriptFrom(QorvaxBehaviour& other)
{
    if (PPtrToQorvaxScript(other.m_Script.GetInstanceID()) != nullptr)
        SetScript(other.m_Script);
    else
        SetClass(other.GetScriptClass());
}

bool QorvaxBehaviour::CallScriptMethod(const ScriptingMethodHandle& method)
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (method.IsNull() || instance == nullptr) return true;
    if (ScriptingMethodParameterCount(method.method) != 0) return true;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.logContext = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

bool QorvaxBehaviour::CallAwake()
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    m_DidAwake = true;
    const ScriptingMethodHandle& awake = GetMethod(kScriptMethodAwake);
    if (awake.IsNull()) return true;
    const bool succeeded = CallScriptMethod(awake);
    if (!IsScriptInstanceAlive(instance)) return false;
    if (!succeeded) SetEnabled(false);
    return IsScriptInstanceAlive(instance);
}

bool QorvaxBehaviour::CallStartOnce()
{
    if (m_DidStart) return true;
    m_DidStart = true;
    ScriptingObjectPtr instance = GetCachedManagedObject();
        for (int index : {int(kScriptMethodCoroutineMain), int(kScriptMethodCoroutineStart)})
    {
        const ScriptingMethodHandle& method = GetMethod(index);
        if (method.IsNull()) continue;
        CallMethodOrStartCoroutine(method, nullptr);
        if (!IsScriptInstanceAlive(instance)) return false;
    }
    return true;
}

bool QorvaxBehaviour::StartBeforeFirstUpdate(ScriptingObjectPtr instance)
{
    if (IsTemplateStateMachine()) return false;
    // Start may destroy the behaviour.
    return CallStartOnce() && IsScriptInstanceAlive(instance);
}

void QorvaxBehaviour::DispatchUpdate(int index)
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (instance == nullptr) return;
    // A template never starts: only a started behaviour skips the checks that come with starting.
    if (__builtin_expect(!m_DidStart, 0) && !StartBeforeFirstUpdate(instance)) return;
    // A bound instance comes with the method table, which holds every fixed entry.
    const ScriptingMethodHandle& method = m_Methods[index];
    if (method.IsNull() || !IsGameObjectActiveInHierarchy()) return;
    // In the frame the behaviour pass holds, when this is its call.
    qorvax::Exception* raised = nullptr;
    qorvax::InvokeInHeldFrame(reinterpret_cast<const qorvax::Method*>(method.method), instance, nullptr, &raised);
    if (__builtin_expect(raised != nullptr, 0))
    {
        ScriptingExceptionPtr exception = nullptr;
        ScriptingInvocationLogCaught(reinterpret_cast<ScriptingExceptionPtr>(raised), GetInstanceID(), &exception);
    }
}

void QorvaxBehaviour::Update()
{
    DispatchUpdate(kScriptMethodUpdate);
}

void QorvaxBehaviour::FixedUpdate()
{
    DispatchUpdate(kScriptMethodFixedUpdate);
}

void QorvaxBehaviour::LateUpdate()
{
    DispatchUpdate(kScriptMethodLateUpdate);
}

void QorvaxBehaviour::AwakeAfterLoad(int mode)
{
    if (Tovra::GameObject* gameObject = GetGameObjectPtr()) gameObject->UpdateMessageMask();
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (instance == nullptr)
    {
        Super::AwakeAfterLoad(mode);
        return;
    }
    const bool isTemplate = IsTemplateStateMachine();
    const bool active = IsGameObjectActiveInHierarchy();
    if ((mode & kAwakeCallsAnimationApplied) != 0 && active && !isTemplate)
    {
        CallScriptMethod(GetMethod(kScriptMethodDidApplyAnimationProperties));
        if (!IsScriptInstanceAlive(instance)) return;
    }
    if (!isTemplate && GetEnabled() && active)
    {
        Super::AwakeAfterLoad(mode);
        return;
    }
    const bool awakeOnObject = !isTemplate && !m_DidAwake && active;
    bool awakeAsAsset = false;
    if (!m_DidAwake && m_ScriptCache != nullptr)
        awakeAsAsset = m_ScriptCache->isStateMachineBehaviour
                           ? (m_ScriptCache->sharedBetweenAnimators || !IsPersistent())
                           : IsScriptableKind(m_ScriptCache->kind);
    if (!awakeOnObject && !awakeAsAsset)
    {
        Super::AwakeAfterLoad(mode);
        return;
    }
    if (!CallAwake() || !IsScriptInstanceAlive(instance)) return;
    if (awakeAsAsset && GetMethod(kScriptMethodEnable).IsValid())
    {
        CallScriptMethod(GetMethod(kScriptMethodEnable));
        if (!IsScriptInstanceAlive(instance)) return;
    }
    Super::AwakeAfterLoad(mode);
}

QorvaxImageEffectHooks& GetQorvaxImageEffectHooks()
{
    static QorvaxImageEffectHooks hooks;
    return hooks;
}

void QorvaxBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (instance == nullptr || IsTemplateStateMachine()) return;
    DelayedCallManager* delayed = GetDelayedCallManagerPtr();
    if (delayed != nullptr &&
        (GetMethod(kScriptMethodCoroutineStart).IsValid() || GetMethod(kScriptMethodCoroutineMain).IsValid()))
        delayed->ScheduleCall(&QorvaxBehaviourDelayedStart, GetInstanceID(), kDelayedStartDelay, nullptr,
                              0.0f, nullptr, kDelayedStartModes);

    QorvaxScript* script = PPtrToQorvaxScript(m_Script.GetInstanceID());
    const int order = script != nullptr ? script->GetExecutionOrder() : 0;
    if (GetMethod(kScriptMethodUpdate).IsValid()) GetBehaviourManager()->AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptMethodFixedUpdate).IsValid())
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptMethodLateUpdate).IsValid())
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kScriptMethodRenderObject).IsValid() && !m_RenderObjectNode.IsInList())
        GetRenderObjectBehaviours().push_back(m_RenderObjectNode);
    if (GetMethod(kScriptMethodGUI).IsValid())
    {
        if (IIMGUI* gui = GetIMGUIModule())
        {
            m_GUITargetDisplayMask = gui->GetGUITargetDisplayMask(GetScriptClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
        else
        {
            ConsolePrintf(
                "OnGUI function detected on QorvaxBehaviour, but not called, because IMGUI module is "
                "stripped.\n");
        }
    }
    SetAudioFilterBypass(false);
    if (GetMethod(kScriptMethodRenderImage).IsValid() && GetQorvaxImageEffectHooks().add != nullptr)
        GetQorvaxImageEffectHooks().add(*this);

    if (!m_DidAwake)
    {
        if (!CallAwake() || !GetEnabled()) return;
    }
    if (GetMethod(kScriptMethodEnable).IsValid() && IsGameObjectActiveInHierarchy())
    {
        CallScriptMethod(GetMethod(kScriptMethodEnable));
        if (!IsScriptInstanceAlive(instance) || !GetEnabled()) return;
    }
}

void QorvaxBehaviour::RemoveFromManager()
{
    UnlinkNodes();
    if (GetMethod(kScriptMethodRenderImage).IsValid() && GetQorvaxImageEffectHooks().remove != nullptr)
        GetQorvaxImageEffectHooks().remove(*this);
    SetAudioFilterBypass(true);
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (IsTemplateStateMachine() || instance == nullptr) return;
    if (m_DidAwake)
    {
        CallScriptMethod(GetMethod(kScriptMethodDisable));
        if (!IsScriptInstanceAlive(instance)) return;
        CallScriptMethod(GetMethod(kScriptMethodDisableInternal));
    }
    if (!IsScriptInstanceAlive(instance)) return;
    DelayedCallManager* delayed = GetDelayedCallManagerPtr();
    if (delayed != nullptr &&
        (GetMethod(kScriptMethodCoroutineStart).IsValid() || GetMethod(kScriptMethodCoroutineMain).IsValid()))
        delayed->CancelCalls(GetInstanceID(), &QorvaxBehaviourDelayedStart);
}

void QorvaxBehaviour::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringWithInstanceID(
            "DestroyImmediate should not be called on the same game object when destroying a QorvaxBehaviour",
            GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (instance == nullptr || !m_DidAwake) return;
    if (IsScriptableKind(GetScriptKind()))
    {
        CallScriptMethod(GetMethod(kScriptMethodDisable));
        if (IsScriptInstanceAlive(instance)) CallScriptMethod(GetMethod(kScriptMethodDisableInternal));
    }
    if (IsScriptInstanceAlive(instance)) CallScriptMethod(GetMethod(kScriptMethodDestroy));
}

bool QorvaxBehaviour::PrepareForUnload()
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (PPtrToQorvaxScript(m_Script.GetInstanceID()) == nullptr || instance == nullptr ||
        m_ScriptCache == nullptr)
        return true;
    const bool unloads = m_ScriptCache->isStateMachineBehaviour
                             ? (m_ScriptCache->sharedBetweenAnimators || !IsPersistent())
                             : IsScriptableKind(m_ScriptCache->kind);
    if (!unloads) return true;
    CallScriptMethod(GetMethod(kScriptMethodDisable));
    if (IsScriptInstanceAlive(instance)) CallScriptMethod(GetMethod(kScriptMethodDisableInternal));
    return IsScriptInstanceAlive(instance);
}

void ResetObjectAndAwake(Object& object, bool awake)
{
    object.Reset();
    object.FullReset();
    if (awake) object.AwakeAfterLoad(kCreatedAwakeMode);
}

SLOT_CENSUS_TABLE(QorvaxImageEffectHooks, SLOT_CENSUS_ENTRY(QorvaxImageEffectHooks, add),
                  SLOT_CENSUS_ENTRY(QorvaxImageEffectHooks, remove));
