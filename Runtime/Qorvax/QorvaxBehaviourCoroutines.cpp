// The coroutines of a QorvaxBehaviour and its calls of script methods by name.
#include <cstring>
#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingTypeCodes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/WebRequest/WWWWaitRecord.h"

namespace
{
ScriptingClassPtr IEnumeratorClass()
{
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetCommonClasses().iEnumerator : nullptr;
}

int ValueTypeCode(ScriptingObjectPtr value)
{
    return ScriptingTypeGetTypeEnum(ScriptingClassGetType(ScriptingObjectGetClass(value)));
}

// Storage for a converted argument; the call reads it through a pointer.
union ConvertedValue
{
    double d;
    float f;
    int32_t i;
};

// The argument pointer for `value` as parameter `parameter`, or null when none can be passed.
void* ArgumentFor(ScriptingTypePtr parameter, ScriptingObjectPtr value, ConvertedValue& storage)
{
    const int code = ScriptingTypeGetTypeEnum(parameter);
    ScriptingClassPtr valueClass = ScriptingObjectGetClass(value);
    if (code >= kTypeBoolean && code <= kTypeDouble)
    {
        const int valueCode = ValueTypeCode(value);
        if (valueCode == code) return ScriptingObjectUnbox(value);
        const void* data = ScriptingObjectUnbox(value);
        if (code == kTypeDouble && valueCode == kTypeSingle)
            storage.d = *static_cast<const float*>(data);
        else if (code == kTypeDouble && valueCode == kTypeInt32)
            storage.d = *static_cast<const int32_t*>(data);
        else if (code == kTypeSingle && valueCode == kTypeDouble)
            storage.f = float(*static_cast<const double*>(data));
        else if (code == kTypeSingle && valueCode == kTypeInt32)
            storage.f = float(*static_cast<const int32_t*>(data));
        else if (code == kTypeInt32 && valueCode == kTypeDouble)
            storage.i = int32_t(*static_cast<const double*>(data));
        else if (code == kTypeInt32 && valueCode == kTypeSingle)
            storage.i = int32_t(*static_cast<const float*>(data));
        else
            return nullptr;
        return &storage;
    }
    ScriptingClassPtr parameterClass = ScriptingTypeGetClassOrElementClass(parameter);
    switch (code)
    {
    case kTypeString:
        return ValueTypeCode(value) == kTypeString ? value : nullptr;
    case kTypeValueType:
        return valueClass == parameterClass ? ScriptingObjectUnbox(value) : nullptr;
    case kTypeClass:
        return ScriptingClassIsSubclassOf(valueClass, parameterClass) ? value : nullptr;
    case kTypeObject:
        return value;
    default:
        return nullptr;
    }
}

// A call with at most one argument that is already in the form the runtime takes.
class SingleArgumentInvocation : public ScriptingInvocationNoArgs
{
public:
    using ScriptingInvocationNoArgs::ScriptingInvocationNoArgs;
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* out) override
    {
        void* arguments[1] = {argument};
        return InvokeWithArguments(argument != nullptr ? arguments : nullptr, out);
    }
    void* argument = nullptr;
};

bool MethodHasName(const ScriptingMethodHandle& method, const char* name)
{
    return method.IsValid() && std::strcmp(ScriptingMethodGetName(method.method), name) == 0;
}

struct CoroutineMatch
{
    const char* name = nullptr;
    ScriptingObjectPtr enumerator = nullptr;
    Coroutine* coroutine = nullptr;

    bool operator()(const Coroutine& c) const
    {
        if (coroutine != nullptr) return &c == coroutine;
        if (enumerator != nullptr) return c.m_CoroutineEnumerator == enumerator;
        return name != nullptr && MethodHasName(c.m_CoroutineMethod, name);
    }
};

struct MatchAll
{
    bool operator()(const Coroutine&) const { return true; }
};
} // namespace

