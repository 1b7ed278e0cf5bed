#include "Runtime/Qorvax/Coroutine.h"

#include <atomic>

#include "Kits/Qorvax/HeldFrame.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"
#include "Runtime/WebRequest/WWWWaitRecord.h"

namespace
{
std::atomic<int> s_LiveCoroutines{0};

bool HasOwner(void* coroutine)
{
    return static_cast<Coroutine*>(coroutine)->m_Behaviour != nullptr;
}

bool IsInstanceOf(ScriptingObjectPtr value, ScriptingClassPtr klass)
{
    return klass != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(value), klass);
}

// An exception the enumerator's step raised, logged with the owner's instance ID.
__attribute__((noinline, cold)) void LogStepException(qorvax::Exception* raised, int logContext)
{
    ScriptingExceptionPtr logged = nullptr;
    ScriptingInvocationLogCaught(reinterpret_cast<ScriptingExceptionPtr>(raised), logContext, &logged);
}

void DeleteCoroutine(Coroutine* coroutine)
{
    s_LiveCoroutines.fetch_sub(1, std::memory_order_relaxed);
    delete coroutine;
}

// The finaliser thread must not touch a record: its count and links belong to the main thread.
class ReleaseFromManagedCallback : public MainThreadCallback
{
public:
    explicit ReleaseFromManagedCallback(Coroutine* coroutine) : m_Coroutine(coroutine) {}
    void Run() override { Coroutine::ReleaseFromManagedOnMainThread(m_Coroutine); }

private:
    Coroutine* m_Coroutine;
};
} // namespace

int GetLiveCoroutineCount()
{
    return s_LiveCoroutines.load(std::memory_order_relaxed);
}

Coroutine* NewCoroutineRecord()
{
    s_LiveCoroutines.fetch_add(1, std::memory_order_relaxed);
    return new Coroutine();
}

void Coroutine::QueueContinuation(float delay, uint32_t mode)
{
    // Stopped meanwhile (a nested coroutine's first step stopped its owner's coroutines): no owner
    // to resume on, and its stop would not find a continuation queued after it.
    if (m_Behaviour == nullptr)
    {
        Release(this);
        return;
    }
    // The common wait (yield null and its like) takes the manager's next-frame lane.
    if (delay == 0.0f && mode == kCoroutineWaitNextFrame)
    {
        QueueNextFrame();
        return;
    }
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
    {
        Release(this);
        return;
    }
    m_Continuation = calls->ScheduleCall(&Coroutine::ContinueCoroutine, m_BehaviourID, delay, this, 0.0f,
                                         &Coroutine::Release, mode);
}

inline void Coroutine::QueueNextFrame()
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
    {
        Release(this);
        return;
    }
    // A lane call runs on its owner without a lookup: the owner cancels its continuations before it
    // is destroyed (StopAllCoroutines).
    m_Continuation = calls->ScheduleNextFrameCall(&Coroutine::ContinueCoroutine, *m_Behaviour, m_BehaviourID, this,
                                                  &Coroutine::Release);
}

void Coroutine::Run(Coroutine* coroutine)
{
    const auto* moveNext = reinterpret_cast<const qorvax::Method*>(coroutine->m_MoveNext.method);
    const auto* current = reinterpret_cast<const qorvax::Method*>(coroutine->m_Current.method);
    qorvax::ThreadRecord* record = qorvax::CurrentRecord();
    // Current is read only while the coroutine still has its owner: MoveNext may stop it.
    if (__builtin_expect(
            moveNext != nullptr && current != nullptr && qorvax::HeldFrameTakesStep(moveNext, record), 1))
        coroutine->RunStep(
            [&]
            {
                return qorvax::StepEnumeratorInFreeHeldFrame(
                    record, moveNext, current, coroutine->m_CurrentField, coroutine->m_CoroutineEnumerator,
                    &HasOwner, coroutine);
            });
    else
        coroutine->RunInOwnFrame();
}

__attribute__((noinline)) void Coroutine::RunInOwnFrame()
{
    const auto* moveNext = reinterpret_cast<const qorvax::Method*>(m_MoveNext.method);
    const auto* current = reinterpret_cast<const qorvax::Method*>(m_Current.method);
    RunStep(
        [&]
        {
            if (moveNext == nullptr || current == nullptr)
                return qorvax::EnumeratorStep{nullptr, nullptr, false};
            return qorvax::StepEnumeratorInOwnFrame(moveNext, current, m_CoroutineEnumerator, &HasOwner,
                                                    this);
        });
}

template <class Step> inline void Coroutine::RunStep(Step step)
{
    AddReference();
    const qorvax::EnumeratorStep answer = step();
    // A step only starts while the coroutine has its owner, whose ID the record keeps.
    if (__builtin_expect(answer.raised != nullptr, 0)) LogStepException(answer.raised, m_BehaviourID);

    // The step's reference is the last: the coroutine was stopped during the step.
    if (m_RefCount == 1 || answer.raised != nullptr)
    {
        Release(this);
        return;
    }
    const bool more = answer.more;
    const ScriptingObjectPtr value = reinterpret_cast<ScriptingObjectPtr>(answer.value);
    if (more && value == nullptr && m_Behaviour != nullptr)
    {
        // The step's reference passes to the continuation.
        QueueNextFrame();
        return;
    }
    Release(this);
    if (more)
    {
        if (m_Behaviour != nullptr) ProcessYield(value);
        return;
    }
    if (Coroutine* waiter = m_ContinueWhenFinished)
    {
        waiter->m_WaitingFor = nullptr;
        m_ContinueWhenFinished = nullptr;
        if (waiter->m_Behaviour != nullptr) Run(waiter);
        Release(waiter);
    }
}

