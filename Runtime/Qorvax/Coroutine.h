#pragma once
// The native record of a running script coroutine: its enumerator, the methods that step it, its
// owner's list links, the waits it takes part in and a count of the references that keep it alive
// (the creator's, one per running step, one per pending wait). Main thread only; a managed
// Coroutine object may point to a record and then frees it itself once the count is 0.
#include <cstdint>

#include "Runtime/Objects/DelayedCallHandle.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class AsyncOperation;
class Object;
class QorvaxBehaviour;

struct CoroutineLink
{
    CoroutineLink* prev = nullptr;
    CoroutineLink* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void InsertBefore(CoroutineLink& position)
    {
        prev = position.prev;
        next = &position;
        position.prev->next = this;
        position.prev = this;
    }
    void RemoveFromList()
    {
        if (next == nullptr) return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

// Passes of the delayed-call manager the waits use: the frame clock from the next frame on, the
// next fixed step, and the end of the frame.
enum CoroutineWaitMode
{
    kCoroutineWaitNextFrame = 10,
    kCoroutineWaitFixedStep = 1,
    kCoroutineWaitEndOfFrame = 32,
};

struct Coroutine : CoroutineLink
{
    ScriptingObjectPtr m_CoroutineEnumerator = nullptr;
    ScriptingGCHandle m_CoroutineEnumeratorGCHandle = 0;
    ScriptingMethodHandle m_CoroutineMethod;
    ScriptingMethodHandle m_MoveNext;
    ScriptingMethodHandle m_Current;
    int32_t m_CurrentField = -1; // where Current is a plain field: its offset in the enumerator
    QorvaxBehaviour* m_Behaviour = nullptr;
    int32_t m_BehaviourID = 0; // the owner's instance ID, so a step need not read the owner
    int32_t m_RefCount = 1;
    bool m_IsReferencedByManaged = false;
    bool m_IsEndOfFrame = false;
    Coroutine* m_WaitingFor = nullptr;
    Coroutine* m_ContinueWhenFinished = nullptr;
    AsyncOperation* m_AsyncOperation = nullptr;
    bool m_DoneRunning = false;
    // The last continuation queued with the delayed-call manager. A record has at most one pending
    // at a time, so stopping cancels through this alone; once it ran the handle names nothing.
    DelayedCallHandle m_Continuation;

    void AddReference() { ++m_RefCount; }
    void SetWaiter(Coroutine* waiter) { m_ContinueWhenFinished = waiter; }

    // One step of the enumerator and the wait its yielded value asks for.
    static void Run(Coroutine* coroutine);
    // The continuation of every wait: runs the record when `object` still owns it.
    static void ContinueCoroutine(Object* object, void* userData);
    // Drops one reference; the last frees what the record holds (and the record, unless a managed
    // object still points to it).
    static void Release(void* userData);
    // The managed object is gone. Any thread: the work is done on the main thread.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // The main-thread part of ReleaseFromManaged.
    static void ReleaseFromManagedOnMainThread(Coroutine* coroutine);

    // Stopping: out of the owner's list, no owner, and the wait on a coroutine or an operation
    // given up.
    static void Stop(Coroutine* coroutine);

private:
    // The step with the enumerator stepped by `step` (answering a qorvax::EnumeratorStep).
    template <class Step> void RunStep(Step step);
    // The step where the thread's held frame cannot take it.
    void RunInOwnFrame();
    void ProcessYield(ScriptingObjectPtr value);
    void QueueContinuation(float delay, uint32_t mode);
    void QueueNextFrame();
};

// A new record with one reference (the creator's); counted in GetLiveCoroutineCount.
Coroutine* NewCoroutineRecord();

// A managed Coroutine for the record (marking it as referenced), or null for null.
ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine);

// Records alive now; for tests and leak checks.
int GetLiveCoroutineCount();