Coroutine* QorvaxBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, const ScriptingMethodHandle& method)
{
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingMethodHandle moveNext, current;
    if (manager != nullptr && enumerator != nullptr)
    {
        const CommonScriptingClasses& common = manager->GetCommonClasses();
        if (common.iEnumeratorMoveNext.IsValid())
            moveNext.method = ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorMoveNext.method);
        if (common.iEnumeratorCurrent.IsValid())
            current.method = ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorCurrent.method);
    }
    if (moveNext.IsNull() || current.IsNull())
    {
        if (method.IsValid())
            TOVRA_LOG_AT(FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method.method)),
                         kLogModeLog, GetInstanceID());
        else
            TOVRA_LOG_AT("Coroutine couldn't be started!", kLogModeLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = NewCoroutineRecord();
    coroutine->m_CoroutineEnumerator = enumerator;
    coroutine->m_CoroutineEnumeratorGCHandle = ScriptingGCHandleNew(enumerator);
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_CurrentField = qorvax::CurrentFieldOffset(reinterpret_cast<const qorvax::Object*>(enumerator),
                                                           reinterpret_cast<const qorvax::Method*>(current.method));
    coroutine->m_Behaviour = this;
    coroutine->m_BehaviourID = GetInstanceID();
    coroutine->InsertBefore(m_Coroutines);

    Coroutine::Run(coroutine);
    const int count = coroutine->m_RefCount;
    Coroutine::Release(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

Coroutine* QorvaxBehaviour::StartCoroutineIfEnumerator(const ScriptingMethodHandle& method,
                                                       ScriptingObjectPtr returned)
{
    if (returned == nullptr || method.IsNull()) return nullptr;
    ScriptingClassPtr returnClass = ScriptingTypeGetClassOrElementClass(ScriptingMethodGetReturnType(method.method));
    if (returnClass == nullptr || returnClass != IEnumeratorClass()) return nullptr;
    return CreateCoroutine(returned, method);
}

Coroutine* QorvaxBehaviour::CallMethodOrStartCoroutine(const ScriptingMethodHandle& method, ScriptingObjectPtr value)
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (method.IsNull() || instance == nullptr) return nullptr;
    const char* name = ScriptingMethodGetName(method.method);
    const int parameters = ScriptingMethodParameterCount(method.method);
    if (parameters > 0 && value == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Failed to call function %s of class %s\nCalling function %s with no "
                                               "parameters but the function requires %d.",
                                               name, GetDisplayClassName().c_str(), name, parameters),
                                  GetInstanceID());
        return nullptr;
    }
    if (parameters > 1)
    {
        ErrorStringWithInstanceID(FormatString("Failed to call function %s of class %s\nCalling function %s with 1 "
                                               "parameter but the function requires %d.",
                                               name, GetDisplayClassName().c_str(), name, parameters),
                                  GetInstanceID());
        return nullptr;
    }

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = nullptr;
    ConvertedValue storage;
    void* argument = parameters == 1 ? ArgumentFor(ScriptingMethodGetParameterType(method.method, 0), value, storage)
                                     : nullptr;
    if (parameters == 0 || argument != nullptr)
    {
        SingleArgumentInvocation invocation(method);
        invocation.object = instance;
        invocation.logContext = GetInstanceID();
        invocation.argument = argument;
        result = invocation.Invoke(&exception);
    }
    else
    {
        // No direct conversion: reflection gets its chance.
        ScriptingInvocation invocation(GetCoreScriptingClasses().setupCoroutineInvokeMember);
        invocation.logContext = GetInstanceID();
        invocation.AddObject(instance);
        invocation.AddObject(ScriptingStringNew(name));
        invocation.AddObject(value);
        result = invocation.Invoke(&exception);
    }
    if (exception != nullptr || result == nullptr) return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