void Coroutine::ProcessYield(ScriptingObjectPtr value)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr enumeratorClass = manager != nullptr ? manager->GetCommonClasses().iEnumerator : nullptr;
    const int ownerID = m_BehaviourID;

    if (IsInstanceOf(value, core.waitForSeconds))
    {
        AddReference();
        const float seconds = *static_cast<float*>(ScriptingObjectFirstFieldAddress(value));
        QueueContinuation(seconds, kCoroutineWaitNextFrame);
        return;
    }
    if (IsInstanceOf(value, core.waitForFixedUpdate))
    {
        AddReference();
        QueueContinuation(0.0f, kCoroutineWaitFixedStep);
        return;
    }
    if (IsInstanceOf(value, core.waitForEndOfFrame))
    {
        AddReference();
        QueueContinuation(-1.0f, kCoroutineWaitEndOfFrame);
        return;
    }
    if (IsInstanceOf(value, enumeratorClass))
    {
        AddReference();
        Coroutine* nested = m_Behaviour->CreateCoroutine(value, ScriptingMethodHandle());
        if (nested != nullptr)
        {
            nested->m_ContinueWhenFinished = this;
            m_WaitingFor = nested;
        }
        else
        {
            QueueContinuation(0.0f, kCoroutineWaitNextFrame);
        }
        return;
    }
    if (IsInstanceOf(value, core.coroutine))
    {
        Coroutine* other = static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(value));
        if (other == nullptr || other->m_DoneRunning)
        {
            ContinueCoroutine(m_Behaviour, this);
            return;
        }
        if (other->m_ContinueWhenFinished != nullptr)
        {
            TOVRA_LOG_AT("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                         "can wait for another coroutine!",
                         kLogModeLog, ownerID);
            return;
        }
        AddReference();
        other->m_ContinueWhenFinished = this;
        m_WaitingFor = other;
        return;
    }
    if (IsInstanceOf(value, core.www))
    {
        // A disposed request holds no wait: the coroutine ends with its step's references.
        WWW* request = static_cast<WWW*>(ScriptingObjectGetNativeRecord(value));
        if (request == nullptr) return;
        AddReference();
        WaitForWWWCompletion(request, &Coroutine::ContinueCoroutine, m_Behaviour, this, &Coroutine::Release);
        return;
    }
    if (IsInstanceOf(value, core.asyncOperation))
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(ScriptingObjectGetNativeRecord(value));
        if (operation != nullptr)
        {
            AddReference();
            if (operation->IsDone())
            {
                QueueContinuation(0.0f, kCoroutineWaitNextFrame);
                return;
            }
            if (operation->HasCoroutineCallback())
            {
                ErrorStringWithInstanceID("This asynchronous operation is already being yielded from another "
                                          "coroutine. An asynchronous operation can only be yielded once.",
                                          ownerID);
                QueueContinuation(0.0f, kCoroutineWaitNextFrame);
                return;
            }
            operation->SetCoroutineCallback(&Coroutine::ContinueCoroutine, m_Behaviour, this, &Coroutine::Release);
            if (m_AsyncOperation != nullptr) m_AsyncOperation->Release();
            m_AsyncOperation = operation;
            operation->Retain();
            return;
        }
    }
    AddReference();
    QueueContinuation(0.0f, kCoroutineWaitNextFrame);
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->m_Behaviour != nullptr && static_cast<Object*>(coroutine->m_Behaviour) == object)
        Run(coroutine);
    else
        ErrorString("Coroutine continue failure");
}

void Coroutine::Release(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0) return;

    coroutine->m_DoneRunning = true;
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* waitingFor = coroutine->m_WaitingFor)
    {
        waitingFor->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        // Cleared without its clean-up: that clean-up is this very release.
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (coroutine->m_CoroutineEnumeratorGCHandle != 0)
    {
        ScriptingGCHandleFree(coroutine->m_CoroutineEnumeratorGCHandle);
        coroutine->m_CoroutineEnumeratorGCHandle = 0;
    }
    coroutine->m_CoroutineEnumerator = nullptr;
    if (!coroutine->m_IsReferencedByManaged) DeleteCoroutine(coroutine);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (Coroutine* waitingFor = coroutine->m_WaitingFor)
    {
        waitingFor->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
        Release(coroutine);
    }
    else if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        // The operation must not run the continuation's clean-up later: this release is that one.
        if (operation->HasCoroutineCallback())
        {
            operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
            Release(coroutine);
        }
    }
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr) return;
    if (CurrentThreadIsMainThread())
    {
        ReleaseFromManagedOnMainThread(coroutine);
        return;
    }
    MainThreadCallbackQueue* queue = GetMainThreadCallbackQueue();
    // Without a queue there is no player loop either; the record is left to process exit.
    if (queue != nullptr)
        queue->Enqueue(NewObjectWithLabel<ReleaseFromManagedCallback>(kMemMessageLoop, coroutine));
}

void Coroutine::ReleaseFromManagedOnMainThread(Coroutine* coroutine)
{
    if (!coroutine->m_IsReferencedByManaged) return;
    if (coroutine->m_RefCount == 0)
    {
        if (coroutine->IsInList()) ErrorString("coroutine->IsInList()");
        DeleteCoroutine(coroutine);
        return;
    }
    coroutine->m_IsReferencedByManaged = false;
}

ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr) return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreScriptingClasses().coroutine);
    if (managed == nullptr) return nullptr;
    coroutine->m_IsReferencedByManaged = true;
    ScriptingObjectSetNativeRecord(managed, coroutine);
    return managed;
}