ScriptingObjectPtr QorvaxBehaviour::StartCoroutine_Auto(ScriptingObjectPtr enumerator)
{
    if (!IsGameObjectActiveInHierarchy())
    {
        ErrorStringWithInstanceID(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()),
            GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(CreateCoroutine(enumerator, ScriptingMethodHandle()));
}

ScriptingObjectPtr QorvaxBehaviour::StartCoroutine(const char* methodName, ScriptingObjectPtr value)
{
    if (!IsGameObjectActiveInHierarchy())
    {
        ErrorStringWithInstanceID(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' "
                                               "is inactive!",
                                               methodName, GetName()),
                                  GetInstanceID());
        return nullptr;
    }
    ScriptingMethodHandle method = FindMethodByName(methodName);
    if (method.IsNull())
    {
        ErrorStringWithInstanceID(FormatString("Coroutine '%s' couldn't be started!", methodName), GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(CallMethodOrStartCoroutine(method, value));
}

namespace
{
// Cancels the queued continuations of the matching coroutines of `list`, each through its own
// handle, so the cost follows the behaviour's coroutines rather than the whole queue. Every queued
// continuation of a behaviour belongs to a coroutine in its list: a record leaves the list only when
// released (nothing queued) or stopped (after this). A clean-up may free records and, through
// their waiters, others in the list, so the handles are all read before any is used.
template <class Match> bool WaitingCoroutineMatches(void* coroutine, void* match)
{
    return (*static_cast<const Match*>(match))(*static_cast<const Coroutine*>(coroutine));
}

template <class Match> void CancelContinuations(const QorvaxBehaviour& behaviour, CoroutineLink& list,
                                                const Match& match)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr) return;
    struct Pending
    {
        DelayedCallHandle handle;
        Coroutine* coroutine;
    };
    constexpr size_t kInline = 16;
    Pending inlinePending[kInline];
    std::vector<Pending> morePending;
    size_t count = 0;
    for (CoroutineLink* link = list.next; link != &list; link = link->next)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(link);
        if (coroutine->m_Continuation.m_Sequence == DelayedCallHandle::kNone || !match(*coroutine)) continue;
        const Pending pending{coroutine->m_Continuation, coroutine};
        if (count < kInline)
            inlinePending[count] = pending;
        else
            morePending.push_back(pending);
        ++count;
    }
    const int ownerID = behaviour.GetInstanceID();
    for (size_t i = 0; i < count; ++i)
    {
        const Pending& pending = i < kInline ? inlinePending[i] : morePending[i - kInline];
        calls->CancelCall(pending.handle, ownerID, &Coroutine::ContinueCoroutine, pending.coroutine);
    }
    // A coroutine that waits on a web request has no continuation queued but the request's poll.
    CancelWWWWaits(ownerID, &WaitingCoroutineMatches<Match>, const_cast<Match*>(&match));
}

template <class Match> void StopFirstMatching(const CoroutineLink& list, Match& match)
{
    for (CoroutineLink* link = list.next; link != &list; link = link->next)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(link);
        if (match(*coroutine))
        {
            Coroutine::Stop(coroutine);
            return;
        }
    }
}
} // namespace

void QorvaxBehaviour::StopCoroutineByName(const char* methodName)
{
    CoroutineMatch match;
    match.name = methodName != nullptr ? methodName : "";
    CancelContinuations(*this, m_Coroutines, match);
    StopFirstMatching(m_Coroutines, match);
}

void QorvaxBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr) return;
    CoroutineMatch match;
    match.enumerator = enumerator;
    CancelContinuations(*this, m_Coroutines, match);
    StopFirstMatching(m_Coroutines, match);
}

void QorvaxBehaviour::StopCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr) return;
    CoroutineMatch match;
    match.coroutine = coroutine;
    CancelContinuations(*this, m_Coroutines, match);
    // A record of another behaviour, or one already stopped, is not in this list.
    StopFirstMatching(m_Coroutines, match);
}

void QorvaxBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.next == &m_Coroutines) return;
    CancelContinuations(*this, m_Coroutines, MatchAll());
    while (m_Coroutines.next != &m_Coroutines)
        Coroutine::Stop(static_cast<Coroutine*>(m_Coroutines.next));
}

ScriptingMethodHandle QorvaxBehaviour::FindMethodByName(const char* methodName) const
{
    if (GetCachedManagedObject() == nullptr) return ScriptingMethodHandle();
    return ScriptingFindMethodWithFlags(GetScriptClass(), methodName, -1, kScriptingMethodInstanceOnly);
}

bool QorvaxBehaviour::CallMethodByName(const char* methodName)
{
    ScriptingObjectPtr instance = GetCachedManagedObject();
    if (instance == nullptr) return false;
    ScriptingMethodHandle method = ScriptingFindMethodWithFlags(GetScriptClass(), methodName, 0, 0);
    if (method.IsNull()) return false;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = ScriptingMethodIsInstance(method.method) ? instance : nullptr;
    invocation.logContext = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return true;
}

void QorvaxBehaviour::Deactivate(int mode)
{
    StopAllCoroutines();
    Super::Deactivate(mode);
}
